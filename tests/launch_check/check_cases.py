#!/usr/bin/env python3
"""Runs launch-check on each example folder under tests/launch_check/cases and
compares its findings with the folder's expected.json: the outcome and exit
code, what would be launched, the report, and exactly which warnings and
notes, on which lines. Each folder is checked as an author's disc would be,
with the launcher in it: a copy of the folder gets tests/data/launch.exe
under the launcher's name (unless "no_launcher"), and at each of
"launcher_copies"; and the files of "make_files".
--wine-prefix runs the Windows build under Wine instead."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_results import CaseResults  # noqa: E402
from wine.wine_run import wine_environment  # noqa: E402

LAUNCHER = os.path.join(HERE, "..", "data", "launch.exe")


def launcher_name(expected):
    args = expected.get("args", [])
    return args[args.index("--launcher") + 1] if "--launcher" in args else "launch.exe"


def lay_out_disc(source, disc, expected, launcher=LAUNCHER):
    """The example folder as a disc: its files, and the launcher where it goes
    (not at its own name when "no_launcher"), and at each of its copies."""
    shutil.copytree(source, disc, ignore=shutil.ignore_patterns("expected.json"))
    # Files whose names the repository had better not hold (control characters).
    for name in expected.get("make_files", []):
        path = os.path.join(disc, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"a program\r\n")
    places = [] if expected.get("no_launcher") else [launcher_name(expected)]
    for place in places + expected.get("launcher_copies", []):
        shutil.copy(launcher, os.path.join(disc, place))


def run_tool(tool, folder, args, wine_env):
    if wine_env is None:
        command = [tool, folder, *args]
    else:
        folder = "Z:" + os.path.abspath(folder).replace("/", "\\")
        command = ["wine", tool, folder, *args]
    # Output to files, not pipes: what Wine starts on the way would hold a pipe open.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as ignored:
        code = subprocess.run(command + ["--json"], stdout=out, stderr=ignored, env=wine_env,
                              timeout=60).returncode
        text_code = subprocess.run(command, stdout=ignored, stderr=ignored, env=wine_env,
                                   timeout=60).returncode
        out.seek(0)
        return code, out.read().decode("utf-8", "replace"), text_code


def compare(expected, code, found, text_code):
    problems = []
    if code != expected["exit_code"]:
        problems.append(f"exit code {code}, wanted {expected['exit_code']}")
    if text_code != code:
        problems.append(f"exit code {text_code} without --json, {code} with it")
    if found.get("exit_code") != code:
        problems.append(f"the JSON says exit code {found.get('exit_code')}, the tool gave {code}")
    if found.get("outcome") != expected["outcome"]:
        problems.append(f"outcome {found.get('outcome')!r}, wanted {expected['outcome']!r}")
    for part in ("launch", "report"):
        for key, value in expected.get(part, {}).items():
            got = (found.get(part) or {}).get(key)
            if got != value:
                problems.append(f"{part}.{key} is {got!r}, wanted {value!r}")
    for severity, wanted in (("warning", expected["warnings"]), ("note", expected.get("notes", []))):
        got = [[w["line"], w["kind"]] for w in found.get("warnings", [])
               if w.get("severity") == severity]
        if got != wanted:
            problems.append(f"{severity}s {got}, wanted {wanted}")
    for warning in found.get("warnings", []):
        if not warning.get("message") or not warning.get("fix"):
            problems.append(f"warning {warning['kind']} lacks a message or a fix")
        if warning.get("severity") not in ("warning", "note"):
            problems.append(f"warning {warning['kind']} has severity {warning.get('severity')!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--wine-prefix", help="run the Windows build under Wine, in this prefix")
    parser.add_argument("--only", nargs="*", help="only these cases")
    options = parser.parse_args()
    wine_env = None
    if options.wine_prefix:
        wine_env = wine_environment(options.wine_prefix)
        # One Wine server for all the runs: starting one costs a second or two.
        subprocess.run(["wineserver", "-p"], env=wine_env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    results = CaseResults()
    work = tempfile.mkdtemp(prefix="launch-check-cases-")
    for name in sorted(os.listdir(options.cases)):
        if options.only and name not in options.only:
            continue
        source = os.path.join(options.cases, name)
        with open(os.path.join(source, "expected.json")) as f:
            expected = json.load(f)
        folder = os.path.join(work, name)
        lay_out_disc(source, folder, expected)
        code, out, text_code = run_tool(options.tool, folder, expected.get("args", []), wine_env)
        try:
            found = json.loads(out)
        except json.JSONDecodeError:
            found = {}
        results.record(name, compare(expected, code, found, text_code))
    if wine_env is not None:
        subprocess.run(["wineserver", "-k"], env=wine_env)
    shutil.rmtree(work, ignore_errors=True)
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
