#!/usr/bin/env python3
"""Every fix that is a line to write, written: for each example folder under
tests/launch_check/cases, each warning whose fix is a line is followed to the
letter in a copy of the folder (the file renamed first, when the fix says
so; the line put in place of its line, or after it), and launch-check is run
again. The warning it answered must be gone and no new one may appear. The
text report must give the line alone on a line of its own, as written."""
import argparse
import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_results import CaseResults  # noqa: E402
from launch_check.check_cases import lay_out_disc  # noqa: E402


def check(tool, folder, *args):
    found = subprocess.run([tool, folder, "--json", *args], capture_output=True, timeout=60)
    text = subprocess.run([tool, folder, *args], capture_output=True, timeout=60)
    return json.loads(found.stdout.decode("utf-8")), text.stdout.decode("utf-8", "replace")


def follow(folder, fix, codepage):
    """Does what the fix line says, in `folder`."""
    rename = fix.get("rename")
    if rename:
        os.rename(os.path.join(folder, *rename["from"].split("\\")),
                  os.path.join(folder, *rename["to"].split("\\")))
    path = os.path.join(folder, "autorun.inf")
    lines = open(path, "rb").read().split(b"\n")
    index = fix["line"] - 1
    ending = b"\r" if lines[index].endswith(b"\r") else b""
    written = fix["text"].encode(f"cp{codepage}") + ending
    if fix["replaces"]:
        lines[index] = written
    else:
        lines.insert(index + 1, written)
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--cases", required=True)
    options = parser.parse_args()
    results = CaseResults()
    work = tempfile.mkdtemp(prefix="launch-check-fixes-")
    try:
        for name in sorted(os.listdir(options.cases)):
            source = os.path.join(options.cases, name)
            expected = json.load(open(os.path.join(source, "expected.json")))
            args = expected.get("args", [])
            disc = os.path.join(work, name)
            lay_out_disc(source, disc, expected)
            report, text = check(options.tool, disc, *args)
            before = collections.Counter(w["kind"] for w in report["warnings"]
                                         if w["severity"] == "warning")
            for number, warning in enumerate(report["warnings"]):
                fix = warning["fix_line"]
                if fix is None:
                    continue
                problems = []
                if f"\n      {fix['text']}\n" not in text:
                    problems.append(f"the text report does not give {fix['text']!r} alone")
                fixed = os.path.join(work, f"{name}-fix-{number}")
                shutil.copytree(disc, fixed)
                follow(fixed, fix, report["codepage"])
                again, _ = check(options.tool, fixed, *args)
                after = collections.Counter(w["kind"] for w in again["warnings"]
                                            if w["severity"] == "warning")
                left = before.copy()
                left[warning["kind"]] -= 1
                new = [kind for kind in after if after[kind] > left[kind]]
                if new:
                    problems.append(f"after the fix {new} (before: {dict(before)}; after: "
                                    f"{dict(after)})")
                results.record(f"{name}: {warning['kind']} fixed by {fix['text']}", problems)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
