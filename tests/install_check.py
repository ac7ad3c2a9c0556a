#!/usr/bin/env python3
"""cmake --install of a build into a fresh folder installs exactly the files
given, and the programs among them run (--help)."""
import argparse
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--run", action="append", default=[], help="an installed program to run")
    parser.add_argument("files", nargs="+", help="the files it must install, relative to the prefix")
    options = parser.parse_args()
    shutil.rmtree(options.prefix, ignore_errors=True)
    subprocess.run(["cmake", "--install", options.build, "--prefix", options.prefix], check=True,
                   stdout=subprocess.DEVNULL)
    found = sorted(os.path.relpath(os.path.join(folder, name), options.prefix)
                   for folder, _, names in os.walk(options.prefix) for name in names)
    problems = [] if found == sorted(options.files) else [
        f"installed {found}, wanted {sorted(options.files)}"]
    for program in options.run:
        got = subprocess.run([os.path.join(options.prefix, program), "--help"],
                             capture_output=True, text=True)
        if got.returncode != 0 or "usage:" not in got.stdout:
            problems.append(f"{program} --help: exit code {got.returncode}")
    print("installed: " + ", ".join(found))
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
