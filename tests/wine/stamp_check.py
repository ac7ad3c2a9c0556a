#!/usr/bin/env python3
"""launch-stamp.exe under Wine, a table of cases: a stamped launch.exe carries
the author's icon, names and version and keeps everything else byte for byte,
still runs and launches; what is not a launcher, an .ico that is none, an
OUTPUT that is INPUT and an OUTPUT that cannot be written are refused or fail
without leaving anything behind."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_results import CaseResults  # noqa: E402
from icon_build_check import write_icon  # noqa: E402
from pe_check import (RT_GROUP_ICON, RT_ICON, RT_MANIFEST, RT_VERSION, PeFile,  # noqa: E402
                      check, fixed_version, icon_images, version_strings)
from wine_run import Wine, fresh_folder, launch_problems  # noqa: E402

NAMES = {"--company": "CompanyName", "--product": "ProductName",
         "--description": "FileDescription", "--copyright": "LegalCopyright"}


def write_two_image_icon(path):
    """An .ico of two images, 16x16 and 32x32, each its own colour."""
    images = []
    for size, colour in ((16, b"\x00\x80\xff\xff"), (32, b"\xff\x40\x00\xff")):
        pixels = colour * (size * size)
        mask = b"\0" * (4 * size)
        header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                             len(pixels) + len(mask), 0, 0, 0, 0)
        images.append((size, header + pixels + mask))
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)))
        offset = 6 + 16 * len(images)
        for size, image in images:
            f.write(struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset))
            offset += len(image)
        for _, image in images:
            f.write(image)


def sections_but_resources(pe):
    return {name: pe.data[raddr:raddr + size] for name, _, size, raddr in pe.sections
            if name not in (".rsrc", ".reloc")}


def compare_kept(before, after, changed, problems):
    """Everything the stamp was not asked to change is as it was."""
    a, b = PeFile(before), PeFile(after)
    if sections_but_resources(a) != sections_but_resources(b):
        problems.append("a section other than the resources changed")
    ra, rb = a.resources(), b.resources()
    if ra[(RT_MANIFEST, 1)] != rb.get((RT_MANIFEST, 1)):
        problems.append("the manifest changed")
    sa, sb = version_strings(ra[(RT_VERSION, 1)]), version_strings(rb[(RT_VERSION, 1)])
    for key in sorted(set(sa) | set(sb)):
        if key not in changed and sa.get(key) != sb.get(key):
            problems.append(f"{key} changed from {sa.get(key)!r} to {sb.get(key)!r}")
    va, vb = ra[(RT_VERSION, 1)], rb[(RT_VERSION, 1)]
    fixed_a = va[va.index(struct.pack("<I", 0xFEEF04BD)):][24:52]
    fixed_b = vb[vb.index(struct.pack("<I", 0xFEEF04BD)):][24:52]
    if fixed_a != fixed_b:
        problems.append("the fixed version fields beyond the version numbers changed")
    if va[va.index(b"T\0r\0a\0n\0s"):] != vb[vb.index(b"T\0r\0a\0n\0s"):]:
        problems.append("the Translation of the version information changed")


class Stamper:
    def __init__(self, wine, tool, work):
        self.wine, self.tool, self.work = wine, tool, work

    def __call__(self, *args):
        return self.run(args)[0]

    def run(self, args, locale=None):
        """Exit code, standard output and standard error (UTF-8, as a file
        receives them); `locale` (en_US, ru_RU) gives Wine its code page."""
        env = dict(self.wine.env, **({"LANG": locale + ".UTF-8"} if locale else {}))
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            code = subprocess.run(["wine", self.tool, *args], stdout=out, stderr=err,
                                  stdin=subprocess.DEVNULL, env=env, timeout=60).returncode
            out.seek(0)
            err.seek(0)
            return (code, out.read().decode("utf-8", "replace"),
                    err.read().decode("utf-8", "replace"))


def main():
    parser = argparse.ArgumentParser()
    for option in ("stamp", "launcher", "check", "prefix", "work"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--version", required=True, help="the project version")
    options = parser.parse_args()
    work = fresh_folder(options.work)
    wine = Wine(options.prefix)
    wine.start()
    wine.map_drive("s", work)
    stamp = Stamper(wine, options.stamp, work)
    results = CaseResults()
    launcher = os.path.join(work, "launch.exe")
    shutil.copy(options.launcher, launcher)
    shutil.copy(options.check, os.path.join(work, "launch-check.exe"))
    before = open(launcher, "rb").read()
    write_icon(os.path.join(work, "one.ico"))
    write_two_image_icon(os.path.join(work, "two.ico"))
    with open(os.path.join(work, "bad.ico"), "wb") as f:
        f.write(b"\0\0\1\0\1\0" + b"\x10" * 16)  # one image, lying outside the file
    try:
        # Everything at once.
        texts = {"--company": 'Example "Discs" Ltd', "--product": "Photo disc",
                 "--description": "Holiday photos", "--copyright": "(C) 2026 Example"}
        args = [f"{k}={v}" for k, v in texts.items()]
        code = stamp("--icon=S:\\two.ico", "--file-version=3.1.4.15", *args,
                     "S:\\launch.exe", "S:\\stamped.exe")
        problems = [] if code == 0 else [f"exit code {code}"]
        if code == 0:
            after = open(os.path.join(work, "stamped.exe"), "rb").read()
            problems += check(os.path.join(work, "stamped.exe"), "3.1.4.15",
                              os.path.join(work, "two.ico"),
                              [(NAMES[k], v) for k, v in texts.items()])
            compare_kept(before, after, set(NAMES.values()) | {"FileVersion", "ProductVersion"},
                         problems)
        if open(launcher, "rb").read() != before:
            problems.append("INPUT changed")
        results.record("icon, names and version", problems)

        # Only a name: the version stays, and no icon appears.
        code = stamp("--product=Only this", "S:\\launch.exe", "S:\\named.exe")
        problems = [] if code == 0 else [f"exit code {code}"]
        if code == 0:
            after = open(os.path.join(work, "named.exe"), "rb").read()
            resources = PeFile(after).resources()
            if any(kind in (RT_ICON, RT_GROUP_ICON) for kind, _ in resources):
                problems.append("an icon appeared")
            if version_strings(resources[(RT_VERSION, 1)]).get("ProductName") != "Only this":
                problems.append("ProductName was not set")
            if fixed_version(resources[(RT_VERSION, 1)]) != fixed_version(
                    PeFile(before).resources()[(RT_VERSION, 1)]):
                problems.append("the version numbers changed")
            compare_kept(before, after, {"ProductName"}, problems)
        results.record("a name alone", problems)

        # A new icon in place of an old one: none of the old images is left.
        shutil.copy(os.path.join(work, "stamped.exe"), os.path.join(work, "again.exe"))
        code = stamp("--in-place", "--icon=S:\\one.ico", "S:\\again.exe")
        problems = [] if code == 0 else [f"exit code {code}"]
        if code == 0:
            resources = PeFile(open(os.path.join(work, "again.exe"), "rb").read()).resources()
            images = [data for (kind, _), data in sorted(resources.items()) if kind == RT_ICON]
            if images != icon_images(os.path.join(work, "one.ico")):
                problems.append(f"{len(images)} icon images, not the one of one.ico")
        results.record("a new icon over an old one, in place", problems)

        # The stamped launcher still runs, and launches.
        results.record("the stamped launcher launches",
                       launch_problems(wine, os.path.join(work, "stamped.exe"), "/from-stamped",
                                       work))
        disc = os.path.join(work, "disc")  # the launch's folder: an OUTPUT that is no file

        # Refusals and failures: exit code, and nothing written.
        refusals = [
            ("not a launcher", ["S:\\launch-check.exe", "S:\\r1.exe"], 1, "r1.exe"),
            ("an .ico that is none", ["--icon=S:\\bad.ico", "S:\\launch.exe", "S:\\r2.exe"], 1,
             "r2.exe"),
            ("no such icon", ["--icon=S:\\none.ico", "S:\\launch.exe", "S:\\r3.exe"], 2, "r3.exe"),
            ("OUTPUT is INPUT", ["S:\\launch.exe", "S:\\LAUNCH.EXE"], 64, None),
            ("OUTPUT is INPUT by another name", ["S:\\launch.exe", "S:\\hard-link.exe"], 64,
             None),
            ("a bad version", ["--file-version=1.2.3.4.5", "S:\\launch.exe", "S:\\r4.exe"], 64,
             "r4.exe"),
            ("an unknown option", ["--colour=red", "S:\\launch.exe", "S:\\r5.exe"], 64, "r5.exe"),
            ("OUTPUT is a folder", ["--company=X", "S:\\launch.exe", "S:\\disc"], 1, None),
            # The stamp is done, and has nowhere to go.
            ("OUTPUT cannot be written", ["--company=X", "S:\\launch.exe", "S:\\no\\r6.exe"], 2,
             None),
        ]
        os.link(launcher, os.path.join(work, "hard-link.exe"))
        for name, args, wanted_code, output in refusals:
            code = stamp(*args)
            problems = [] if code == wanted_code else [f"exit code {code}, wanted {wanted_code}"]
            if output and os.path.exists(os.path.join(work, output)):
                problems.append(f"{output} was written")
            left = [f for f in os.listdir(work) if f.lower().endswith(".tmp")]
            left += [f for f in os.listdir(disc) if f.lower().endswith(".tmp")]
            if left:
                problems.append(f"temporary files left behind: {left}")
            if open(launcher, "rb").read() != before:
                problems.append("INPUT changed")
            results.record(name, problems)
        code, out = wine.run([options.stamp, "--version"])
        results.record("--version", [] if code == 0 and options.version in out
                       else [f"exit code {code}, said {out!r}"])
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
