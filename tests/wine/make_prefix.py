#!/usr/bin/env python3
"""Makes the Wine tests' private prefix once, before any of them runs (the
CTest fixture wine_prefix): the prefix itself, its relay trace settings, and
the locales that give Wine the code pages the tests run in."""
import argparse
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
    print(f"Wine prefix ready in {options.prefix}, with the locales {', '.join(LOCALES)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
