#!/usr/bin/env python3
"""The guide as an author follows it: the kit installed as if unzipped, a disc
laid out as part 1 says (the launcher, the sample autorun.inf, setup.exe) on
drive E:, and every command line of GUIDE.txt (those indented by four
spaces exactly, a line ending in " ^" going on in the next) run as written, in
order, by cmd in the kit's folder, under Wine: each must end with exit code
0. (Wine's certutil prints no sum, so only that it runs is judged.)"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from case_results import CaseResults  # noqa: E402
from icon_build_check import write_icon  # noqa: E402
from wine_run import Wine, fresh_folder  # noqa: E402


def guide_commands(text):
    """The command lines of the guide, continuation lines joined."""
    commands, pending = [], None
    for line in text.splitlines():
        piece = line.strip()
        if pending is not None and line.startswith("    ") and piece:
            commands[-1] += " " + piece
        elif line.startswith("    ") and line[4] != " ":
            commands.append(piece)
        else:
            pending = None
            continue
        pending = piece if piece.endswith("^") else None
        if pending is not None:
            commands[-1] = commands[-1][:-1].rstrip()
    return commands


def main():
    parser = argparse.ArgumentParser()
    for option in ("build", "prefix", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = fresh_folder(os.path.abspath(options.work))
    kit = os.path.join(work, "kit")
    subprocess.run(["cmake", "--install", options.build, "--prefix", kit], check=True,
                   stdout=subprocess.DEVNULL)
    write_icon(os.path.join(kit, "disc.ico"))
    disc = fresh_folder(os.path.join(work, "disc"))
    for name in ("launch.exe", "autorun.inf"):
        shutil.copy(os.path.join(kit, name), disc)
    with open(os.path.join(disc, "setup.exe"), "wb") as f:
        f.write(b"a program\n")

    with open(os.path.join(kit, "GUIDE.txt"), encoding="utf-8-sig") as f:
        commands = guide_commands(f.read())
    results = CaseResults()
    wine = Wine(options.prefix)
    wine.start()
    wine.map_drive("e", disc)
    try:
        if not commands:
            results.record("the guide's command lines", ["none found"])
        for command in commands:
            batch = os.path.join(kit, "typed.bat")
            with open(batch, "w", encoding="utf-8", newline="\r\n") as f:
                f.write(f"@{command}\n@exit /b %errorlevel%\n")
            with tempfile.TemporaryFile() as out:
                code = subprocess.run(["wine", "cmd", "/c", "typed.bat"], cwd=kit, env=wine.env,
                                      stdout=out, stderr=subprocess.STDOUT,
                                      stdin=subprocess.DEVNULL, timeout=60).returncode
                out.seek(0)
                said = out.read().decode("utf-8", "replace")
            os.remove(batch)
            results.record(command, [] if code == 0 else [f"exit code {code}: {said[-400:]!r}"])
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
