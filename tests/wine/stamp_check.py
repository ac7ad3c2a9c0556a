#!/usr/bin/env python3
"""launch-stamp.exe under Wine, a table of cases: a stamped launch.exe carries
the author's icon (an .ico, or a .png), names and version, OUTPUT's name as
its OriginalFilename and none of the kit's own texts where names are given,
its language when one is given, and keeps everything else byte for byte,
still runs and launches; --show tells what a launcher carries; what is not a
launcher, an .ico that is none, an OUTPUT that is INPUT, an option of another
habit and an OUTPUT that cannot be written are refused or fail without
leaving anything behind."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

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


def write_png(path, side):
    """A PNG of `side` x `side` pixels, RGBA, one colour."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"\x20\x80\xe0\xff" * side for _ in range(side))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6,
                                                                     0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def sections_but_resources(pe):
    return {name: pe.data[raddr:raddr + size] for name, _, size, raddr in pe.sections
            if name not in (".rsrc", ".reloc")}


def compare_kept(before, after, changed, problems, translation_kept=True):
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
    if translation_kept and va[va.index(b"T\0r\0a\0n\0s"):] != vb[vb.index(b"T\0r\0a\0n\0s"):]:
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
            compare_kept(before, after, set(NAMES.values()) |
                         {"FileVersion", "ProductVersion", "OriginalFilename"}, problems)
            if version_strings(PeFile(after).resources()[(RT_VERSION, 1)]).get(
                    "OriginalFilename") != "stamped.exe":
                problems.append("OriginalFilename is not OUTPUT's name")
        if open(launcher, "rb").read() != before:
            problems.append("INPUT changed")
        results.record("icon, names and version", problems)

        # Only a name: the version stays, no icon appears, and the kit's own
        # description and copyright are not left in the author's copy.
        code, out, _ = stamp.run(["--product=Only this", "S:\\launch.exe", "S:\\named.exe"])
        problems = [] if code == 0 else [f"exit code {code}"]
        if code == 0:
            after = open(os.path.join(work, "named.exe"), "rb").read()
            resources = PeFile(after).resources()
            strings = version_strings(resources[(RT_VERSION, 1)])
            if any(kind in (RT_ICON, RT_GROUP_ICON) for kind, _ in resources):
                problems.append("an icon appeared")
            wanted = {"ProductName": "Only this", "FileDescription": "", "LegalCopyright": "",
                      "OriginalFilename": "named.exe", "InternalName": "launch"}
            for key, value in wanted.items():
                if strings.get(key) != value:
                    problems.append(f"{key} is {strings.get(key)!r}, not {value!r}")
            if fixed_version(resources[(RT_VERSION, 1)]) != fixed_version(
                    PeFile(before).resources()[(RT_VERSION, 1)]):
                problems.append("the version numbers changed")
            compare_kept(before, after, set(wanted), problems)
            for words in ("product and file name set",
                          "description and copyright emptied (the kit's own, not yours)"):
                if words not in out:
                    problems.append(f"the line does not say {words!r}: {out!r}")
        results.record("a name alone", problems)

        # A PNG for the icon, the product's version alone, and a language.
        write_png(os.path.join(work, "disc.png"), 48)
        code, out, err = stamp.run(["--icon=S:\\disc.png", "--product-version=2026 edition",
                                    "--language=ru-RU", "--description=Фото", "S:\\launch.exe",
                                    "S:\\russian.exe"])
        problems = [] if code == 0 else [f"exit code {code}: {err!r}"]
        if code == 0:
            after = open(os.path.join(work, "russian.exe"), "rb").read()
            resources = PeFile(after).resources()
            images = [data for (kind, _), data in sorted(resources.items()) if kind == RT_ICON]
            # One picture made into every size Explorer shows.
            if len(images) != 8 or not images[-1].startswith(b"\x89PNG"):
                problems.append(f"the icon has {len(images)} images, its largest no PNG")
            version = resources[(RT_VERSION, 1)]
            strings = version_strings(version)
            if strings.get("ProductVersion") != "2026 edition":
                problems.append(f"ProductVersion is {strings.get('ProductVersion')!r}")
            if "041904B0".encode("utf-16-le") not in version:
                problems.append("the string table is not of language 0419")
            if version[version.index(b"T\0r\0a\0n\0s"):][-4:] != b"\x19\x04\xb0\x04":
                problems.append("the Translation does not name 0419")
            compare_kept(before, after, {"ProductVersion", "OriginalFilename", "FileDescription",
                                         "LegalCopyright", "ProductName"}, problems,
                         translation_kept=False)
            for words in ("icon of 8 images (16x16, 20x20, 24x24, 32x32, 40x40, 48x48, 64x64, "
                          "256x256)", "product version 2026 edition (text only: its numbers stay "
                          "1.1.0.0)", "language 0419 (ru-RU)"):
                if words not in out:
                    problems.append(f"the line does not say {words!r}: {out!r}")
        results.record("a PNG icon, a product version and a language", problems)

        # What a launcher carries, told.
        code, out, _ = stamp.run(["--show", "S:\\russian.exe"])
        problems = [] if code == 0 else [f"exit code {code}"]
        for words in ("is a launcher", "FileDescription:  Фото", "ProductVersion:   2026 edition",
                      "InternalName:     launch", "language:         0419 (ru-RU)",
                      "icon:             8 sizes (16x16, 20x20", "file version:     1.1.0.0"):
            if words not in out:
                problems.append(f"--show does not say {words!r}: {out!r}")
        code, out, err = stamp.run(["--show", "S:\\launch-check.exe"])
        if code != 1 or "is not the launcher" not in err:
            problems.append(f"--show of a program that is no launcher: {code} {err!r}")
        results.record("--show", problems)

        # An OUTPUT without .exe: written, and warned.
        code, out, err = stamp.run(["--company=X", "S:\\launch.exe", "S:\\Start"])
        problems = [] if code == 0 else [f"exit code {code}"]
        if "does not end in .exe" not in err or "name it Start.exe" not in err:
            problems.append(f"no warning: {err!r}")
        results.record("an OUTPUT without .exe", problems)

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

        # Undone: a launcher stamped in place is as it was again, bytes and
        # time; then there is nothing more to undo.
        undone = os.path.join(work, "undone.exe")
        shutil.copy(os.path.join(work, "stamped.exe"), undone)
        os.utime(undone, (978307200, 978307200))
        was = open(undone, "rb").read()
        problems = []
        code = stamp("--in-place", "--company=Undone", "S:\\undone.exe")
        if code != 0 or open(undone, "rb").read() == was:
            problems.append(f"the stamp in place: exit code {code}")
        code, out, err = stamp.run(["--undo", "S:\\undone.exe"])
        if code != 0 or open(undone, "rb").read() != was:
            problems.append(f"--undo: exit code {code}, {out!r} {err!r}")
        if int(os.stat(undone).st_mtime) != 978307200:
            problems.append(f"--undo gave it the time {os.stat(undone).st_mtime}")
        if "undone.exe" not in out or "as it was again" not in out:
            problems.append(f"--undo said {out!r}")
        code, out, err = stamp.run(["--undo", "S:\\undone.exe"])
        if code != 8 or "nothing to undo" not in err:
            problems.append(f"--undo again: exit code {code}, {err!r}")
        results.record("--undo puts a launcher stamped in place back, and only once", problems)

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
            ("an option of another habit", ["/icon=S:\\one.ico", "S:\\launch.exe",
                                            "S:\\r7.exe"], 64, "r7.exe"),
            ("a PNG that is no picture", ["--icon=S:\\huge.png", "S:\\launch.exe",
                                          "S:\\r8.exe"], 1, "r8.exe"),
            ("OUTPUT is a folder", ["--company=X", "S:\\launch.exe", "S:\\disc"], 1, None),
            # The stamp is done, and has nowhere to go.
            ("OUTPUT cannot be written", ["--company=X", "S:\\launch.exe", "S:\\no\\r6.exe"], 2,
             None),
        ]
        os.link(launcher, os.path.join(work, "hard-link.exe"))
        with open(os.path.join(work, "huge.png"), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + b"no picture follows")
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
        # A language as Windows people write it: a tag, or a number whose base
        # is plain; what Windows knows no language by is refused, and why.
        languages = [
            ("a tag", "de-DE", 0, "language 0407 (de-DE)"),
            ("a decimal number", "1049", 0, "language 0419 (ru-RU)"),
            ("a hexadecimal number after 0x", "0x0411", 0, "language 0411 (ja-JP)"),
            ("hexadecimal digits without 0x", "0419", 64,
             "--language=0419: 419 is the number of no language Windows knows; in "
             "hexadecimal, write 0x0419, 0419 (ru-RU)"),
            ("a number of no language", "0xFFFF", 64,
             "65535 is the number of no language Windows knows (give a tag"),
            ("letters that are no tag", "FFFF", 64,
             "--language=FFFF: Windows knows no language of that tag"),
            ("a tag of no language", "xx-YY", 64,
             "--language=xx-YY: Windows knows no language of that tag"),
        ]
        for name, given, wanted_code, words in languages:
            code, out, err = stamp.run([f"--language={given}", "S:\\launch.exe",
                                        "S:\\language.exe"])
            problems = [] if code == wanted_code else [f"exit code {code}, wanted {wanted_code}"]
            if words not in out + err:
                problems.append(f"it does not say {words!r}: {out + err!r}")
            written = os.path.exists(os.path.join(work, "language.exe"))
            if written != (wanted_code == 0):
                problems.append("written" if written else "not written")
            if written:
                os.remove(os.path.join(work, "language.exe"))
            results.record(f"--language: {name}, {given}", problems)

        # A product's version of numbers is checked as a version is.
        code, out, err = stamp.run(["--product-version=65536.0.0.0", "S:\\launch.exe",
                                    "S:\\product.exe"])
        problems = [] if code == 64 else [f"exit code {code}, wanted 64"]
        if "--product-version wants one to four numbers up to 65535" not in err:
            problems.append(f"it does not say what is wrong: {err!r}")
        if os.path.exists(os.path.join(work, "product.exe")):
            problems.append("product.exe was written")
        results.record("--product-version of numbers too large", problems)

        code, out = wine.run([options.stamp, "--version"])
        results.record("--version", [] if code == 0 and options.version in out
                       else [f"exit code {code}, said {out!r}"])
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
