#!/usr/bin/env python3
"""pe_check itself: it passes the launcher as built, and fails a copy of it
that imports a DLL beyond the four every Windows has (msvcrt.dll, a C runtime,
spelt where USER32.dll was)."""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pe_check import check  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--version", required=True)
    options = parser.parse_args()
    problems = []
    if check(options.exe, options.version, None):
        problems.append("the launcher as built does not pass")
    data = open(options.exe, "rb").read()
    if b"USER32.dll" not in data:
        problems.append("the launcher names no USER32.dll to replace")
    with tempfile.TemporaryDirectory() as work:
        other = os.path.join(work, "launch.exe")
        with open(other, "wb") as f:
            f.write(data.replace(b"USER32.dll", b"MSVCRT.dll"))
        found = check(other, options.version, None)
        if not any("msvcrt.dll" in problem for problem in found):
            problems.append(f"an import of msvcrt.dll passes: {found}")
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
