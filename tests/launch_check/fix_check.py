#!/usr/bin/env python3
"""Every fix that is a line to write, written, on the example folders under
tests/launch_check/cases and on a set of folders made of the traps in turn:
each warning whose fix is a line is followed to the letter in a copy of the
folder (the file renamed first, when the fix says so; the line put in place
of its line, or after or before it, and the line it moves removed), and
launch-check is run again. The warning it answered must be gone from its
line, no line warned of nothing may have a trap now, and the launch must be
kept: the launcher then opens a file that is there, the one the author
meant where the report said which, and where it opened a file that was there
and was meant, that same file. The text report must give the line alone on a
line of its own, as written. launch-check --fix on each folder must end where
following every line ends: nothing left to write, the launch kept, and the
file as it was kept beside it."""
import argparse
import json
import os
import random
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


def encoded(text, codepage):
    return text.encode("utf-8" if codepage == 65001 else f"cp{codepage}")


def follow(folder, fix, codepage):
    """Does what the fix line says, in `folder`; gives, for each line of the
    file after it, its number before (0 for the line written in)."""
    rename = fix.get("rename")
    if rename:
        os.rename(os.path.join(folder, *rename["from"].split("\\")),
                  os.path.join(folder, *rename["to"].split("\\")))
    path = os.path.join(folder, "autorun.inf")
    where = fix.get("where", "replaces" if fix["replaces"] else "after")
    if where == "copies-launcher":
        shutil.copy(fix["copy"]["from"], os.path.join(folder, fix["copy"]["to"]))
        return list(range(1, open(path, "rb").read().count(b"\n") + 2)) \
            if os.path.exists(path) else []
    if where == "whole-file":
        with open(path, "wb") as f:
            f.write(encoded(fix["text"], codepage))
        return list(range(1, fix["text"].count("\n") + 2))
    lines = list(enumerate(open(path, "rb").read().split(b"\n"), start=1))
    index = fix["line"] - 1
    while len(lines) <= index:
        lines.append((len(lines) + 1, b""))
    ending = b"\r" if lines[index][1].endswith(b"\r") else b""
    written = (0, encoded(fix["text"], codepage) + ending)
    if where == "removes":
        del lines[index]
    elif where == "replaces":
        lines[index] = (lines[index][0], written[1])
    elif where == "after":
        lines.insert(index + 1, written)
    else:
        lines.insert(index, written)
    if fix.get("moves_from"):
        lines = [line for line in lines if line[0] != fix["moves_from"]]
    with open(path, "wb") as f:
        f.write(b"\n".join(text for _, text in lines))
    return [number for number, _ in lines]


def opened(report):
    """What the launcher opens, by the report: its file as the folder names
    it (letter case aside), or None when it opens nothing that is there."""
    launch = report.get("launch")
    if report["outcome"] != "launch" or not launch or not launch["file_exists"]:
        return None
    return launch["file"].replace("/", "\\").lower()


def kept_problems(before, after, fix):
    """What is wrong with the launch after the fix, by rule 1."""
    now = opened(after)
    if now is None:
        return [f"after the fix the launcher opens nothing that is there ({after['outcome']}, "
                f"{after.get('launch')})"]
    launch = before.get("launch") or {}
    meant = launch.get("meant_file")
    rename = fix.get("rename")
    renamed = rename and now == rename["to"].lower()
    if meant and not renamed and now != meant.lower():
        return [f"after the fix the launcher opens {now!r}, not the file meant, {meant!r}"]
    was = opened(before)
    if was is not None and not meant and now != was:
        return [f"after the fix the launcher opens {now!r}, no longer {was!r}"]
    return []


def trap_problems(before, answered, origins, after):
    """The warning answered must be gone from its line, and no line may have
    a trap it had none of before (a dead line may be told otherwise)."""
    warned = {w["line"] for w in before["warnings"] if w["severity"] == "warning"}
    problems = []
    for trap in after["warnings"]:
        if trap["severity"] != "warning" or trap["line"] is None:
            continue
        was = origins[trap["line"] - 1] if trap["line"] <= len(origins) else 0
        if was == 0:
            problems.append(f"after the fix the line written has {trap['kind']}")
        elif was == answered["line"] and trap["kind"] == answered["kind"]:
            problems.append(f"after the fix line {was} still has {trap['kind']}")
        elif was not in warned:
            problems.append(f"after the fix line {was}, warned of nothing, has {trap['kind']}")
    return problems


def launched(report):
    """What a report says is launched, in words, for the results."""
    if report["outcome"] == "launch":
        file = report["launch"]["file"]
        return file + ("" if report["launch"]["file_exists"] else " (not there)")
    return "nothing" if report["outcome"] == "nothing" else "the error message"


def after_fix_problems(expected, again):
    """What --fix must end with, where the example folder says: the file
    opened (null: nothing), and the findings left."""
    wanted = expected.get("after_fix")
    if wanted is None:
        return []
    problems = []
    if opened(again) != (wanted["opens"].lower() if wanted["opens"] else None):
        problems.append(f"after --fix the launcher opens {opened(again)!r}, "
                        f"wanted {wanted['opens']!r}")
    left = [[w["line"], w["kind"]] for w in again["warnings"] if w["severity"] == "warning"]
    if left != wanted.get("warnings", []):
        problems.append(f"after --fix the warnings are {left}, wanted {wanted.get('warnings', [])}")
    return problems


