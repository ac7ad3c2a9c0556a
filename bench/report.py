#!/usr/bin/env python3
"""Runs the benchmarks and writes docs/performance.md and its plot: the host
lookup against the raw read and a memchr line count, the read buffer curve,
peak memory, and on Windows (Wine) the lookup against GetPrivateProfileStringA."""
import datetime
import json
import os
import platform
import shutil
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "wine"))
from wine_run import Wine  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_sizes  # noqa: E402

BENCH = os.path.join(ROOT, "build", "bench")
WIN32 = os.path.join(ROOT, "build", "win32")
FILES = os.path.join(BENCH, "files")
DOCS = os.path.join(ROOT, "docs")
SIZES = [1 << 10, 1 << 20, 64 << 20, 256 << 20]
SHAPES = {"64-byte lines": "lines", "4 long lines": "long"}
READERS = ["ReadIniValue", "RawRead", "MemchrLines"]


def size_name(size):
    return f"{size >> 20} MiB" if size >= 1 << 20 else f"{size >> 10} KiB"


def host_benchmarks():
    out = os.path.join(BENCH, "results.json")
    subprocess.run([os.path.join(BENCH, "bench", "ini_lookup_bench"), "--files", FILES,
                    "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
                    "--benchmark_format=console", f"--benchmark_out={out}",
                    "--benchmark_out_format=json"], check=True, stdout=subprocess.DEVNULL)
    results = {}
    for entry in json.load(open(out))["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            results[entry["run_name"].replace("/real_time", "")] = entry["bytes_per_second"]
    return results


def peak_memory():
    """Peak resident KiB of an idle run; of one lookup per file, with the most
    heap the lookup held at once."""
    def run(*args):
        got = subprocess.run([os.path.join(BENCH, "bench", "lookup_once"), *args], check=True,
                             capture_output=True, text=True)
        resident, heap = got.stdout.split()
        return int(resident), int(heap)
    idle = min(run()[0] for _ in range(3))
    peaks = {}
    for shape, stem in SHAPES.items():
        for size in SIZES:
            peaks[(shape, size)] = min(run(os.path.join(FILES, f"{stem}-{size}.inf"))
                                       for _ in range(3))
    return idle, peaks


CHECK_LINE = 200 << 20
CHECK_FILES = {
    "a 200 MB comment above [autorun]": lambda: b"; " + b"x" * CHECK_LINE + b"\r\n" + OPEN_LAST,
    "a 200 MB entry in [autorun]": lambda: b"[autorun]\r\nicon=" + b"x" * CHECK_LINE +
    b"\r\nopen=setup.exe\r\n",
    "a 200 MB line that begins as a header": lambda: b"[" + b"x" * CHECK_LINE + b"\r\n" +
    OPEN_LAST,
    "a 200 MB value of OPEN": lambda: b"[autorun]\r\nopen=setup.exe " + b"x" * CHECK_LINE +
    b"\r\n",
}
OPEN_LAST = b"[autorun]\r\nopen=setup.exe\r\n"


def check_memory():
    """Peak resident KiB of launch-check on a folder whose autorun.inf holds one
    200 MB line, and of a run on a small one."""
    tool = os.path.join(BENCH, "launch-check")
    measure = ("import resource, subprocess, sys; "
               "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL); "
               "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")

    def peak(folder):
        return min(int(subprocess.run([sys.executable, "-c", measure, tool, folder], check=True,
                                      capture_output=True, text=True).stdout)
                   for _ in range(3))
    folder = os.path.join(FILES, "check-small")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "autorun.inf"), "wb") as f:
        f.write(OPEN_LAST)
    peaks = {"a small autorun.inf": peak(folder)}
    for name, make in CHECK_FILES.items():
        folder = os.path.join(FILES, "check-" + name.replace(" ", "-").replace("[", "")
                              .replace("]", ""))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "autorun.inf"), "wb") as f:
            f.write(make())
        peaks[name] = peak(folder)
        os.remove(os.path.join(folder, "autorun.inf"))
    return peaks


