#!/usr/bin/env python3
"""launch-check must say what launch.exe does: for every example folder, the
folder with launch.exe in it is checked by launch-check, and launch.exe itself
is run there under Wine; the shell launch, the message box and the exit code
must be the ones that launch-check reported."""
import argparse
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from case_results import CaseResults  # noqa: E402
from launch_check.check_cases import launcher_name as name_of_launcher, lay_out_disc  # noqa: E402
from wine_run import Wine, fresh_folder  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    for option in ("check", "launcher", "cases", "prefix", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    wine = Wine(options.prefix)
    wine.start()
    results = CaseResults()
    try:
        for name in sorted(os.listdir(options.cases)):
            source = os.path.join(options.cases, name)
            with open(os.path.join(source, "expected.json")) as f:
                expected = json.load(f)
            args = expected.get("args", [])
            launcher_name = name_of_launcher(expected)
            copies = expected.get("launcher_copies", [])
            if expected.get("no_launcher") and copies:  # what a copy placed there does
                launcher_name = copies[0]
            logs = fresh_folder(os.path.join(options.work, name))
            disc = os.path.join(logs, "disc")
            # The launcher as built, in its place and at each of its copies.
            lay_out_disc(source, disc, expected, options.launcher)

            if options.check.endswith(".exe"):  # the Windows build, under the same Wine
                command = ["wine", options.check, "Z:" + os.path.abspath(disc).replace("/", "\\")]
            else:
                command = [options.check, disc]
            # Output to a file, not a pipe: what Wine starts would hold a pipe open.
            said_path = os.path.join(logs, "launch-check.json")
            with open(said_path, "wb") as out:
                subprocess.run(command + args + ["--json"], stdout=out, stderr=subprocess.DEVNULL,
                               env=wine.env, timeout=60)
            with open(said_path, encoding="utf-8") as f:
                said = json.load(f)
            if not os.path.exists(os.path.join(disc, launcher_name)):
                # None there: what the launcher would do, placed there.
                shutil.copy(options.launcher, os.path.join(disc, launcher_name))
            wine.map_drive("e", disc)
            code, calls, everything, running = wine.run_traced(["E:\\" + launcher_name], logs)
            shell = [c.args[2:5] for c in everything if c.function == "ShellExecuteA"]
            if expected.get("launcher_copies"):
                # The chain goes on in the copies, until their guard stops it.
                shell = shell[:1]
            boxes = [c.args[1] for c in calls if c.function == "MessageBoxA"]

            problems = [f"still running after the launcher ended: {running}"] if running else []
            if said["outcome"] == "launch":
                launch = said["launch"]
                # The trace shows bytes; launch-check, the text its code page reads in them.
                codec = "cp%d" % said["codepage"]

                def as_bytes(text):
                    # Windows reads a byte its code page has no letter for as the
                    # C1 control of that number, which Python's codecs lack.
                    return "".join(c if "\x80" <= c <= "\x9f" and c.encode(codec, "ignore") == b""
                                   else c.encode(codec).decode("latin-1") for c in text)
                wanted = [["E:\\" + as_bytes(launch["file"]), as_bytes(launch["parameters"]),
                           "E:\\"]]
                if shell != wanted:
                    problems.append(f"launch-check says {wanted}, launch.exe asked the shell {shell}")
            elif shell:
                problems.append(f"launch-check says {said['outcome']}, launch.exe launched {shell}")
            wanted_boxes = [said["report"]["text"]] if said["outcome"] == "report" else []
            if boxes != wanted_boxes:
                problems.append(f"message boxes {boxes}, launch-check says {wanted_boxes}")
            wanted_code = said["report"]["exit_code"] if said["outcome"] == "report" else 0
            if code != wanted_code:
                problems.append(f"launch.exe ended with {code}, launch-check says {wanted_code}")
            if running:
                wine.restart()  # what the shell started does not run on into the next case
            results.record(name, problems, f"logs in {logs}" if problems else said["outcome"])
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
