#!/usr/bin/env python3
"""Writes src/platform/host/host_upper_case.inc: the capital of every letter
of the Basic Multilingual Plane that has one, as Windows makes letters
capital in file names and LCMapStringW(LCMAP_UPPERCASE): the simple mapping
of the Unicode Character Database, only where the capital's small letter is
the letter itself (so that U+00B5 MICRO SIGN, U+0131 DOTLESS I or a final
sigma keep their case). The Wine test code_pages_agree_with_windows holds
the host to Windows' own reading.

    scripts/make_upper_case_table.py [OUTPUT]"""
import os
import sys
import unicodedata


def simple_upper(code):
    letter = chr(code)
    upper = letter.upper()
    if len(upper) != 1:  # a full mapping: the simple one is the title case, if any
        title = letter.title()
        upper = title if len(title) == 1 else letter
    return ord(upper)


def simple_lower(code):
    lower = chr(code).lower()
    return ord(lower) if len(lower) == 1 else code


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        root, "src", "platform", "host", "host_upper_case.inc")
    pairs = []
    for code in range(0x10000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        upper = simple_upper(code)
        if upper != code and upper < 0x10000 and simple_lower(upper) == code:
            pairs.append((code, upper))
    with open(output, "w") as f:
        f.write(f"// Written by scripts/make_upper_case_table.py from the Unicode Character\n"
                f"// Database {unicodedata.unidata_version}: each letter and its capital, "
                f"{len(pairs)} pairs, in order.\n")
        for i in range(0, len(pairs), 5):
            f.write(" ".join(f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in pairs[i:i + 5]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
