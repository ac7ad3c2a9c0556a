#!/usr/bin/env python3
"""An author's logo as the launcher's icon, under Wine: a table of pictures
(PNG of every colour type, depth and interlacing, JPEG, BMP, GIF, TIFF and
an .ico of its own; one pixel, 4096x4096, tall) given to launch-stamp.exe,
each written into every size Explorer shows, as python3-pefile reads the
program and as Windows' own icon functions (LoadImage) show it; and the
damaged ones, each refused in words, with nothing written and nothing left
behind. A file of 3 GiB is refused unread."""
import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_results import CaseResults  # noqa: E402
from stamp_check import Stamper  # noqa: E402
from wine_run import fresh_folder, windows, wine_with_locales  # noqa: E402

DEBIAN_PYTHON = "/usr/bin/python3"
SIZES = (16, 32, 48, 256)


def pefile_read(paths):
    read = subprocess.run([DEBIAN_PYTHON, os.path.join(HERE, "pefile_read.py"), *paths],
                          capture_output=True, text=True, timeout=300)
    return json.loads(read.stdout) if read.returncode == 0 else {}


def icons_shown(wine, probe, work, programs):
    """What Windows' icon functions make of each program's icon."""
    result = os.path.join(work, "icons.json")
    subprocess.run(["wine", probe, windows(result), ",".join(map(str, SIZES)),
                    *[windows(p) for p in programs]], env=wine.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600)
    with open(result, encoding="utf-8") as f:
        shown = json.load(f)
    return [shown[str(i)] for i in range(len(programs))]


def main():
    parser = argparse.ArgumentParser()
    for option in ("stamp", "launcher", "probe", "prefix", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = fresh_folder(os.path.abspath(options.work))
    wine = wine_with_locales(options.prefix, ["en_US"])
    wine.map_drive("s", work)
    stamper = Stamper(wine, options.stamp, work)
    results = CaseResults()
    pictures = os.path.join(work, "pictures")
    made = subprocess.run([DEBIAN_PYTHON, os.path.join(HERE, "make_pictures.py"), pictures],
                          capture_output=True, text=True, timeout=300)
    if made.returncode != 0:
        results.record("the pictures are made", [made.stderr[-500:]])
        return results.finish()
    table = json.load(open(os.path.join(pictures, "pictures.json")))
    out = fresh_folder(os.path.join(work, "out"))
    launcher = os.path.join(work, "launch.exe")
    with open(options.launcher, "rb") as f, open(launcher, "wb") as g:
        g.write(f.read())
    try:
        stamped = []
        for picture in table:
            output = os.path.join(out, picture["name"] + ".exe")
            code, said, err = stamper.run([f"--icon=S:\\pictures\\{picture['name']}",
                                           "S:\\launch.exe", f"S:\\out\\{picture['name']}.exe"])
            picture.update(code=code, said=said + err, output=output)
            if picture["good"] and code == 0:
                stamped.append(picture)
        seen = pefile_read([p["output"] for p in stamped])
        shown = icons_shown(wine, options.probe, work, [p["output"] for p in stamped])
        for picture, icon in zip(stamped, shown):
            picture["icon"] = icon
        left = [n for n in os.listdir(out) if n.lower().endswith(".tmp")]
        for picture in table:
            problems = []
            name, output = picture["name"], picture["output"]
            if picture["good"]:
                if picture["code"] != 0:
                    problems.append(f"exit code {picture['code']}: {picture['said'].strip()!r}")
                else:
                    images = seen.get(output, {}).get("icon_images")
                    wanted = 4 if name.endswith(".ico") else 8
                    if images != wanted:
                        problems.append(f"python3-pefile reads {images} icon images, not {wanted}")
                    if not seen.get(output, {}).get("checksum_valid"):
                        problems.append("python3-pefile finds the checksum wrong")
                    for size, icon in picture.get("icon", {}).items():
                        if not icon["loaded"] or icon["shown"] <= 0:
                            problems.append(f"Windows shows no icon at {size}: {icon}")
                    # Upright as it is seen: a tall picture leaves the sides
                    # transparent, a wide one the top.
                    alpha = seen.get(output, {}).get("alpha_32")
                    wanted_alpha = {"tall": {"left": 0, "top": 255},
                                    "wide": {"left": 255, "top": 0}}.get(picture.get("upright"))
                    if wanted_alpha and alpha != wanted_alpha:
                        problems.append(f"the 32-pixel image is not {picture['upright']}: {alpha}")
            else:
                if picture["code"] != 1 or "makes no icon: " not in picture["said"]:
                    problems.append(f"exit code {picture['code']}, said "
                                    f"{picture['said'].strip()!r}")
                if os.path.exists(output):
                    problems.append("a launcher was written")
            results.record(f"{picture['what']} ({name})", problems,
                           "" if picture["good"] else picture["said"].strip()[-90:])
        results.record("nothing of the stamp's own left behind",
                       [f"left: {left}"] if left else [])
        # A file of 3 GiB: refused before anything of it is read.
        huge = os.path.join(pictures, "huge.png")
        with open(huge, "wb") as f:
            f.truncate(3 << 30)
        started = time.monotonic()
        code, said, err = stamper.run(["--icon=S:\\pictures\\huge.png", "S:\\launch.exe",
                                       "S:\\out\\huge.exe"])
        seconds = time.monotonic() - started
        problems = [] if code == 1 and "more than any icon" in err else [
            f"exit code {code}: {err.strip()!r}"]
        if os.path.exists(os.path.join(out, "huge.exe")):
            problems.append("a launcher was written")
        os.remove(huge)
        results.record("a picture of 3 GiB, refused unread", problems, f"{seconds:.1f} s")
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
