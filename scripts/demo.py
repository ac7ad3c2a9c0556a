#!/usr/bin/env python3
"""The demo: lays out the sample disc, runs the real launch.exe on it under
Wine, and tells in plain words what happened."""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "wine"))
from wine_run import Wine, fresh_folder, wait_for_file  # noqa: E402

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
build = os.path.join(root, "build", "win32")
launcher = os.path.join(build, "launch.exe")
disc = fresh_folder(os.path.join(root, "build", "demo", "disc"))
logs = fresh_folder(os.path.join(root, "build", "demo", "logs"))

for name in os.listdir(os.path.join(root, "examples", "sample-disc")):
    shutil.copy(os.path.join(root, "examples", "sample-disc", name), disc)
shutil.copy(launcher, disc)
shutil.copy(os.path.join(build, "welcome.exe"), disc)

print(f"Sample disc laid out in {os.path.relpath(disc, root)} (drive E: under Wine):")
for name in sorted(os.listdir(disc)):
    print(f"  {name}")
print("Its autorun.inf:")
with open(os.path.join(disc, "autorun.inf"), encoding="latin-1") as f:
    for line in f.read().splitlines():
        print(f"  {line}")

wine = Wine(os.path.join(build, "wine-prefix"))
print("\nPreparing a private Wine prefix (the first time takes a few seconds)...")
wine.start()
try:
    wine.map_drive("e", disc)
    print("Double-clicking E:\\launch.exe (running it under Wine)...\n")
    code, calls, _ = wine.run_traced(["E:\\launch.exe"], logs)
    shell = [c.args for c in calls if c.name == "shell32.ShellExecuteA"]
    boxes = [c.args for c in calls if c.name == "user32.MessageBoxA"]
    if shell:
        _, _, file, parameters, folder, _ = shell[0]
        print("The launcher read E:\\autorun.inf and asked the shell to open")
        print(f"  file:            {file}")
        print(f"  parameters:      {parameters}")
        print(f"  working folder:  {folder}")
        record = os.path.join(disc, "welcome.exe.txt")
        if wait_for_file(record, 15):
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

print(f"\nlaunch.exe is ready to copy onto a disc or a stick, next to your autorun.inf:")
print(f"  {launcher} ({os.path.getsize(launcher)} bytes)")
