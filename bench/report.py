#!/usr/bin/env python3
"""Runs the benchmarks and writes docs/performance.md and its plot: the host
lookup against the raw read and a memchr line count, the read buffer curve,
peak memory, and on Windows (Wine) the lookup against GetPrivateProfileStringA."""
import datetime
import json
import os
import platform
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "wine"))
from wine_run import Wine  # noqa: E402

BENCH = os.path.join(ROOT, "build", "bench")
FILES = os.path.join(BENCH, "files")
DOCS = os.path.join(ROOT, "docs")
SIZES = [1 << 10, 1 << 20, 64 << 20, 256 << 20]
SHAPES = {"64-byte lines": "lines", "4 long lines": "long"}
READERS = ["ReadIniValue", "RawRead", "MemchrLines"]


def size_name(size):
    return f"{size >> 20} MiB" if size >= 1 << 20 else f"{size >> 10} KiB"


def host_benchmarks():
    out = os.path.join(BENCH, "results.json")
    subprocess.run([os.path.join(BENCH, "ini_lookup_bench"), "--files", FILES,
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
        got = subprocess.run([os.path.join(BENCH, "lookup_once"), *args], check=True,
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


def windows_benchmarks():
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
            got = subprocess.run(["wine", os.path.join(ROOT, "build", "win32",
                                                       "win32_ini_bench.exe"), name],
                                 env=wine.env, check=True, capture_output=True, text=True)
            _, size, lookup, profile, raw = got.stdout.split()
            rows[name] = (int(size), float(lookup), float(profile), float(raw))
    finally:
        wine.stop()
    return rows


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
    windows = windows_benchmarks()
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
    lines += ["", "## Windows: ReadIniValue against GetPrivateProfileStringA", "",
              "`win32_ini_bench.exe` from the `win32` preset, under Wine, times both on the same "
              "file in the same process, best of several runs. The platform's profile cache is "
              "flushed before each of its calls, as the launcher reads its file once.", "",
              "| file | ReadIniValue ms | GetPrivateProfileStringA ms | raw read ms | "
              "times faster |", "| --- | --- | --- | --- | --- |"]
    for name, (size, lookup, profile, raw) in windows.items():
        shape = "64-byte lines" if "lines-" in name else "4 long lines"
        lines.append(f"| {size_name(size)}, {shape} | {lookup * 1e3:.2f} | {profile * 1e3:.2f} | "
                     f"{raw * 1e3:.2f} | {profile / lookup:.1f} |")

    ratio = results["ReadIniValue/64-byte lines/268435456"] / results["RawRead/64-byte lines/268435456"]
    win64 = windows[f"B:\\lines-{64 << 20}.inf"]
    worst = max(peak - idle for peak, _ in peaks.values())
    verdict = lambda ok: "met" if ok else "NOT met"  # noqa: E731
    lines += ["", "## Goals", "",
              f"- At least 0.5 of raw-read speed at 256 MiB of 64-byte lines: {ratio:.2f}, "
              f"{verdict(ratio >= 0.5)}.",
              f"- At least 10 times faster than GetPrivateProfileStringA at 64 MiB: "
              f"{win64[2] / win64[1]:.1f} times, {verdict(win64[2] / win64[1] >= 10)}.",
              f"- Peak memory within 1 MiB of an idle run at every size: at most {worst} KiB "
              f"above idle, {verdict(worst <= 1024)}.", ""]
    with open(os.path.join(DOCS, "performance.md"), "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines[-5:]))
    print(f"Wrote {os.path.relpath(os.path.join(DOCS, 'performance.md'), ROOT)}")


if __name__ == "__main__":
    main()
