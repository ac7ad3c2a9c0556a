#!/usr/bin/env python3
"""launch-stamp.exe as a disc author meets it, under Wine on code pages 1252
and 1251: text and file names outside the code page kept as given, an
existing file that is no launcher never written over, damaged and foreign
programs refused, the limits of the version block and of icons said, empty
values refused, a checksum that is right after every stamp, nothing left
behind by a refusal or an interruption, and a console of its own that waits
for Enter. Judged by the project's own reading of the files, by
python3-pefile and by osslsigncode, readers that no one here wrote."""
import argparse
import contextlib
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_results import CaseResults  # noqa: E402
from check_on_windows import press_enter_when_shown, windows  # noqa: E402
from icon_build_check import write_icon  # noqa: E402
from pe_check import RT_ICON, RT_VERSION, PeFile, version_strings  # noqa: E402
from stamp_check import Stamper, write_two_image_icon  # noqa: E402
from virtual_display import console_windows  # noqa: E402
from wine_run import fresh_folder, wine_with_locales  # noqa: E402

WESTERN, CYRILLIC = "en_US", "ru_RU"  # code pages 1252 and 1251
# python3-pefile is a Debian package: it is in Debian's own Python.
DEBIAN_PYTHON = "/usr/bin/python3"


def outside_problems(path, strings=None):
    """What python3-pefile and osslsigncode find wrong with a stamped file:
    its checksum, and the version strings `strings` that should be there."""
    read = subprocess.run([DEBIAN_PYTHON, os.path.join(HERE, "pefile_read.py"), path],
                          capture_output=True, text=True, timeout=60)
    if read.returncode != 0:
        return [f"python3-pefile cannot read {os.path.basename(path)}: {read.stderr[-300:]}"]
    seen = json.loads(read.stdout)[path]
    problems = []
    if not seen["checksum_valid"]:
        problems.append(f"python3-pefile finds the checksum {seen['checksum']:#x} wrong")
    for key, value in (strings or {}).items():
        if seen["strings"].get(key) != value:
            problems.append(f"python3-pefile reads {key} as {seen['strings'].get(key)!r}, "
                            f"not {value!r}")
    verify = subprocess.run(["osslsigncode", "verify", path], capture_output=True, text=True,
                            timeout=60)
    if "invalid PE checksum" in verify.stdout + verify.stderr:
        problems.append("osslsigncode: invalid PE checksum")
    return problems


def own_strings(path):
    return version_strings(PeFile(open(path, "rb").read()).resources()[(RT_VERSION, 1)])


def own_reading_problems(path, strings):
    """The version strings as the project's own PE reading sees them."""
    seen = own_strings(path)
    return [f"{key} is stored as {seen.get(key)!r}, not {value!r}"
            for key, value in strings.items() if seen.get(key) != value]


def leftovers(*folders):
    return [name for folder in folders if os.path.isdir(folder)
            for name in os.listdir(folder) if name.lower().endswith(".tmp")]


# Icons that lie about their images.
def icon_bytes(entries, images):
    """An .ico of `entries` (width, height, image index) over `images`."""
    offsets, offset = [], 6 + 16 * len(entries)
    for image in images:
        offsets.append(offset)
        offset += len(image)
    head = struct.pack("<HHH", 0, 1, len(entries))
    for width, height, index in entries:
        head += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                            len(images[index]), offsets[index])
    return head + b"".join(images)


