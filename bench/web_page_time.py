#!/usr/bin/python3
"""How fast and how lean the web page is, in Debian's headless Chromium:
- the milliseconds from the page's load (navigation start) to the first
  report of an example folder chosen as soon as the page has loaded, over
  several fresh loads;
- a folder of 20,002 files, chosen through the picker and dropped: from the
  folder given to its report shown, and the check alone (in the worker);
  and Cancel while the dropped folder is read;
- sixteen programs of 120 MiB each (sparse): the memory of the browser's
  processes before and after their check;
- an autorun.inf of 300 MiB with its OPEN at the end: the time to its report,
  and whether the page says what the host's launch-check says.
Prints the figures, the median first, and what the page fetches first.

  bench/web_page_time.py --site build/web/site --host-check build/web/host-tools/launch-check \\
    --work build/web/bench-page
"""
import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web", "tests"))
from page_helpers import (HostCheck, Site, Trap, chromium, choose, drop,  # noqa: E402
                          text_of, wait_for)

from selenium.webdriver.common.by import By  # noqa: E402

FIRST_FILES = ("index.html", "page.js", "page.css", "worker.js", "launch-check.wasm", "launch.exe")
MIB = 1 << 20


def folder_of(path, launcher, files):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    shutil.copy(launcher, path)
    with open(os.path.join(path, "autorun.inf"), "wb") as f:
        f.write(b"[autorun]\r\nopen=my setup.exe /quiet\r\nicon=disc.ico\r\n")
    for name in ["my setup.exe", "disc.ico"] + [f"data/{n // 1000:02}/file{n:05}.bin"
                                                  for n in range(files)]:
        os.makedirs(os.path.dirname(os.path.join(path, name)), exist_ok=True)
        with open(os.path.join(path, name), "wb") as f:
            f.write(b"x" * 64)
    return path


def sparse(path, size, head=b"", tail=b""):
    with open(path, "wb") as f:
        f.write(head)
        f.truncate(size - len(tail))
        f.seek(0, os.SEEK_END)
        f.write(tail)


def reported(driver, name, seconds=300):
    if not wait_for(lambda: (text_of(driver, "status") or "").startswith(f"Checked {name} "),
                    seconds):
        raise SystemExit(f"no report of {name}: {text_of(driver, 'status')!r}")
    shown, given = driver.execute_script(
        "return [performance.getEntriesByName('report-shown')[0].startTime,"
        " performance.getEntriesByName('folder-given')[0].startTime];")
    worker = int(text_of(driver, "status").split(" in ")[1].split(" ms")[0])
    return shown, shown - given, worker


def measure(driver, page, folder, how=choose):
    """Milliseconds: from navigation start to the report, and from the
    folder given to the report; and the worker's own for the check."""
    driver.get(page)
    how(driver, folder)
    return reported(driver, os.path.basename(folder))


