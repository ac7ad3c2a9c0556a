#!/usr/bin/env python3
"""Makes a Wine tests' lane's private prefix once, before any of its tests
runs (the CTest fixtures wine_prefix_laneN): the prefix itself, its relay
trace settings and Wine's fonts; and, first of all (wine_locales, with
--locales alone), the locales that give Wine the code pages the tests run
in, which every lane shares."""
import argparse
import glob
import os
import shutil
import sys

from wine_run import build_locales, wine_with_locales

# Code pages 1252, 932 and 1251.
LOCALES = ["en_US", "ja_JP", "ru_RU"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix")
    parser.add_argument("--locales", required=True)
    options = parser.parse_args()
    if not options.prefix:
        build_locales(options.locales, LOCALES)
        print(f"Locales {', '.join(LOCALES)} ready in {options.locales}")
        return 0
    wine = wine_with_locales(options.prefix, LOCALES)
    wine.stop()
    # Wine's own fonts (Debian's fonts-wine), where Windows keeps its fonts:
    # the kit's window is drawn with them, its caption's buttons among them.
    fonts = os.path.join(options.prefix, "drive_c", "windows", "Fonts")
    for font in glob.glob("/usr/share/wine/fonts/*.ttf"):
        if os.path.isdir(fonts) and not os.path.exists(os.path.join(fonts, os.path.basename(font))):
            shutil.copy(font, fonts)
    print(f"Wine prefix ready in {options.prefix}, with the locales {', '.join(LOCALES)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
