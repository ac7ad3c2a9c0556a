#!/usr/bin/env python3
"""Writes check_fuzz's seed corpus (fuzz/check_corpus/) from launch-check's
example folders, with the two inputs that once ended launch-check in an
abort: a key of exactly 1024 bytes before its "=", and a file to open that
ends just after a UTF-16 InternalName and its NUL; and files whose fixes
move, add and cut lines."""
import base64
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "tests", "launch_check", "cases")
OUT = os.path.join(HERE, "check_corpus")


def encode(settings, target=b"", launcher=b"launch.exe", codepage_index=0):
    return (bytes([codepage_index, len(launcher)]) + launcher + struct.pack("<H", len(settings)) +
            settings + target)


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "key-of-1024-bytes": encode(b"[autorun]\nOPEN" + b" " * 1020 + b"=\n"),
        # What would paint a terminal: C1 controls of code page 1252 (0x9B is
        # CSI, 0x9D OSC, 0x9C ST), ESC sequences, and in UTF-8 (65001) U+009B
        # and U+202E; a launcher's name with an escape in it.
        "hostile-1252": encode(b"[autorun]\r\nopen=evil.exe \x9d0;x\x9c\x1b[2J\x9b31m\r\n"
                               b"open=setup.exe\x1b]0;t\x07\r\n"),
        "hostile-65001": encode("[autorun]\r\nopen=\u202eexe.lmth \u009b2J\r\n".encode(),
                                codepage_index=14),
        "hostile-launcher": encode(b"[autorun]\r\nopen=setup.exe\r\n",
                                   launcher=b"launch\x1b[31m\x7f.exe"),
        # Fixes to write: a move under the header, a header before, a comment
        # cut, a look-alike whose fix would bring a spaced key to light.
        "fix-move": encode(b"open=setup.exe\r\n[autorun]\r\nicon=setup.exe\r\n"),
        "fix-header-before": encode(b"open=setup.exe /q\nopen=other.exe\n"),
        "fix-comment": encode(b"[AutoRun]\r\nopen=setup.exe ; the installer\r\n"),
        "fix-brings-a-trap": encode(b"[ autorun ]\r\nOPEN = setup.exe\r\n[autorun]\r\n"
                                    b"open=d:\\setup.exe\r\n"),
        "target-ends-after-its-name": encode(
            b"[autorun]\r\nopen=setup.exe\r\n",
            base64.b64decode("TVpJAG4AdABlAHIAbgBhAGwATgBhAG0AZQAAAA==")),
    }
    for name in sorted(os.listdir(CASES)):
        path = os.path.join(CASES, name, "autorun.inf")
        if os.path.isfile(path):
            with open(path, "rb") as f:
                settings = f.read()[:4000]
            seeds["case-" + name] = encode(settings, codepage_index=1 if "932" in name else 0)
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print(f"{len(seeds)} seeds written to {OUT}")


if __name__ == "__main__":
    main()
