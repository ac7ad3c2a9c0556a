#!/usr/bin/python3
"""How fast the web page answers, in Debian's headless Chromium: the
milliseconds from the page's load (navigation start) to the first report of
an example folder chosen as soon as the page has loaded, over several fresh
loads; and, for a folder of 20,000 files, from the folder given to its
report shown, and the check alone (in the worker). Prints the figures, the
median first; and the .wasm's size, as it is and gzipped.

  bench/web_page_time.py --site build/web/site --work build/web/bench-page
"""
import argparse
import gzip
import os
import shutil
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web", "tests"))
from page_check import Site, browser, choose, text_of, wait_for  # noqa: E402

LAUNCHER = os.path.join(HERE, "..", "tests", "data", "launch.exe")


def folder_of(path, files):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    shutil.copy(LAUNCHER, path)
    with open(os.path.join(path, "autorun.inf"), "wb") as f:
        f.write(b"[autorun]\r\nopen=my setup.exe /quiet\r\nicon=disc.ico\r\n")
    for name in ["my setup.exe", "disc.ico"] + [f"data/{n // 1000:02}/file{n:05}.bin"
                                                  for n in range(files)]:
        os.makedirs(os.path.dirname(os.path.join(path, name)), exist_ok=True)
        with open(os.path.join(path, name), "wb") as f:
            f.write(b"x" * 64)
    return path


def measure(driver, page, folder):
    """Milliseconds: from navigation start to the report, and from the
    folder given to the report; and the worker's own for the check."""
    driver.get(page)
    choose(driver, folder)
    name = os.path.basename(folder)
    if not wait_for(lambda: text_of(driver, "status").startswith(f"Checked {name} in"), 120):
        raise SystemExit(f"no report of {name}: {text_of(driver, 'status')!r}")
    shown, given = driver.execute_script(
        "return [performance.getEntriesByName('report-shown')[0].startTime,"
        " performance.getEntriesByName('folder-given')[0].startTime];")
    worker = int(text_of(driver, "status").split(" in ")[1].split(" ms")[0])
    return shown, shown - given, worker


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--loads", type=int, default=15)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    os.makedirs(work, exist_ok=True)
    wasm = open(os.path.join(options.site, "launch-check.wasm"), "rb").read()
    print(f"launch-check.wasm: {len(wasm):,} bytes, {len(gzip.compress(wasm, 9)):,} gzipped")
    site = Site(options.site)
    page = site.origin + "/index.html"
    small = folder_of(os.path.join(work, "example"), 0)
    crowded = folder_of(os.path.join(work, "crowded"), 20000)
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads, exist_ok=True)
    loads = []
    for _ in range(options.loads):
        driver = browser(downloads)  # a fresh browser: nothing cached
        try:
            loads.append(measure(driver, page, small)[0])
        finally:
            driver.quit()
    print(f"load to first report of an example folder, {len(loads)} fresh loads: median "
          f"{statistics.median(loads):.0f} ms (from {min(loads):.0f} to {max(loads):.0f})")
    driver = browser(downloads)
    try:
        runs = [measure(driver, page, crowded) for _ in range(3)]
    finally:
        driver.quit()
    print("a folder of 20,002 files, given to its report shown: median "
          f"{statistics.median(r[1] for r in runs):.0f} ms; the check alone "
          f"{statistics.median(r[2] for r in runs):.0f} ms")


if __name__ == "__main__":
    main()
