#!/usr/bin/env python3
"""The demo: lays out the sample disc, runs the real launch.exe on it under
Wine, and tells in plain words what happened. The build tree's demo.json
says where its programs are.

    demo.py [--build build/win32] [--work build/demo]"""
import argparse
import json
import os
import shutil
import sys

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(root, "tests", "wine"))
from wine_run import Wine, fresh_folder, wait_for_file, welcome_record_whole  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build", "win32"))
    parser.add_argument("--work", default=os.path.join(root, "build", "demo"))
    options = parser.parse_args()
    with open(os.path.join(options.build, "demo.json")) as f:
        built = json.load(f)
    launcher = built["launcher"]
    disc = fresh_folder(os.path.join(options.work, "disc"))
    logs = fresh_folder(os.path.join(options.work, "logs"))

    for name in os.listdir(built["sample_disc"]):
        shutil.copy(os.path.join(built["sample_disc"], name), disc)
    shutil.copy(launcher, disc)
    shutil.copy(built["welcome"], disc)

    print(f"Sample disc laid out in {os.path.relpath(disc)} (drive E: under Wine):")
    for name in sorted(os.listdir(disc)):
        print(f"  {name}")
    print("Its autorun.inf:")
    with open(os.path.join(disc, "autorun.inf"), encoding="latin-1") as f:
        for line in f.read().splitlines():
            print(f"  {line}")

    wine = Wine(built["wine_prefix"])
    print("\nPreparing a private Wine prefix (the first time takes a few seconds)...")
    wine.start()
    try:
        wine.map_drive("e", disc)
        print("Double-clicking E:\\launch.exe (running it under Wine)...\n")
        code, calls, _, _ = wine.run_traced(["E:\\launch.exe"], logs)
        shell = [c.args for c in calls if c.name == "shell32.ShellExecuteA"]
        boxes = [c.args for c in calls if c.name == "user32.MessageBoxA"]
        if shell:
            _, _, file, parameters, folder, _ = shell[0]
            print("The launcher read E:\\autorun.inf and asked the shell to open")
            print(f"  file:            {file}")
            print(f"  parameters:      {parameters}")
            print(f"  working folder:  {folder}")
            record = os.path.join(disc, "welcome.exe.txt")
            if wait_for_file(record, 0, welcome_record_whole):
                with open(record, encoding="utf-8") as f:
                    got = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
                print("welcome.exe started, and received")
                print(f"  command line:    {got.get('command_line')}")
                print(f"  current folder:  {got.get('current_folder')}")
            else:
                print("welcome.exe did not start.")
        elif boxes:
            print(f"The launcher showed its error message: {boxes[0][1]!r}")
        else:
            print("The launcher found no OPEN entry and launched nothing.")
        print(f"launch.exe ended with exit code {code}.")
    finally:
        wine.stop()

    print("\nlaunch.exe is ready to copy onto a disc or a stick, next to your autorun.inf:")
    print(f"  {launcher} ({os.path.getsize(launcher)} bytes)")
    version = built.get("version", "")
    print("\nFor the disc's author, the kit that checks, fixes and stamps a disc:")
    print(f"  {built.get('kit', 'launch-kit.exe')}: a window, on Windows; double-click it, and "
          "choose the disc's folder")
    print(f"  the kit's zip, with the guide: cmake --build --preset win32 --target package "
          f"(build/win32/launch-{version}-win32.zip)")
    print(f"  the check in a web page, on any system: cmake --workflow --preset web "
          f"(build/web/site/index.html, or build/web/launch-{version}-web.zip)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
