#!/usr/bin/env python3
"""Writes stamp_fuzz's seed corpus (fuzz/stamp_corpus/): the launcher's own
version information, the same with a string stored as bytes and with a
value that runs past its block (the two that once broke stamped files), and
.ico files of a bitmap, of two sizes and of a PNG."""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
from pe_check import RT_VERSION, PeFile  # noqa: E402

OUT = os.path.join(HERE, "stamp_corpus")
VERSION, ICON = b"\0", b"\1"


def bitmap(size):
    pixels = b"\x80\x40\x20\xff" * (size * size)
    mask = b"\0" * (((size + 31) // 32 * 4) * size)
    return struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask),
                       0, 0, 0, 0) + pixels + mask


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + b"\x20\x60\xc0\xff" * size for _ in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def icon(images):
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        head += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return head + b"".join(image for _, image in images)


def main():
    launcher = PeFile(open(os.path.join(HERE, "..", "tests", "data", "launch.exe"), "rb").read())
    version = launcher.resources()[(RT_VERSION, 1)]
    # CompanyName's block: its type word (1, text) made 0, bytes.
    company = version.index("CompanyName".encode("utf-16-le"))
    as_bytes = bytearray(version)
    struct.pack_into("<H", as_bytes, company - 2, 0)
    # ProductName's value said to be longer than its block holds.
    product = version.index("ProductName".encode("utf-16-le"))
    cut = bytearray(version)
    struct.pack_into("<H", cut, product - 4, 200)
    seeds = {
        "version-launcher": VERSION + version,
        "version-string-as-bytes": VERSION + bytes(as_bytes),
        "version-value-past-its-block": VERSION + bytes(cut),
        "icon-bitmap": ICON + icon([(16, bitmap(16))]),
        "icon-two-sizes": ICON + icon([(16, bitmap(16)), (32, bitmap(32))]),
        "icon-png": ICON + icon([(64, png(64))]),
    }
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
