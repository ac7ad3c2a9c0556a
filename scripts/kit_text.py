#!/usr/bin/env python3
"""Writes a text of the kit as every Notepad shows it: CR LF line ends, and a
UTF-8 byte-order mark when it holds letters beyond ASCII.
  kit_text.py SOURCE OUTPUT"""
import sys


def main():
    source, output = sys.argv[1:3]
    with open(source, encoding="utf-8") as f:
        text = f.read().replace("\r\n", "\n")
    data = text.replace("\n", "\r\n").encode("utf-8")
    if not text.isascii():
        data = b"\xef\xbb\xbf" + data
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
