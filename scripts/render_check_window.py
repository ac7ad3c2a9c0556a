#!/usr/bin/env python3
"""Renders launch-check.exe as a disc author sees it when a folder is dropped
onto it in Explorer: a console window of its own, which waits for Enter. Run
under an X server (xvfb-run); saves docs/launch-check-window.png."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "wine"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_run import Wine, build_locales, fresh_folder  # noqa: E402
from window_picture import save_window, unmanaged_windows  # noqa: E402

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
build = os.path.join(root, "build", "win32")
disc = fresh_folder(os.path.join(root, "build", "report", "Диск"))
picture = os.path.join(root, "docs", "launch-check-window.png")
subprocess.run(["cp", os.path.join(build, "launch.exe"), disc], check=True)
with open(os.path.join(disc, "autorun.inf"), "wb") as f:
    f.write(b"[autorun]\r\nopen=setup.exe /lang en\r\n")
with open(os.path.join(disc, "setup.exe"), "wb") as f:
    f.write(b"a program\n")

wine = Wine(os.path.join(build, "wine-prefix"), display=True)
# Wine reads its arguments in the locale's encoding: a Western one, in UTF-8.
locales = os.path.join(build, "locales")
build_locales(locales, ["en_US"])
wine.env.update(LANG="en_US.UTF-8", LOCPATH=locales)
with unmanaged_windows(wine):
    tool = "Z:" + os.path.join(build, "launch-check.exe").replace("/", "\\")
    subprocess.run(["wine", "start", tool, "Z:" + disc.replace("/", "\\")], env=wine.env,
                   check=True)
    if not save_window("launch-check", picture, settle=2):
        sys.exit("the window did not appear")
    print(f"Saved {os.path.relpath(picture, root)}")
