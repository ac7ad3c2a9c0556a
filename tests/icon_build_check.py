#!/usr/bin/env python3
"""Builds launch.exe a second time with an author's icon, names and version,
as a disc author would, and checks that the built file carries them all."""
import argparse
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def write_icon(path):
    """A 16x16, 32-bit icon: a blue square with a lighter frame."""
    pixels = b"".join(
        (b"\xff\xc0\x80\xff" if x in (0, 15) or y in (0, 15) else b"\xc0\x40\x00\xff")
        for y in range(16) for x in range(16))
    mask = b"\0" * (4 * 16)
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 6 + 16))
        f.write(image)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--version", required=True)
    options = parser.parse_args()
    os.makedirs(options.work, exist_ok=True)
    icon = os.path.join(options.work, "author.ico")
    write_icon(icon)
    strings = {"CompanyName": 'Example "Discs" Ltd', "FileDescription": "Holiday photos, 2026",
               "ProductName": "Photo disc", "LegalCopyright": "(C) 2026 Example & Co"}
    version = "2.7.1.15"
    build = os.path.join(options.work, "build")
    subprocess.run(["cmake", "--preset", "win32", "-B", build, f"-DLAUNCH_ICON={icon}",
                    f"-DLAUNCH_COMPANY={strings['CompanyName']}",
                    f"-DLAUNCH_FILE_DESCRIPTION={strings['FileDescription']}",
                    f"-DLAUNCH_PRODUCT_NAME={strings['ProductName']}",
                    f"-DLAUNCH_COPYRIGHT={strings['LegalCopyright']}",
                    f"-DLAUNCH_VERSION={version}"], cwd=options.source, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "launch"], check=True,
                   stdout=subprocess.DEVNULL)
    return subprocess.run([sys.executable, os.path.join(HERE, "pe_check.py"),
                           os.path.join(build, "launch.exe"), "--version", version,
                           "--expect-icon", icon,
                           *[f"--string={k}={v}" for k, v in strings.items()]]).returncode


if __name__ == "__main__":
    sys.exit(main())
