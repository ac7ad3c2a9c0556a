#!/usr/bin/env python3
"""Renders launch.exe's fatal report as Wine draws it: run under an X server
(xvfb-run), in a folder without autorun.inf; saves docs/runtime-error.png."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "wine"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_run import Wine, fresh_folder  # noqa: E402
from window_picture import save_window, unmanaged_windows  # noqa: E402

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
build = os.path.join(root, "build", "win32")
disc = fresh_folder(os.path.join(root, "build", "report", "disc"))
logs = fresh_folder(os.path.join(root, "build", "report", "logs"))
picture = os.path.join(root, "docs", "runtime-error.png")
subprocess.run(["cp", os.path.join(build, "launch.exe"), disc], check=True)

wine = Wine(os.path.join(build, "wine-prefix"), display=True)
with unmanaged_windows(wine):
    wine.map_drive("e", disc)
    wine.spawn(["E:\\launch.exe"], logs, "launch")
    if not save_window('"Error"', picture, settle=1):
        sys.exit("the message box did not appear")
    print(f"Saved {os.path.relpath(picture, root)}")
