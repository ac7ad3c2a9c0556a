#!/usr/bin/env python3
"""Makes the release package and checks what it holds: the kit's four
programs as built, a sample autorun.inf, the guide for disc authors, the
licence, and SHA256SUMS.txt that match them; nothing else. Its texts show
right in every Notepad: CR LF line ends, and ASCII or UTF-8 with a
byte-order mark."""
import argparse
import hashlib
import os
import subprocess
import sys
import zipfile

import kit_programs

PROGRAMS = set(kit_programs.PROGRAMS)
TEXTS = {"autorun.inf", "GUIDE.txt", "LICENSE.txt", "SHA256SUMS.txt"}
EXPECTED = PROGRAMS | TEXTS


def text_problems(name, data):
    """What would show wrong in Notepad: a line end other than CR LF, or
    letters beyond ASCII without a UTF-8 byte-order mark."""
    problems = []
    body = data[3:] if data.startswith(b"\xef\xbb\xbf") else data
    if b"\n" in body.replace(b"\r\n", b"") or b"\r" in body.replace(b"\r\n", b""):
        problems.append(f"{name} has line ends other than CR LF")
    if not body.endswith(b"\r\n"):
        problems.append(f"{name} does not end with CR LF")
    if not body.isascii() and body is data:
        problems.append(f"{name} holds letters beyond ASCII without a byte-order mark")
    try:
        body.decode("utf-8")
    except UnicodeDecodeError:
        problems.append(f"{name} is not UTF-8")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--launcher", required=True, help="launch.exe, as built; the others beside it")
    options = parser.parse_args()
    package = os.path.join(options.build, options.name + ".zip")
    if os.path.exists(package):
        os.remove(package)
    subprocess.run(["cmake", "--build", options.build, "--target", "package"], check=True,
                   stdout=subprocess.DEVNULL)
    problems = []
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        if names != EXPECTED:
            problems.append(f"holds {sorted(names)}, wanted {sorted(EXPECTED)}")
        for program in sorted(PROGRAMS & names):
            with open(os.path.join(os.path.dirname(options.launcher), program), "rb") as built:
                if archive.read(program) != built.read():
                    problems.append(f"its {program} is not the one just built")
        if "SHA256SUMS.txt" in names:
            sums = archive.read("SHA256SUMS.txt").decode("ascii").splitlines()
            wanted = [f"{hashlib.sha256(archive.read(n)).hexdigest()}  {n}"
                      for n in sorted(names - {"SHA256SUMS.txt"})]
            if sums != wanted:
                problems.append(f"SHA256SUMS says {sums}, not {wanted}")
        if "GUIDE.txt" in names and b"launch-kit.exe" not in archive.read("GUIDE.txt"):
            problems.append("GUIDE.txt is not the guide for disc authors")
        for name in sorted(TEXTS & names):
            problems += text_problems(name, archive.read(name))
        if "autorun.inf" in names:
            sample = archive.read("autorun.inf")
            if not sample.startswith(b"[autorun]\r\n") or b"\r\nopen=setup.exe\r\n" not in sample:
                problems.append(f"its autorun.inf is not the sample: {sample!r}")
        for info in sorted(archive.infolist(), key=lambda i: i.filename):
            print(f"{info.file_size:>9}  {info.filename}")
        print(f"{package}: {os.path.getsize(package)} bytes")
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
