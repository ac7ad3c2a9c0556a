#!/usr/bin/python3
"""What python3-pefile, a reader of PE files that no one here wrote, sees in
a program: whether its checksum is right, its version strings, and the sizes
of its icon images. One JSON object a file named on the command line. Run by
Debian's own Python, where the package puts the module."""
import json
import re
import sys

import pefile

RT_ICON = 3


def joined(text):
    """pefile spells a character beyond U+FFFF as its two UTF-16 halves,
    escaped (\\ud83c\\udfb5): the character again."""
    return re.sub(r"\\u(d[89ab][0-9a-f]{2})\\u(d[c-f][0-9a-f]{2})",
                  lambda m: chr(0x10000 + ((int(m[1], 16) - 0xD800) << 10) +
                                int(m[2], 16) - 0xDC00), text)


def read(path):
    # The checksum of the file as it is: pefile computes it on what it would
    # write, which, once it has read the strings, is spelt in its own way.
    checksum_valid = pefile.PE(path, fast_load=True).verify_checksum()
    pe = pefile.PE(path)
    strings = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for block in info:
            for table in getattr(block, "StringTable", []):
                for key, value in table.entries.items():
                    strings[key.decode("utf-8")] = joined(value.decode("utf-8"))
    kinds = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
    icons = sum(len(kind.directory.entries) for kind in kinds if kind.id == RT_ICON)
    # The 32-pixel image's alpha at two points, (2, 16) and (16, 2), from the
    # top left: where a tall picture and a wide one leave it transparent.
    alpha = None
    for kind in kinds:
        if kind.id != RT_ICON:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                data = pe.get_data(entry.OffsetToData, entry.Size)
                if data[:4] == b"\x28\0\0\0" and int.from_bytes(data[4:8], "little") == 32:
                    at = lambda x, y: data[40 + (31 - y) * 128 + x * 4 + 3]  # noqa: E731
                    alpha = {"left": at(2, 16), "top": at(16, 2)}
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    product = "" if fixed is None else ".".join(
        str(n) for n in (fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF,
                         fixed.ProductVersionLS >> 16, fixed.ProductVersionLS & 0xFFFF))
    return {"checksum_valid": checksum_valid, "checksum": pe.OPTIONAL_HEADER.CheckSum,
            "strings": strings, "icon_images": icons, "product_numbers": product,
            "alpha_32": alpha}


if __name__ == "__main__":
    print(json.dumps({path: read(path) for path in sys.argv[1:]}, ensure_ascii=False))