def fix_problems(tool, disc, work, name, args, results, expected=None):
    report, text = check(tool, disc, *args)
    for number, warning in enumerate(report["warnings"]):
        fix = warning["fix_line"]
        if fix is None:
            continue
        problems = []
        shown = fix["text"].replace("\r\n", "\n").rstrip("\n").replace("\n", "\n      ")
        if fix["where"] in ("replaces", "after", "before", "whole-file") and \
                f"\n      {shown}\n" not in text:
            problems.append(f"the text report does not give {fix['text']!r} alone")
        fixed = os.path.join(work, f"{name}-fix-{number}", os.path.basename(disc))
        shutil.copytree(disc, fixed)
        origins = follow(fixed, fix, report["codepage"])
        again, _ = check(tool, fixed, *args)
        if fix["where"] != "whole-file":  # a file written anew brings its traps to light
            problems += trap_problems(report, warning, origins, again)
        # Where nothing was launched, a file written anew loses no launch,
        # though it may need fixes of its own (--fix goes on with them).
        if fix["where"] != "whole-file" or opened(report) is not None:
            problems += kept_problems(report, again, fix)
        results.record(f"{name}: {warning['kind']} fixed by {fix['where']} {fix['text']!r}",
                       problems)
    # All of them, as --fix writes them.
    fixed = os.path.join(work, f"{name}-fix-all", os.path.basename(disc))
    shutil.copytree(disc, fixed)
    original = open(os.path.join(fixed, "autorun.inf"), "rb").read() \
        if os.path.isfile(os.path.join(fixed, "autorun.inf")) else None
    run = subprocess.run([tool, "--fix", fixed, *args], capture_output=True, timeout=120)
    problems = []
    again, _ = check(tool, fixed, *args)
    if run.returncode != again["exit_code"]:
        problems.append(f"--fix ended with {run.returncode}, its report with {again['exit_code']}")
    if any(w["fix_line"] for w in again["warnings"]):
        problems.append(f"lines left to write: {[w['fix_line'] for w in again['warnings']]}")
    wrote = any(w["fix_line"] for w in report["warnings"])
    kept = os.path.join(fixed, "autorun.inf.bak")
    now = open(os.path.join(fixed, "autorun.inf"), "rb").read() \
        if os.path.isfile(os.path.join(fixed, "autorun.inf")) else None
    # A copy is kept of autorun.inf changed, and of nothing else: a fix that
    # only copies the launcher in leaves no copy to burn.
    if wrote and original is not None and now != original and \
            (not os.path.exists(kept) or open(kept, "rb").read() != original):
        problems.append("the file as it was is not kept beside it")
    if now == original and os.path.exists(kept):
        problems.append("a copy is kept of autorun.inf, which the fixes left as it was")
    if not wrote and os.path.exists(kept):
        problems.append("with nothing to fix, something was written")
    if wrote and opened(report) is not None and opened(again) is None:
        problems.append("after --fix the launcher opens nothing that is there")
    problems += after_fix_problems(expected or {}, again)
    said = run.stdout.decode("utf-8", "replace")
    results.record(f"{name}: --fix", problems,
                   f"{said.count('launch-check --fix: ')} lines said; opens "
                   f"{launched(report)} before, {launched(again)} after")


# The traps the generated folders are made of: the header, the OPEN lines,
# and the files there.
HEADERS = [b"[autorun]", b"[AutoRun]", b"[ autorun ]", b"[autorun] ; main", b"[autorun.amd64]", None]
OPENS = [b"open=setup.exe", b"OPEN = setup.exe", b'open="setup.exe" /q', b"open=my setup.exe /q",
         b"open=E:\\{folder}\\setup.exe", b"open=setup.exe ; the installer", b"open=\tsetup.exe",
         b"open=", b"shellexecute=setup.exe", b"open setup.exe", b"open=setup.exe\t/q",
         b"open=notepad.exe readme.txt", b"open=d:\\setup.exe", b" open= setup.exe"]
FILES = [("setup.exe",), ("my setup.exe",), ("setup.exe", "readme.txt"), ()]


def generated(work, count, seed=20261220):
    """`count` folders of traps in turn, the same each run: (name, folder)."""
    pick = random.Random(seed)
    for number in range(count):
        name = f"generated-{number:03}"
        folder = os.path.join(work, "made", name)
        os.makedirs(folder)
        lines = []
        for _ in range(pick.randint(1, 3)):
            header = pick.choice(HEADERS)
            if header is not None:
                lines.append(header)
            for _ in range(pick.randint(1, 2)):
                lines.append(pick.choice(OPENS).replace(b"{folder}", name.encode()))
        with open(os.path.join(folder, "autorun.inf"), "wb") as f:
            f.write(b"\r\n".join(lines) + b"\r\n")
        for file in pick.choice(FILES):
            with open(os.path.join(folder, file), "wb") as f:
                f.write(b"a program\r\n")
        shutil.copy(os.path.join(HERE, "..", "data", "launch.exe"), folder)
        yield name, folder


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--generated", type=int, default=120)
    options = parser.parse_args()
    results = CaseResults()
    work = tempfile.mkdtemp(prefix="launch-check-fixes-")
    try:
        # The tool as the kit holds it: its launcher beside it, for the fix
        # that copies one in.
        kit = os.path.join(work, "kit")
        os.makedirs(kit)
        shutil.copy(options.tool, kit)
        shutil.copy(os.path.join(HERE, "..", "data", "launch.exe"), kit)
        options.tool = os.path.join(kit, os.path.basename(options.tool))
        for name in sorted(os.listdir(options.cases)):
            source = os.path.join(options.cases, name)
            expected = json.load(open(os.path.join(source, "expected.json")))
            disc = os.path.join(work, name)
            lay_out_disc(source, disc, expected)
            fix_problems(options.tool, disc, work, name, expected.get("args", []), results,
                         expected)
        for name, folder in generated(work, options.generated):
            fix_problems(options.tool, folder, work, name, [], results)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