def bitmap(width, height):
    pixels = b"\x80\x40\x20\xff" * (width * height)
    mask = b"\0" * (((width + 31) // 32 * 4) * height)
    return struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(pixels) + len(mask),
                       0, 0, 0, 0) + pixels + mask


def png(width, height):
    """A real PNG of one colour, as icon makers store 256x256 images."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"\x20\x60\xc0\xff" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0,
                                                               0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def damaged_copies(launcher, folder):
    """Copies of the launcher that are no whole 32-bit GUI program."""
    data = open(launcher, "rb").read()
    pe = PeFile(data)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    made = {}

    def write(name, content):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
        made[name] = content

    write("cut.exe", data[:8000])
    rsrc = next(s for s in pe.sections if s[0] == ".rsrc")
    _, _, size, raw = rsrc
    noise = random.Random(16).randbytes(size)
    write("noise.exe", data[:raw] + noise + data[raw + size:])
    dll = bytearray(data)
    dll[header + 23] |= 0x20  # IMAGE_FILE_DLL
    write("library.exe", bytes(dll))
    wide = bytearray(data)
    struct.pack_into("<H", wide, header + 4, 0x8664)  # AMD64
    write("amd64.exe", bytes(wide))
    return made


def big_icon(path):
    """64 images of 256x256, each a PNG of 1 MiB: a stamp that takes a while,
    long enough to be interrupted."""
    image = png(256, 256)
    filler = random.Random(64).randbytes(1 << 20)
    chunk = struct.pack(">I", len(filler)) + b"zzZz" + filler + struct.pack(
        ">I", zlib.crc32(b"zzZz" + filler) & 0xFFFFFFFF)
    image = image[:-12] + chunk + image[-12:]  # before IEND, a chunk readers pass over
    with open(path, "wb") as f:
        f.write(icon_bytes([(256, 256, 0)] * 64, [image]))


def swapped_problems(stamper, options, work, results, runs=20):
    """INPUT swapped between the launcher and launch-stamp.exe itself (a
    console program) all the while: each stamp writes a launcher or refuses,
    and never writes the other program."""
    folder = fresh_folder(os.path.join(work, "swapped"))
    launcher, other = os.path.join(folder, "a.bin"), os.path.join(folder, "b.bin")
    shutil.copy(options.launcher, launcher)
    shutil.copy(options.stamp, other)
    target = os.path.join(folder, "input.exe")
    shutil.copy(launcher, target)
    swapping = threading.Event()
    swapping.set()

    def swap():
        spare = os.path.join(folder, "spare")
        while swapping.is_set():
            for source in (other, launcher):
                with contextlib.suppress(OSError):
                    os.link(source, spare)
                    os.replace(spare, target)

    swapper = threading.Thread(target=swap)
    swapper.start()
    problems, written = [], 0
    try:
        for run in range(runs):
            output = os.path.join(folder, f"out{run}.exe")
            code, _, err = stamper.run(["--company=X", "S:\\swapped\\input.exe",
                                        f"S:\\swapped\\out{run}.exe"])
            if code == 0:
                written += 1
                pe = PeFile(open(output, "rb").read())
                if pe.subsystem != 2:
                    problems.append(f"run {run} wrote a program for the console")
            elif os.path.exists(output):
                problems.append(f"run {run} ended with {code} and wrote {output}")
    finally:
        swapping.clear()
        swapper.join()
    results.record("INPUT swapped while stamping: only the bytes checked are written",
                   problems, f"{written} of {runs} written, the others refused")


def full_disk_case(stamper, launcher, work, results):
    """OUTPUT on a disk too small for it (a tmpfs, where this machine lets
    one be mounted), full to the last byte or with 4, 8 or 12 KiB left, less
    than the copy needs: the failure in words, with its number, never
    "error 0", and nothing left behind."""
    disk = fresh_folder(os.path.join(work, "full"))
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                             capture_output=True).returncode == 0
    if not mounted:
        results.record("a full disk", [], "not run: this machine mounts no tmpfs for the tests")
        return
    try:
        for free in (0, 4, 8, 12):
            filler = os.path.join(disk, "filler")
            written = os.open(filler, os.O_WRONLY | os.O_CREAT)
            with contextlib.suppress(OSError):
                while os.write(written, b"\0" * 4096) == 4096:
                    pass
            os.ftruncate(written, max(os.path.getsize(filler) - free * 1024, 0))
            os.close(written)
            code, _, err = stamper.run(["--icon=S:\\two.ico", "S:\\launch.exe",
                                        "S:\\full\\out.exe"])
            problems = [] if code == 2 else [f"exit code {code}, wanted 2"]
            if "(error 0)" in err or "(error 112)" not in err:
                problems.append(f"standard error does not say the disk is full: {err.strip()!r}")
            left = [name for name in leftovers(disk) if name != "filler"]
            if left or os.path.exists(os.path.join(disk, "out.exe")):
                problems.append(f"left behind: {left or ['out.exe']}")
            results.record(f"a full disk, {free} KiB left: its number, in words", problems,
                           err.strip()[-120:])
            os.remove(filler)
    finally:
        subprocess.run(["umount", disk])


def console_cases(wine, options, work, results):
    """In a console window of its own, on Xvfb: Ctrl+C in the middle of a
    stamp leaves nothing behind; started as Explorer starts it, with
    nothing to stamp, it shows its usage and waits for Enter."""
    with console_windows(wine, WESTERN) as (env, problem):
        if env is None:
            results.record("a console window of its own", [problem])
            return
        folder = fresh_folder(os.path.join(work, "interrupted"))
        shutil.copy(options.launcher, os.path.join(folder, "launch.exe"))
        shutil.copy(options.stamp, os.path.join(folder, "launch-stamp.exe"))
        big_icon(os.path.join(folder, "big.ico"))
        result = os.path.join(folder, "result.txt")
        problems, seen = [], []
        for attempt in range(3):
            if os.path.exists(result):
                os.remove(result)
            command = (f"{windows(folder)}\\launch-stamp.exe --icon={windows(folder)}\\big.ico "
                       f"{windows(folder)}\\launch.exe {windows(folder)}\\out.exe")
            subprocess.run(["wine", "start", "/wait", windows(options.interrupt), windows(result),
                            windows(folder) + "\\out.exe-*.tmp", command], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           stdin=subprocess.DEVNULL, timeout=120)
            said = open(result).read().strip() if os.path.exists(result) else "no result"
            seen.append(said)
            if said.startswith("interrupted"):
                break
        if not seen[-1].startswith("interrupted"):
            problems.append(f"it was never interrupted: {seen}")
        left = leftovers(folder)
        if left:
            problems.append(f"left behind: {left}")
        if os.path.exists(os.path.join(folder, "out.exe")):
            problems.append("out.exe was written")
        results.record("Ctrl+C in the middle leaves nothing behind", problems, seen[-1])
        os.remove(os.path.join(folder, "big.ico"))

        # Double-clicked, and a file dropped onto it, as Explorer starts it:
        # a few lines that fit the window, the kit for a window, a wait for Enter.
        write_icon(os.path.join(folder, "disc.ico"))
        dropped = [("double-clicked", [], "ended, exit 0", ["launch-stamp --icon=logo.png"]),
                   ("disc.ico dropped onto it", [windows(os.path.join(folder, "disc.ico"))],
                    "ended, exit 64", ["To stamp with disc.ico, at a prompt in its folder",
                                       "launch-stamp --icon=disc.ico launch.exe Start.exe"]),
                   ("launch.exe dropped onto it", [windows(os.path.join(folder, "launch.exe"))],
                    "ended, exit 64", ["To stamp with launch.exe",
                                       "launch-stamp --icon=logo.png ", "launch.exe Start.exe"])]
        for name, arguments, ended, words in dropped:
            subprocess.run(["wine", "start", windows(options.stamp), *arguments], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           stdin=subprocess.DEVNULL, timeout=60)
            problems, screen, outcome = press_enter_when_shown(
                env, windows(options.console_probe), "launch-stamp.exe", folder,
                name.replace(" ", "-"))
            if not problems and outcome != ended:
                problems.append(f"{outcome}, not {ended}")
            shown = " ".join(screen.split())
            for wanted in words + ["launch-stamp puts your icon", "double-click launch-kit.exe",
                                   "Make the launcher", "Press Enter"]:
                if wanted not in shown:
                    problems.append(f"the window does not say {wanted!r}: {screen[:400]!r}")
            # The lines fit a console of 80 columns and 25 rows: nothing scrolls away.
            lines = screen.rstrip("\n").split("\n")
            if len(lines) > 24 or any(len(line) > 79 for line in lines):
                problems.append(f"{len(lines)} lines, the longest {max(map(len, lines))}")
            for wrong in ("usage:", "give INPUT and OUTPUT"):
                if wrong in screen:
                    problems.append(f"the window says {wrong!r}")
            results.record(f"{name}: what it is for, and a wait for Enter", problems, outcome)


def main():
    parser = argparse.ArgumentParser()
    for option in ("stamp", "launcher", "interrupt", "console-probe", "prefix", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = fresh_folder(os.path.abspath(options.work))
    wine = wine_with_locales(options.prefix, [WESTERN, CYRILLIC])
    wine.map_drive("s", work)
    stamper = Stamper(wine, options.stamp, work)
    results = CaseResults()
    launcher = os.path.join(work, "launch.exe")
    shutil.copy(options.launcher, launcher)
    before = open(launcher, "rb").read()
    write_icon(os.path.join(work, "one.ico"))
    write_two_image_icon(os.path.join(work, "two.ico"))

    def stamped(name, args, output, locale=WESTERN, strings=None, words=()):
        """A stamp that should succeed: exit 0, the strings stored as given
        by both readers, the checksum right, the line on standard output."""
        code, out, err = stamper.run(args, locale)
        problems = [] if code == 0 else [f"exit code {code}: {err.strip()!r}"]
        if code == 0 and not os.path.exists(output):
            problems.append(f"{output} is not there")
        elif code == 0:
            problems += own_reading_problems(output, strings or {})
            problems += outside_problems(output, strings)
            problems += [f"the line said {out.strip()!r}, without {w!r}" for w in words
                         if w not in out]
        if open(launcher, "rb").read() != before:
            problems.append("INPUT changed")
        results.record(name, problems)

    def refused(name, args, wanted_code, words=(), kept=None, locale=WESTERN, unwritten=()):
        """A stamp that should be refused: its exit code, its reason on
        standard error, the files in `kept` (path: bytes) unchanged, those
        in `unwritten` not there, INPUT unchanged, no temporary file."""
        started = time.monotonic()
        code, out, err = stamper.run(args, locale)
        seconds = time.monotonic() - started
        problems = [] if code == wanted_code else [f"exit code {code}, wanted {wanted_code}"]
        problems += [f"standard error lacks {w!r}: {err.strip()!r}" for w in words
                     if w not in err]
        for path, content in (kept or {}).items():
            if open(path, "rb").read() != content:
                problems.append(f"{os.path.basename(path)} changed")
        problems += [f"{os.path.basename(p)} was written" for p in unwritten if os.path.exists(p)]
        if open(launcher, "rb").read() != before:
            problems.append("INPUT changed")
        left = leftovers(work, *(os.path.dirname(p) for p in unwritten))
        if left:
            problems.append(f"left behind: {left}")
        results.record(name, problems, f"{seconds:.1f} s")

    try:
        # Text outside the code page, stored as given.
        unicode_texts = {"ProductName": "Диск", "FileDescription": "Płyta 🎵 photos",
                         "CompanyName": "Müller GmbH"}
        stamped("Диск and Płyta 🎵 on code page 1252",
                ["--product=Диск", "--description=Płyta 🎵 photos", "--company=Müller GmbH",
                 "S:\\launch.exe", "S:\\unicode.exe"],
                os.path.join(work, "unicode.exe"), strings=unicode_texts)
        stamped("Müller and Диск on code page 1251",
                ["--company=Müller GmbH", "--product=Диск", "S:\\launch.exe",
                 "S:\\cyrillic.exe"], os.path.join(work, "cyrillic.exe"), locale=CYRILLIC,
                strings={"CompanyName": "Müller GmbH", "ProductName": "Диск"})

        # Names outside the code page: the very folder, never a look-alike.
        for folder in ("Płyta", "Plyta", "Диск"):
            os.makedirs(os.path.join(work, folder))
        shutil.copy(launcher, os.path.join(work, "Диск", "launch.exe"))
        stamped("Płyta\\out.exe is written into Płyta, with a Plyta beside it",
                ["--company=X", "S:\\launch.exe", "S:\\Płyta\\out.exe"],
                os.path.join(work, "Płyta", "out.exe"), strings={"CompanyName": "X"})
        look_alike = os.listdir(os.path.join(work, "Plyta"))
        results.record("and nothing is written into Plyta",
                       [f"Plyta holds {look_alike}"] if look_alike else [])
        stamped("INPUT in Диск, on code page 1252",
                ["--company=Y", "S:\\Диск\\launch.exe", "S:\\Диск\\stamped.exe"],
                os.path.join(work, "Диск", "stamped.exe"), strings={"CompanyName": "Y"})

        # What is there already.
        disc = fresh_folder(os.path.join(work, "disc"))
        setup = os.path.join(disc, "setup.exe")
        with open(setup, "wb") as f:
            f.write(b"MZ the disc's own program")
        setup_bytes = open(setup, "rb").read()
        refused("an existing setup.exe is refused", ["--icon=S:\\one.ico", "S:\\launch.exe",
                                                     "S:\\disc\\setup.exe"], 1,
                ["setup.exe", "no launcher", "--force"], kept={setup: setup_bytes})
        shutil.copy(os.path.join(work, "unicode.exe"), os.path.join(disc, "launch.exe"))
        stamped("an existing launcher is replaced, and the line says what was written",
                ["--icon=S:\\two.ico", "--file-version=3.1.4.15", "--company=Z",
                 "S:\\launch.exe", "S:\\disc\\launch.exe"], os.path.join(disc, "launch.exe"),
                strings={"CompanyName": "Z", "FileVersion": "3.1.4.15"},
                words=("wrote S:\\disc\\launch.exe", "2 images (16x16, 32x32)",
                       "version 3.1.4.15", "company and file name set"))
        stamped("--force writes over setup.exe",
                ["--force", "--company=Z", "S:\\launch.exe", "S:\\disc\\setup.exe"], setup,
                strings={"CompanyName": "Z", "InternalName": "launch"})

        # OUTPUT's own name is OriginalFilename, without a drive before it.
        stamped("OUTPUT as S:name.exe names the file alone",
                ["--company=W", "S:\\launch.exe", "S:drive-relative.exe"],
                os.path.join(work, "drive-relative.exe"),
                strings={"OriginalFilename": "drive-relative.exe"})
        # No name given: the kit's own texts stay; a product version of words
        # leaves the fixed part's numbers as they were.
        kit_own = own_strings(launcher)
        stamped("an icon alone keeps the launcher's own texts",
                ["--icon=S:\\one.ico", "S:\\launch.exe", "S:\\icon-only.exe"],
                os.path.join(work, "icon-only.exe"),
                strings={"FileDescription": kit_own["FileDescription"],
                         "LegalCopyright": kit_own["LegalCopyright"]})
        code, out, err = stamper.run(["--product-version=2026 edition", "S:\\launch.exe",
                                      "S:\\OUT.EXE"])
        problems = [] if code == 0 else [f"exit code {code}: {err.strip()!r}"]
        if code == 0:
            read = subprocess.run([DEBIAN_PYTHON, os.path.join(HERE, "pefile_read.py"),
                                   os.path.join(work, "OUT.EXE")],
                                  capture_output=True, text=True, timeout=60)
            seen = json.loads(read.stdout)[os.path.join(work, "OUT.EXE")]
            original = json.loads(subprocess.run(
                [DEBIAN_PYTHON, os.path.join(HERE, "pefile_read.py"), launcher],
                capture_output=True, text=True, timeout=60).stdout)[launcher]
            if seen["strings"].get("ProductVersion") != "2026 edition":
                problems.append(f"ProductVersion is {seen['strings'].get('ProductVersion')!r}")
            if seen["product_numbers"] != original["product_numbers"]:
                problems.append(f"the fixed product numbers are {seen['product_numbers']}, "
                                f"not {original['product_numbers']}")
            if "does not end" in out + err:
                problems.append(f"OUT.EXE is said not to end in .exe: {(out + err).strip()!r}")
        results.record("a product version of words, into OUT.EXE", problems)

        # Damaged and foreign programs: refused before any resource call.
        damaged = fresh_folder(os.path.join(work, "damaged"))
        for name, content in damaged_copies(launcher, damaged).items():
            path = os.path.join(damaged, name)
            out = os.path.join(damaged, "out-" + name)
            refused(f"{name} is refused", ["--company=X", f"S:\\damaged\\{name}",
                                           f"S:\\damaged\\out-{name}"], 1,
                    ["S:\\damaged\\" + name], kept={path: content}, unwritten=[out])

        # Limits said, not wrapped.
        refused("a version block over 64 KiB",
                ["--company=" + "c" * 16300, "--product=" + "p" * 16301, "S:\\launch.exe",
                 "S:\\long.exe"], 64, ["--product", "bytes"],
                unwritten=[os.path.join(work, "long.exe")])
        icons = {
            "png-signature.ico": icon_bytes([(16, 16, 0)], [b"\x89PNG\r\n\x1a\n"]),
            "huge-bitmap.ico": icon_bytes([(0, 0, 0)], [struct.pack(
                "<IiiHHIIiiII", 40, 65535, 131070, 1, 32, 0, 0, 0, 0, 0, 0) + b"\0" * 64]),
            "65-images.ico": icon_bytes([(16, 16, i) for i in range(65)], [bitmap(16, 16)] * 65),
            "65535-entries.ico": icon_bytes([(256, 256, 0)] * 65535, [png(256, 256)]),
        }
        for name, content in icons.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(content)
            refused(f"{name} is refused", [f"--icon=S:\\{name}", "S:\\launch.exe",
                                           "S:\\icon.exe"], 1, [name],
                    unwritten=[os.path.join(work, "icon.exe")])
        with open(os.path.join(work, "png.ico"), "wb") as f:
            f.write(icon_bytes([(256, 256, 0), (16, 16, 1)], [png(256, 256), bitmap(16, 16)]))
        stamped("a 256x256 PNG image is taken", ["--icon=S:\\png.ico", "S:\\launch.exe",
                                                 "S:\\png.exe"], os.path.join(work, "png.exe"),
                words=("256x256, 16x16",))
        images = [data for (kind, _), data in sorted(
            PeFile(open(os.path.join(work, "png.exe"), "rb").read()).resources().items())
            if kind == RT_ICON] if os.path.exists(os.path.join(work, "png.exe")) else []
        results.record("the PNG image is kept byte for byte",
                       [] if images[:1] == [png(256, 256)] else ["it is not"])

        # A file too big to be a launcher is refused before it is read, as
        # INPUT and as an OUTPUT that is there.
        image = os.path.join(work, "disc.img")
        with open(image, "wb") as f:
            f.truncate(3 << 30)  # 3 GiB, sparse
        refused("a 3 GiB INPUT is refused unread", ["S:\\disc.img", "S:\\image-out.exe"], 1,
                ["disc.img", "more than any launcher"],
                unwritten=[os.path.join(work, "image-out.exe")])
        refused("a 3 GiB OUTPUT is no launcher, and stays", ["S:\\launch.exe", "S:\\disc.img"],
                1, ["disc.img", "no launcher"])
        refused("a 3 GiB icon is refused unread", ["--icon=S:\\disc.img", "S:\\launch.exe",
                                                   "S:\\big-icon.exe"], 1,
                ["disc.img", "more than any icon"],
                unwritten=[os.path.join(work, "big-icon.exe")])
        results.record("and the 3 GiB file is as it was",
                       [] if os.path.getsize(image) == 3 << 30 else ["its size changed"])
        os.remove(image)

        # A version part of more digits than 65535 has is no version.
        refused("a version part of 20 digits", ["--file-version=1.00000000000000000002",
                                                 "S:\\launch.exe", "S:\\digits.exe"], 64,
                ["--file-version"], unwritten=[os.path.join(work, "digits.exe")])

        # INPUT swapped for another program while the stamp runs: what is
        # written is always the bytes it checked, never what was read after.
        swapped_problems(stamper, options, work, results)

        # A disk that fills up: its number, in words.
        full_disk_case(stamper, launcher, work, results)

        # Empty values are errors.
        for option in ("--icon", "--file-version", "--company", "--product", "--description",
                       "--copyright"):
            refused(f"{option}= is an error", [option + "=", "S:\\launch.exe", "S:\\empty.exe"],
                    64, [option], unwritten=[os.path.join(work, "empty.exe")])

        if shutil.which("Xvfb"):
            console_cases(wine, options, work, results)
        else:
            results.record("a console window of its own", ["Xvfb is missing"])
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
