#!/usr/bin/env python3
"""How soon launch-kit.exe shows its window, under Wine on an X server of
its own: on a folder whose autorun.inf is small, and on one whose
autorun.inf holds 4 GiB. Prints, for each, the seconds from the start of
the kit to its window shown, and to the first words of its check (the
verdict, or how far the check has read). The probe waits for the window
before the kit starts, so that its own start is not counted. --kit may be
given twice, to set an earlier build beside this one.

  bench/kit_window_time.py --kit build/win32/launch-kit.exe \\
      --probe build/win32/tests/wine/window_probe.exe --launcher build/win32/launch.exe \\
      --work build/win32/bench-kit-window
"""
import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "wine"))
from virtual_display import console_windows  # noqa: E402
from wine_run import disc, fresh_folder, windows, wine_with_locales  # noqa: E402

TITLE = "launch-kit \u2014 "
VERDICT = 1004



def probe(env, probe_exe, work, *args):
    """The probe, started now; its result file."""
    result = os.path.join(work, "probe.json")
    if os.path.exists(result):
        os.remove(result)
    process = subprocess.Popen(["wine", probe_exe, windows(result), *[str(a) for a in args]],
                               env=env, stdout=subprocess.DEVNULL, stderr=open(result + ".err", "wb"))
    return process, result


def time_to_window(env, kit, probe_exe, work, folder):
    """Seconds from the kit's start to its window, and to words at its top."""
    # The probe first, waiting: its own start is before the kit's.
    waiting, result = probe(env, probe_exe, work, "wait", TITLE, 300)
    time.sleep(2)
    started = time.monotonic()
    log = open(os.path.join(work, "kit.out"), "wb")
    running = subprocess.Popen(["wine", kit, folder], env=env, stdout=log,
                               stderr=subprocess.STDOUT)
    waiting.wait(timeout=320)
    shown = time.monotonic() - started
    found = json.load(open(result, encoding="utf-8")).get("found") if os.path.exists(result) \
        else False
    # The words of its top: the progress of a large file, or the verdict.
    said, result = probe(env, probe_exe, work, "text", TITLE, VERDICT, " ", 300)
    said.wait(timeout=320)
    words = time.monotonic() - started
    subprocess.run(["wineserver", "-k"], env=env)
    running.wait(timeout=60)
    return (shown if found else None), words


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kit", action="append", required=True)
    parser.add_argument("--runs", type=int, default=3, help="runs of each; the best is told")
    for option in ("probe", "launcher", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    options.probe = os.path.abspath(options.probe)
    options.launcher = os.path.abspath(options.launcher)
    work = fresh_folder(os.path.abspath(options.work))
    wine = wine_with_locales(os.path.join(work, "prefix"), ["en_US"])
    small = disc(os.path.join(work, "small"), source=options.launcher)
    large = disc(os.path.join(work, "large"), b"[autorun]\r\nopen=setup.exe\r\n",
                 source=options.launcher)
    with open(os.path.join(large, "autorun.inf"), "r+b") as f:
        f.truncate(4 << 30)  # sparse: 4 GiB read, none of it on the disk
    wine.map_drive("e", small)
    wine.map_drive("f", large)
    with console_windows(wine, "en_US") as (env, problem):
        if env is None:
            print(f"no X server: {problem}")
            return 1
        print(f"{'kit':40} {'autorun.inf':12} {'window shown':>14} {'first words':>12}")
        for kit in options.kit:
            for name, folder in (("small", "E:\\"), ("4 GiB", "F:\\")):
                best_shown = best_words = None
                for _ in range(options.runs):
                    shown, words = time_to_window(env, os.path.abspath(kit), options.probe,
                                                  work, folder)
                    if shown is not None and (best_shown is None or shown < best_shown):
                        best_shown, best_words = shown, words
                shown_text = "not in 300 s" if best_shown is None else f"{best_shown:.2f} s"
                words_text = "-" if best_words is None else f"{best_words:.2f} s"
                print(f"{os.path.relpath(kit):40} {name:12} {shown_text:>14} {words_text:>12}")
    wine.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
