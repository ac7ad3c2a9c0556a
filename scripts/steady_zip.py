#!/usr/bin/env python3
"""Writes a zip file anew so that the same files always give the same bytes:
entries in name order, every one with the same time (SOURCE_DATE_EPOCH, else
the time of the source's last commit, else 1980-01-01), no owner or extra
fields, the same compression."""
import argparse
import os
import subprocess
import time
import zipfile

EARLIEST = 315532800  # 1980-01-01, the first time a zip file can hold


def epoch(source):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        got = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                             capture_output=True, text=True, check=True)
        return int(got.stdout.strip())
    except (OSError, subprocess.CalledProcessError, ValueError):
        return EARLIEST


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zip")
    parser.add_argument("--source", default=".")
    options = parser.parse_args()
    stamp = time.gmtime(max(epoch(options.source), EARLIEST))[:6]
    with zipfile.ZipFile(options.zip) as old:
        entries = sorted((info.filename, old.read(info)) for info in old.infolist()
                         if not info.is_dir())
    temporary = options.zip + ".new"
    with zipfile.ZipFile(temporary, "w") as new:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0
            new.writestr(info, data, compresslevel=9)
    os.replace(temporary, options.zip)


if __name__ == "__main__":
    main()
