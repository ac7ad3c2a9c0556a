#!/usr/bin/env python3
"""Makes the release package and checks what it holds: launch.exe as built, a
sample autorun.inf, the README and the licence, and nothing else."""
import argparse
import os
import subprocess
import sys
import zipfile

EXPECTED = {"launch.exe", "autorun.inf", "README.md", "LICENSE"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--launcher", required=True)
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
        if "launch.exe" in names:
            with open(options.launcher, "rb") as built:
                if archive.read("launch.exe") != built.read():
                    problems.append("its launch.exe is not the one just built")
        if "autorun.inf" in names:
            sample = archive.read("autorun.inf")
            if not sample.startswith(b"[autorun]\r\n") or b"\r\nopen=setup.exe\r\n" not in sample:
                problems.append(f"its autorun.inf is not the sample: {sample!r}")
        print(f"{package}: {', '.join(sorted(names))}")
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
