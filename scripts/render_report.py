#!/usr/bin/env python3
"""Renders launch.exe's fatal report as Wine draws it: run under an X server
(xvfb-run), in a folder without autorun.inf; saves docs/runtime-error.png."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "wine"))
from wine_run import Wine, fresh_folder  # noqa: E402

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
build = os.path.join(root, "build", "win32")
disc = fresh_folder(os.path.join(root, "build", "report", "disc"))
logs = fresh_folder(os.path.join(root, "build", "report", "logs"))
picture = os.path.join(root, "docs", "runtime-error.png")
subprocess.run(["cp", os.path.join(build, "launch.exe"), disc], check=True)

wine = Wine(os.path.join(build, "wine-prefix"), display=True)
wine.start()
try:
    # No window manager runs: Wine draws the frame and caption itself.
    wine.set_registry(r"HKCU\Software\Wine\X11 Driver", "Managed", "N")
    wine.map_drive("e", disc)
    launcher = wine.spawn(["E:\\launch.exe"], logs, "launch")
    window = None
    deadline = time.monotonic() + 30
    while window is None and time.monotonic() < deadline:
        found = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True)
        for line in found.stdout.splitlines():
            if '"Error"' in line:
                window = line.split()[0]
        time.sleep(0.3)
    if window is None:
        sys.exit("the message box did not appear")
    time.sleep(1)  # let it finish drawing
    subprocess.run(["import", "-window", window, picture], check=True)
    print(f"Saved {os.path.relpath(picture, root)}")
finally:
    wine.set_registry(r"HKCU\Software\Wine\X11 Driver", "Managed", "Y")
    wine.stop()
