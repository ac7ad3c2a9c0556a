#!/usr/bin/env python3
"""The host's reading of every code page it offers, and its capitals of letters,
against Windows' own:
code_page_dump built for Windows and run under Wine, and built on the host,
each print MultiByteToWideChar's reading of every byte alone and every pair
of a byte from 0x80 up with any byte after it. The two must agree line for
line. For UTF-8, a lead byte of three or four bytes cut short at the end of
the input is left out: there Wine swallows the byte after it, which Windows
reads, and the host does as Windows does."""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "wine"))
from case_results import CaseResults  # noqa: E402
from wine_run import Wine, fresh_folder  # noqa: E402

CODE_PAGES = (874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
              65001)
# And the capitals of letters, as file names compare them: "upper".
DUMPS = CODE_PAGES + ("upper",)


def compared(code_page, line):
    """False for the lines of UTF-8 that Wine reads unlike Windows."""
    bytes_, _ = line.split(":", 1)
    return not (code_page == 65001 and len(bytes_) == 4 and int(bytes_[:2], 16) >= 0xE0)


def named(dump):
    return "letter case" if dump == "upper" else f"code page {dump}"


def main():
    parser = argparse.ArgumentParser()
    for option in ("windows-dump", "host-dump", "prefix", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = fresh_folder(os.path.abspath(options.work))
    wine = Wine(options.prefix)
    wine.start()
    wine.map_drive("t", work)
    results = CaseResults()
    try:
        for code_page in DUMPS:
            windows_file = os.path.join(work, f"windows-{code_page}.txt")
            host_file = os.path.join(work, f"host-{code_page}.txt")
            code, _ = wine.run([options.windows_dump, str(code_page),
                                f"T:\\windows-{code_page}.txt"])
            host_code = subprocess.run([options.host_dump, str(code_page), host_file]).returncode
            if code != 0 or host_code != 0 or not os.path.exists(windows_file):
                results.record(named(code_page),
                               [f"the dumps ended with {code} (Windows), {host_code} (host)"])
                continue
            windows = [line for line in open(windows_file).read().splitlines()
                       if compared(code_page, line)]
            host = [line for line in open(host_file).read().splitlines()
                    if compared(code_page, line)]
            differing = [f"Windows {w!r}, host {h!r}" for w, h in zip(windows, host) if w != h]
            if len(windows) != len(host):
                differing.insert(0, f"{len(windows)} lines from Windows, {len(host)} from the host")
            results.record(named(code_page), differing[:8] + (
                [f"and {len(differing) - 8} more"] if len(differing) > 8 else []),
                f"{len(windows)} readings")
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
