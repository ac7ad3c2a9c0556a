#!/usr/bin/env python3
"""The demo, run as ./demo.sh runs it (scripts/demo.py on the build tree),
and what it tells checked: what the shell was asked to open for the sample
disc, what welcome.exe received, where launch.exe is, and the kit for the
disc's author: its window, its zip and the page."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_results import CaseResults  # noqa: E402

PARAMETERS = '/from-disc "sample one"'  # as examples/sample-disc/autorun.inf gives them
WANTED_LINES = [
    "The launcher read E:\\autorun.inf and asked the shell to open",
    "  file:            E:\\welcome.exe",
    "  parameters:      " + PARAMETERS,
    "  working folder:  E:\\",
    "welcome.exe started, and received",
    "  current folder:  E:\\",
    "launch.exe ended with exit code 0.",
    "launch.exe is ready to copy onto a disc or a stick, next to your autorun.inf:",
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    # To a file: what Wine starts on the way inherits the output, and would
    # hold a pipe open.
    with tempfile.TemporaryFile() as out:
        code = subprocess.run([sys.executable, options.demo, "--build", options.build,
                               "--work", options.work], stdout=out, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, timeout=240).returncode
        out.seek(0)
        told = out.read().decode("utf-8", "replace")
    lines = told.splitlines()
    results = CaseResults()

    problems = [f"exit code {code}"] if code != 0 else []
    problems += [f"it does not say {line!r}" for line in WANTED_LINES if line not in lines]
    results.record("the shell was asked to open welcome.exe, with its parameters", problems)

    received = [line for line in lines if line.startswith("  command line:    ")]
    problems = []
    if not received or not received[0].endswith(" " + PARAMETERS):
        problems.append(f"welcome.exe's command line, as told: {received}")
    results.record("what welcome.exe received", problems)

    problems = []
    found = [re.fullmatch(r"  (.*launch\.exe) \((\d+) bytes\)", line) for line in lines]
    where = next((each for each in found if each is not None), None)
    if where is None:
        problems.append("no line says where launch.exe is")
    elif not os.path.isfile(where.group(1)):
        problems.append(f"{where.group(1)} is not there")
    elif os.path.getsize(where.group(1)) != int(where.group(2)):
        problems.append(f"{where.group(1)} is not {where.group(2)} bytes")
    results.record("where launch.exe is", problems)
    kit = [line for line in lines if "launch-kit.exe" in line]
    problems = [] if kit and os.path.isfile(kit[0].split(":")[0].strip()) else [
        f"the kit's window is not named where it is: {kit}"]
    for words in ("--target package", "--preset web"):
        if not any(words in line for line in lines):
            problems.append(f"nothing says {words!r}")
    results.record("the kit for the disc's author: its window, its zip, the page", problems)
    if results.failed:
        print("What the demo told:\n" + told)
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
