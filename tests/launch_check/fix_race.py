#!/usr/bin/env python3
"""launch-check --fix while an editor saves autorun.inf, hundreds of times:
the file saved meanwhile is never lost. Each run starts --fix on a folder
whose autorun.inf has a trap, and, at a moment drawn anew each time within
the span of a run, saves a new autorun.inf the way editors do (a new file
put in its place, or the same file written over). After the run, the saved
text stands in autorun.inf (as saved, or fixed in turn), or, where the race
was lost at the last instant, in a copy kept beside it, and then --fix said
so; but for the one window no check can close, which README tells: an
editor that opened the file before the swap and writes into it after
--fix's last look, whose text the copy holds unsaid. Nothing of the tool's
own is left in the folder."""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from case_results import CaseResults  # noqa: E402

LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "launch.exe")

# The fix renames the program too, which must be put back when autorun.inf
# cannot be written.
BEFORE = b"[autorun]\r\nopen=my setup.exe ; the installer\r\n"
FIXED = b"[autorun]\r\nopen=my_setup.exe\r\n"


def saved(number):
    """The editor's text, which --fix would fix in turn, and that fix."""
    text = b"[autorun]\r\nlabel=Saved %d\r\nopen=my setup.exe ; the installer\r\n" % number
    return text, b"[autorun]\r\nlabel=Saved %d\r\nopen=my_setup.exe\r\n" % number


def save(path, text, in_place):
    if in_place:
        with open(path, "r+b") as f:
            f.truncate(0)
            f.write(text)
    else:
        new = path + ".editor"
        with open(new, "wb") as f:
            f.write(text)
        os.replace(new, path)


def lay_out(folder):
    os.makedirs(folder)
    with open(os.path.join(folder, "autorun.inf"), "wb") as f:
        f.write(BEFORE)
    with open(os.path.join(folder, "my setup.exe"), "w") as f:
        f.write("a program\n")
    shutil.copy(LAUNCHER, os.path.join(folder, "launch.exe"))


def one_run(tool, folder, number, delay, in_place):
    """What is wrong after one race, if anything, and how it ended."""
    text, fixed = saved(number)
    path = os.path.join(folder, "autorun.inf")
    editor = threading.Timer(delay, save, (path, text, in_place))
    with tempfile.TemporaryFile() as out:
        editor.start()
        code = subprocess.run([tool, "--fix", folder], stdout=out, stderr=subprocess.STDOUT,
                              timeout=60).returncode
        editor.join()
        out.seek(0)
        said = out.read().decode("utf-8", "replace")
    names = sorted(os.listdir(folder))
    contents = {name: open(os.path.join(folder, name), "rb").read()
                for name in names if name.startswith("autorun.inf")}
    now = contents.get("autorun.inf")
    copies = [name for name in names if name.startswith("autorun.inf.bak")]
    problems = []
    if code not in (0, 1, 2, 7):
        problems.append(f"exit code {code}: {said!r}")
    leftovers = [n for n in names if n not in ("autorun.inf", "my setup.exe", "my_setup.exe",
                                               "launch.exe")
                 and not n.startswith("autorun.inf.bak")]
    if leftovers:
        problems.append(f"left in the folder: {leftovers}")
    # A --fix that could not write autorun.inf put back the file it renamed.
    if code == 7 and ("my setup.exe" not in names or "my_setup.exe" in names):
        problems.append(f"--fix failed, and the folder holds {names}: {said!r}")
    if now in (text, fixed):
        ending = "saved text in place" if now == text else "saved text fixed"
        if now == fixed and not any(contents[c] == text for c in copies):
            problems.append("the saved text was fixed, and is kept nowhere as it was saved")
    elif any(contents[c] == text for c in copies):
        told = "written to as it was replaced" in said or "saved again" in said
        ending = "saved text kept as the copy"
        # An editor that had the file open before the swap may write into it
        # after --fix's last look: the copy holds it, and nothing can tell.
        # A file saved anew in its place is always seen.
        if not told and in_place:
            ending = "saved in place after the last look, kept as the copy"
        elif not told:
            problems.append(f"the saved text is only in a copy, and --fix did not say so: {said!r}")
    else:
        ending = "lost"
        problems.append(f"the saved text is lost: autorun.inf holds {now!r}, the copies "
                        f"{[contents[c] for c in copies]!r}; --fix said {said!r}")
    return problems, ending


def two_at_once(tool, folder):
    """Two --fix at once on one folder: one fixes it, the other finds nothing
    left to fix or that the file changed after it read it; autorun.inf is
    fixed once, and the one copy kept is the file as it was."""
    runs = [subprocess.Popen([tool, "--fix", folder], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT) for _ in range(2)]
    said = [run.communicate(timeout=60)[0].decode("utf-8", "replace") for run in runs]
    codes = [run.returncode for run in runs]
    problems = []
    now = open(os.path.join(folder, "autorun.inf"), "rb").read()
    copies = [name for name in os.listdir(folder) if name.startswith("autorun.inf.bak")]
    if now != FIXED:
        problems.append(f"autorun.inf holds {now!r}")
    if len(copies) != 1 or open(os.path.join(folder, copies[0]), "rb").read() != BEFORE:
        problems.append(f"the copies kept: {copies}")
    # The other may find the program renamed away meanwhile, and nothing it
    # can write: it then writes nothing.
    if sorted(codes) not in ([0, 0], [0, 7]) and not (
            sorted(codes) == [0, 1] and any("nothing to fix, nothing written" in s for s in said)):
        problems.append(f"exit codes {codes}: {said!r}")
    # The one behind names the file it lost, or says the file changed.
    for code, words in zip(codes, said):
        if code == 7 and ('""' in words or not ('"my setup.exe"' in words or "changed" in words
                                                or "saved again" in words)):
            problems.append(f"the fix behind says {words!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=300)
    options = parser.parse_args()
    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(options.work)
    tool = os.path.abspath(options.tool)
    # How long one run takes here, for the moments of saving to span it.
    lay_out(os.path.join(options.work, "timing"))
    start = time.monotonic()
    subprocess.run([tool, "--fix", os.path.join(options.work, "timing")],
                   capture_output=True, timeout=60)
    span = max(time.monotonic() - start, 0.001)

    results = CaseResults()
    randomness = random.Random(32)
    endings = {}
    failed = []
    for number in range(options.runs):
        folder = os.path.join(options.work, f"run{number}")
        lay_out(folder)
        problems, ending = one_run(tool, folder, number, randomness.uniform(0, span * 1.2),
                                   in_place=number % 2 == 1)
        endings[ending] = endings.get(ending, 0) + 1
        if problems:
            failed.append(f"run {number}: " + "; ".join(problems))
        else:
            shutil.rmtree(folder)
    print(f"{options.runs} runs of about {span * 1000:.1f} ms: " +
          ", ".join(f"{count} {ending}" for ending, count in sorted(endings.items())))
    results.record(f"a save during --fix, {options.runs} times: never lost", failed[:10])
    failed = []
    for number in range(options.runs // 3):
        folder = os.path.join(options.work, f"twice{number}")
        lay_out(folder)
        problems = two_at_once(tool, folder)
        if problems:
            failed.append(f"run {number}: " + "; ".join(problems))
        else:
            shutil.rmtree(folder)
    results.record(f"two --fix at once, {options.runs // 3} times: fixed once, one copy kept",
                   failed[:10])
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