def browser_memory():
    """The resident memory of every Chromium process, in MiB (shared pages
    counted once each: the sum of their proportional sets)."""
    total = 0
    for pid in os.listdir("/proc"):
        try:
            if not pid.isdigit() or "chromium" not in open(f"/proc/{pid}/comm").read():
                continue
            for line in open(f"/proc/{pid}/smaps_rollup"):
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def cancelled(driver, page, folder):
    """Cancel pressed once the page counts what it reads: milliseconds from
    the press to the words, and the words."""
    driver.get(page)
    drop(driver, folder)
    if not wait_for(lambda: "files" in (text_of(driver, "status") or "")
                    and driver.find_element(By.ID, "cancel").is_displayed(), 60):
        return None, f"no count and Cancel while reading: {text_of(driver, 'status')!r}"
    counted = text_of(driver, "status")
    start = time.monotonic()
    driver.find_element(By.ID, "cancel").click()
    said = wait_for(lambda: (text_of(driver, "status") or "").startswith("Reading stopped")
                    and text_of(driver, "status"), 60)
    return (time.monotonic() - start) * 1000, f"{counted!r} then {said!r}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--host-check", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--loads", type=int, default=15)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    os.makedirs(work, exist_ok=True)
    launcher = os.path.join(options.site, "launch.exe")
    first = sum(len(gzip.compress(open(os.path.join(options.site, name), "rb").read(), 9))
                for name in FIRST_FILES)
    wasm = open(os.path.join(options.site, "launch-check.wasm"), "rb").read()
    print(f"launch-check.wasm: {len(wasm):,} bytes, {len(gzip.compress(wasm, 9)):,} gzipped; "
          f"what the page fetches before its first report: {first:,} bytes gzipped")
    site = Site(options.site)
    trap = Trap()
    page = site.origin + "/index.html"
    small = folder_of(os.path.join(work, "example"), launcher, 0)
    crowded = folder_of(os.path.join(work, "crowded"), launcher, 20000)
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads, exist_ok=True)
    loads = []
    for _ in range(options.loads):
        driver = chromium(downloads, trap)  # a fresh browser: nothing cached
        try:
            loads.append(measure(driver, page, small)[0])
        finally:
            driver.quit()
    print(f"load to first report of an example folder, {len(loads)} fresh loads: median "
          f"{statistics.median(loads):.0f} ms (from {min(loads):.0f} to {max(loads):.0f})")

    driver = chromium(downloads, trap)
    try:
        for how, words in ((choose, "chosen"), (drop, "dropped")):
            runs = [measure(driver, page, crowded, how) for _ in range(3)]
            print(f"a folder of 20,002 files {words}, given to its report shown: median "
                  f"{statistics.median(r[1] for r in runs):.0f} ms "
                  f"({min(r[1] for r in runs):.0f} to {max(r[1] for r in runs):.0f}); the check "
                  f"alone {statistics.median(r[2] for r in runs):.0f} ms")
        took, said = cancelled(driver, page, crowded)
        print(f"Cancel while the dropped folder is read: {said}"
              + (f", {took:.0f} ms after the press" if took is not None else ""))

        large = os.path.join(work, "large-programs")
        shutil.rmtree(large, ignore_errors=True)
        os.makedirs(large)
        shutil.copy(launcher, large)
        with open(os.path.join(large, "autorun.inf"), "wb") as f:
            f.write(b"[autorun]\r\nopen=setup00.exe\r\n")
        for n in range(16):
            sparse(os.path.join(large, f"setup{n:02}.exe"), 120 * MIB, b"MZ")
        driver.get(page)
        wait_for(lambda: driver.execute_script("return document.readyState") == "complete")
        before = browser_memory()
        choose(driver, large)
        _, given, _ = reported(driver, "large-programs")
        after = browser_memory()
        print(f"sixteen programs of 120 MiB: reported {given:.0f} ms after given; the browser's "
              f"memory {before:.0f} MiB before, {after:.0f} MiB after "
              f"({after - before:+.0f} MiB)")

        tall = os.path.join(work, "tall-settings")
        shutil.rmtree(tall, ignore_errors=True)
        os.makedirs(tall)
        shutil.copy(launcher, tall)
        with open(os.path.join(tall, "setup.exe"), "wb") as f:
            f.write(b"MZ a program")
        sparse(os.path.join(tall, "autorun.inf"), 300 * MIB, b"[autorun]\r\n",
               b"\r\nopen=setup.exe\r\n")
        host = HostCheck(options.host_check, launcher, work)
        expected = host.run(tall, ["--codepage=1252"])[1]
        driver.get(page)
        choose(driver, tall)
        _, given, alone = reported(driver, "tall-settings")
        verdict = text_of(driver, "verdict")
        same = text_of(driver, "report") == expected
        print(f"an autorun.inf of 300 MiB, its OPEN at the end: reported {given:.0f} ms after "
              f"given (the check {alone} ms); {verdict!r}; "
              f"{'the same report as' if same else 'NOT the report of'} the host's launch-check")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
