#!/usr/bin/env python3
"""Makes the Wine tests' private prefix once, before any of them runs (the
CTest fixture wine_prefix): the prefix itself, its relay trace settings, the
locales that give Wine the code pages the tests run in, and Wine's fonts."""
import argparse
import glob
import os
import shutil
import sys

from wine_run import wine_with_locales

# Code pages 1252, 932 and 1251.
LOCALES = ["en_US", "ja_JP", "ru_RU"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    options = parser.parse_args()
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
