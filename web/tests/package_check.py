#!/usr/bin/env python3
"""launch-VERSION-web.zip: the page, its worker, the .wasm and a README, in
one folder; the same bytes when made again; the .wasm within its budget,
as it is and gzipped (as a web server sends it)."""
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
          "launch-check-disk.js", "README.txt"}


def main():
    parser = argparse.ArgumentParser()
    for option in ("page", "glue", "version", "zip", "work", "most-wasm-bytes",
                   "most-gzip-bytes"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    results = CaseResults()
    top = f"launch-{options.version}-web/"
    with zipfile.ZipFile(options.zip) as archive:
        names = archive.namelist()
        wasm = archive.read(top + "launch-check.wasm")
        readme = archive.read(top + "README.txt").decode()
    problems = []
    if set(names) != {top + name for name in WANTED}:
        problems.append(f"it holds {sorted(names)}")
    if f"version {options.version}" not in readme:
        problems.append("the README does not name the version")
    results.record("the package holds the page, its worker, the .wasm and a README", problems)

    again = os.path.join(options.work, "again.zip")
    os.makedirs(options.work, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "..", "make_site.py"), "--page",
                    options.page, "--glue", options.glue, "--version", options.version,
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
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