def check_crowded_folder():
    """Seconds of launch-check, best of three, in a folder of 200,000 files
    whose OPEN has 70 spaces: every name the spaces make is looked up."""
    folder = os.path.join(FILES, "check-crowded")
    if not os.path.exists(os.path.join(folder, "autorun.inf")):
        os.makedirs(folder, exist_ok=True)
        for i in range(200000):
            open(os.path.join(folder, f"file{i:06}.dat"), "w").close()
        with open(os.path.join(folder, "autorun.inf"), "wb") as f:
            f.write(b"[autorun]\r\nopen=my" + b" x" * 70 + b"\r\n")
    tool = os.path.join(BENCH, "launch-check")
    best = None
    for _ in range(3):
        start = time.perf_counter()
        subprocess.run([tool, folder], stdout=subprocess.DEVNULL, check=False)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def windows_benchmarks():
    """In-process figures from win32_ini_bench.exe (each the best of its runs,
    and of three processes), and whole runs of launch.exe against a program
    that only reads the same file (hyperfine means)."""
    wine = Wine(os.path.join(ROOT, "build", "win32", "wine-prefix"))
    wine.start()
    try:
        wine.map_drive("b", FILES)
        names = [f"B:\\{stem}-{size}.inf" for stem in SHAPES.values() for size in SIZES[:3]]
        names.append(f"B:\\lines-{SIZES[3]}.inf")
        rows = {}
        # A process of its own for each file: the platform keeps the files it
        # has read, and a 32-bit process has room for only so many of them.
        for name in names:
            best = None
            for _ in range(3):
                got = subprocess.run(["wine", os.path.join(WIN32, "bench", "win32_ini_bench.exe"), name],
                                     env=wine.env, check=True, capture_output=True, text=True)
                _, size, lookup, profile, raw = got.stdout.split()
                row = (int(size), float(lookup), float(profile), float(raw))
                best = row if best is None else (row[0], min(best[1], row[1]),
                                                 min(best[2], row[2]), min(best[3], row[3]))
            rows[name] = best
        whole = {size: whole_runs(wine, size) for size in SIZES[2:]}
    finally:
        wine.stop()
    return rows, whole


def whole_runs(wine, size):
    """Mean seconds of a whole run of launch.exe on `size` bytes of 64-byte
    lines, and of raw_read.exe on the same file. The entry names a second name
    of launch.exe itself, so that the run ends after the lookup, launching
    nothing."""
    disc = os.path.join(BENCH, "whole", str(size))
    shutil.rmtree(disc, ignore_errors=True)
    os.makedirs(disc)
    os.link(os.path.join(FILES, f"lines-{size}.inf"), os.path.join(disc, "autorun.inf"))
    shutil.copy(os.path.join(WIN32, "launch.exe"), os.path.join(disc, "launch.exe"))
    os.link(os.path.join(disc, "launch.exe"), os.path.join(disc, "setup.exe"))
    wine.map_drive("e", disc)
    out = os.path.join(BENCH, f"whole-{size}.json")
    raw_read = "Z:" + os.path.join(WIN32, "bench", "raw_read.exe").replace("/", "\\")
    subprocess.run(["hyperfine", "--warmup", "3", "--runs", "15", "--export-json", out,
                    "wine 'E:\\launch.exe'", f"wine '{raw_read}' 'E:\\autorun.inf'"],
                   env=wine.env, check=True, stdout=subprocess.DEVNULL)
    means = [r["mean"] for r in json.load(open(out))["results"]]
    return means[0], means[1]


