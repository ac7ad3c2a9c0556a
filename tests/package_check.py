#!/usr/bin/env python3
"""Makes the release package and checks what it holds: the kit's three
programs as built, a sample autorun.inf, the guide for disc authors, the
licence, and SHA256SUMS that match them; nothing else."""
import argparse
import hashlib
import os
import subprocess
import sys
import zipfile

PROGRAMS = {"launch.exe", "launch-check.exe", "launch-stamp.exe"}
EXPECTED = PROGRAMS | {"autorun.inf", "GUIDE.txt", "LICENSE", "SHA256SUMS"}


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
        if "SHA256SUMS" in names:
            sums = archive.read("SHA256SUMS").decode("ascii").splitlines()
            wanted = [f"{hashlib.sha256(archive.read(n)).hexdigest()}  {n}"
                      for n in sorted(names - {"SHA256SUMS"})]
            if sums != wanted:
                problems.append(f"SHA256SUMS says {sums}, not {wanted}")
        if "GUIDE.txt" in names and b"launch-check.exe" not in archive.read("GUIDE.txt"):
            problems.append("GUIDE.txt is not the guide for disc authors")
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
