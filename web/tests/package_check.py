#!/usr/bin/env python3
"""launch-VERSION-web.zip: the page, its workers, the two .wasm, launch.exe,
the double-byte code pages apart and a README, in one folder; the same
bytes when made again; the checker's .wasm within its budget, as it is and
gzipped (as a web server sends it), and what the page fetches before its
first report within its own."""
import argparse
import gzip
import os
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
from case_results import CaseResults  # noqa: E402

WANTED = {"index.html", "page.js", "page.css", "worker.js", "launch-check.wasm",
          "launch-check-disk.js", "stamp-worker.js", "launch-stamp.wasm", "launch-stamp-disk.js",
          "launch.exe", "README.txt"} | {
    f"code-page-{page}{ending}" for page in (932, 936, 949, 950)
    for ending in (".bin", "-disk.js")}
# What the page fetches before its first report on a disc for a Western
# Windows: no double-byte code page, no launch-stamp.
FIRST_LOAD = ("index.html", "page.js", "page.css", "worker.js", "launch-check.wasm",
              "launch.exe")


def main():
    parser = argparse.ArgumentParser()
    for option in ("page", "glue", "stamp-glue", "launcher", "rows", "version", "zip", "work",
                   "most-wasm-bytes", "most-gzip-bytes", "most-first-load-bytes"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    results = CaseResults()
    top = f"launch-{options.version}-web/"
    with zipfile.ZipFile(options.zip) as archive:
        names = archive.namelist()
        wasm = archive.read(top + "launch-check.wasm")
        readme = archive.read(top + "README.txt").decode()
        first_load = {name: len(gzip.compress(archive.read(top + name), 9, mtime=0))
                      for name in FIRST_LOAD}
        launcher = archive.read(top + "launch.exe")
    problems = []
    if set(names) != {top + name for name in WANTED}:
        problems.append(f"it holds {sorted(names)}")
    if f"version {options.version}" not in readme:
        problems.append("the README does not name the version")
    if launcher != open(options.launcher, "rb").read():
        problems.append("its launch.exe is not the one built")
    results.record("the package holds the page, its workers, the .wasm, launch.exe, the code "
                   "pages and a README", problems)

    again = os.path.join(options.work, "again.zip")
    os.makedirs(options.work, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "..", "make_site.py"), "--page",
                    options.page, "--glue", options.glue, "--stamp-glue", options.stamp_glue,
                    "--launcher", options.launcher, "--rows", options.rows,
                    "--version", options.version,
                    "--site", os.path.join(options.work, "site"), "--zip", again], check=True)
    results.record("made again, the package is the same bytes",
                   [] if open(again, "rb").read() == open(options.zip, "rb").read()
                   else ["the bytes differ"])

    zipped = len(gzip.compress(wasm, 9, mtime=0))
    problems = []
    if len(wasm) > int(options.most_wasm_bytes):
        problems.append(f"{len(wasm)} bytes, more than {options.most_wasm_bytes}")
    if zipped > int(options.most_gzip_bytes):
        problems.append(f"{zipped} bytes gzipped, more than {options.most_gzip_bytes}")
    results.record(f"the .wasm within its budget ({len(wasm):,} bytes, {zipped:,} gzipped)",
                   problems)
    total = sum(first_load.values())
    results.record(f"before its first report the page fetches {total:,} bytes gzipped "
                   f"({', '.join(f'{n} {b:,}' for n, b in first_load.items())})",
                   [] if total <= int(options.most_first_load_bytes)
                   else [f"more than {options.most_first_load_bytes}"])
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