def plot(results, path):
    data = os.path.join(BENCH, "plot.dat")
    with open(data, "w") as f:
        for size in SIZES:
            f.write(f"{size} " + " ".join(
                f"{results[f'{r}/64-byte lines/{size}'] / 1e9:.3f}" for r in READERS) + "\n")
    script = f"""
set terminal pngcairo size 800,480 font ",11"
set output "{path}"
set title "Host: throughput against file size (64-byte lines, entry last, 64 KiB buffer)"
set logscale x 2
set xrange [512:536870912]
set xtics ("1 KiB" 1024, "1 MiB" 1048576, "64 MiB" 67108864, "256 MiB" 268435456)
set xlabel "file size"
set ylabel "GB/s"
set key top left
set grid
plot "{data}" using 1:2 with linespoints lw 2 title "ReadIniValue", \\
     "{data}" using 1:3 with linespoints lw 2 title "raw read (I/O floor)", \\
     "{data}" using 1:4 with linespoints lw 2 title "memchr line count"
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def cpu_name():
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def main():
    results = host_benchmarks()
    idle, peaks = peak_memory()
    check_peaks = check_memory()
    crowded = check_crowded_folder()
    windows, whole = windows_benchmarks()
    os.makedirs(DOCS, exist_ok=True)
    plot(results, os.path.join(DOCS, "performance.png"))

    gb = lambda v: f"{v / 1e9:.2f}"  # noqa: E731
    lines = ["# Performance of the settings lookup", "",
             f"Measured by `./bench.sh` on {datetime.date.today()}: {cpu_name()}, "
             f"{os.cpu_count()} cores, Linux {platform.release()}. The files sit in the page "
             "cache, so the raw read is the cost of copying them out of it: the floor for any "
             "reader. Each file is an `[autorun]` section with `OPEN=setup.exe` last; "
             "figures are medians of three runs (Google Benchmark).", "",
             "## Host: ReadIniValue against the I/O floor", "",
             "| file | ReadIniValue GB/s | raw read GB/s | memchr line count GB/s | "
             "ReadIniValue / raw read |", "| --- | --- | --- | --- | --- |"]
    for shape in SHAPES:
        for size in SIZES:
            r = {reader: results[f"{reader}/{shape}/{size}"] for reader in READERS}
            lines.append(f"| {size_name(size)}, {shape} | {gb(r['ReadIniValue'])} | "
                         f"{gb(r['RawRead'])} | {gb(r['MemchrLines'])} | "
                         f"{r['ReadIniValue'] / r['RawRead']:.2f} |")
    lines += ["", "![Throughput against file size](performance.png)", "",
              "## The read buffer", "",
              "ReadIniValue and the raw read through buffers of several sizes, 64 MiB of "
              "64-byte lines:", "", "| buffer | ReadIniValue GB/s | raw read GB/s | ratio |",
              "| --- | --- | --- | --- |"]
    for buffer in (512, 4 << 10, 16 << 10, 64 << 10, 256 << 10, 1 << 20):
        lookup, raw = results[f"BufferSize/{buffer}"], results[f"RawReadBufferSize/{buffer}"]
        label = f"{buffer >> 10} KiB" if buffer >= 1024 else f"{buffer} B"
        lines.append(f"| {label} | {gb(lookup)} | {gb(raw)} | {lookup / raw:.2f} |")
    lines += ["", "The launcher reads through 64 KiB. Below about 16 KiB the cost of each read "
              "shows (through 512 bytes the lookup is at less than half its best speed); from "
              "16 KiB to 1 MiB the curve is flat within the noise of the runs. 64 KiB stands in "
              "the middle of that plateau, is the size of the views Windows' cache manager "
              "maps files through, and keeps all that the lookup holds under 65 KiB whatever "
              "the file: a bigger buffer buys no speed, and only costs memory.", "",
              "## Peak memory", "",
              f"Peak resident memory of a process that makes one lookup, against an idle run "
              f"of the same program ({idle} KiB), and the most heap memory the lookup itself "
              f"held at once (counted by the host stand-in's heap): the 64 KiB read buffer, "
              f"the upper-cased section and key, and the value.", "",
              "| file | peak KiB | above idle KiB | lookup's heap peak, bytes |",
              "| --- | --- | --- | --- |"]
    for (shape, size), (peak, heap) in peaks.items():
        lines.append(f"| {size_name(size)}, {shape} | {peak} | {peak - idle} | {heap} |")
    lines += ["", "## launch-check's peak memory", "",
              "Peak resident memory of `launch-check` (the bench build) on a folder whose "
              "`autorun.inf` holds one line of 200 MB, best of three runs: it keeps the first "
              "1024 bytes of a line, enough to show it, and of the value of OPEN no more than "
              "the longest command Windows can start (32,767 characters), and counts the "
              "rest.", "",
              "| autorun.inf | peak KiB |", "| --- | --- |"]
    for name, kib in check_peaks.items():
        lines.append(f"| {name} | {kib} |")
    lines += ["", f"In a folder of 200,000 files whose `OPEN` has 70 spaces, every name the "
              f"spaces make is looked up; the folder is listed once: {crowded:.2f} s, best of "
              f"three runs."]
    lines += ["", "## Windows: ReadIniValue against the raw read and GetPrivateProfileStringA", "",
              "`win32_ini_bench.exe` from the `win32` preset, under Wine, times the lookup, "
              "the platform's own `GetPrivateProfileStringA` and a plain `ReadFile` loop through "
              "a 64 KiB buffer (the raw read) on the same file in the same process: the best "
              "of several runs, and of three processes. The platform's profile cache is flushed "
              "before each of its calls, as the launcher reads its file once. On Windows the "
              "lookup passes over lines 16 bytes a step with SSE2 (`line_breaks_sse2.cc`).", "",
              "| file | ReadIniValue ms | raw read ms | ReadIniValue / raw read | "
              "GetPrivateProfileStringA ms | times faster |",
              "| --- | --- | --- | --- | --- | --- |"]
    for name, (size, lookup, profile, raw) in windows.items():
        shape = "64-byte lines" if "lines-" in name else "4 long lines"
        lines.append(f"| {size_name(size)}, {shape} | {lookup * 1e3:.2f} | {raw * 1e3:.2f} | "
                     f"{raw / lookup:.2f} | {profile * 1e3:.2f} | {profile / lookup:.1f} |")
    lines += ["", "Whole runs under Wine, with one Wine server for all of them (hyperfine, "
              "means of 15 runs): `launch.exe` on an `autorun.inf` of 64-byte lines with the "
              "entry last, against `raw_read.exe`, a windowless program that loads the same "
              "system DLLs as `launch.exe` and then only reads the same file the same way, so "
              "that what the two runs differ by is the lookup. The entry names `launch.exe` "
              "itself, so the run ends after the lookup.", "",
              "| file | launch.exe ms | raw_read.exe ms | raw_read / launch.exe |",
              "| --- | --- | --- | --- |"]
    for size, (launcher, raw) in whole.items():
        lines.append(f"| {size_name(size)}, 64-byte lines | {launcher * 1e3:.1f} | "
                     f"{raw * 1e3:.1f} | {raw / launcher:.2f} |")

    lines += ["", "## The Windows programs' sizes", "",
              "What a stranger's machine receives, as `bench/program_sizes.py` reads the "
              "`win32` build: each program against its budget, with its code and the tables "
              "that unwind the C++ exceptions of the tools. The tools reach files through one "
              "seam (`src/files/`), with no C++ streams and no `std::filesystem`, whose "
              "locales took most of a megabyte of each.", "",
              program_sizes.markdown(program_sizes.rows(WIN32))]

    ratio = results["ReadIniValue/64-byte lines/268435456"] / results["RawRead/64-byte lines/268435456"]
    win64 = windows[f"B:\\lines-{64 << 20}.inf"]
    worst = max(peak - idle for peak, _ in peaks.values())
    verdict = lambda ok: "met" if ok else "NOT met"  # noqa: E731
    win_ratios = [windows[f"B:\\lines-{size}.inf"][3] / windows[f"B:\\lines-{size}.inf"][1]
                  for size in SIZES[2:]]
    whole_ratios = [raw / launcher for launcher, raw in whole.values()]
    lines += ["", "## Goals", "",
              f"- At least 0.5 of raw-read speed at 256 MiB of 64-byte lines on the host: "
              f"{ratio:.2f}, {verdict(ratio >= 0.5)}.",
              f"- At least 0.5 of raw-read speed on Windows (Wine) at 64 and 256 MiB of 64-byte "
              f"lines, in-process: {win_ratios[0]:.2f} and {win_ratios[1]:.2f}; as whole runs: "
              f"{whole_ratios[0]:.2f} and {whole_ratios[1]:.2f}; "
              f"{verdict(min(win_ratios + whole_ratios) >= 0.5)}.",
              f"- At least 10 times faster than GetPrivateProfileStringA at 64 MiB: "
              f"{win64[2] / win64[1]:.1f} times, {verdict(win64[2] / win64[1] >= 10)}.",
              f"- Peak memory within 1 MiB of an idle run at every size: at most {worst} KiB "
              f"above idle, {verdict(worst <= 1024)}.",
              f"- launch-check under 64 MiB of peak memory with one 200 MB line: at most "
              f"{max(check_peaks.values())} KiB, {verdict(max(check_peaks.values()) < 64 << 10)}.",
              f"- launch-check in a folder of 200,000 files, 70 spaces in OPEN, in under a "
              f"second: {crowded:.2f} s, {verdict(crowded < 1)}.",
              ""]
    with open(os.path.join(DOCS, "performance.md"), "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines[-6:]))
    print(f"Wrote {os.path.relpath(os.path.join(DOCS, 'performance.md'), ROOT)}")


if __name__ == "__main__":
    main()
