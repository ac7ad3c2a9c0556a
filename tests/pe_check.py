#!/usr/bin/env python3
"""Reads the built launch.exe and checks what a stranger's Windows will see:
size, machine, subsystem, symbols stripped, and an import table that names only
DLLs that ship with every Windows."""
import struct
import sys

SIZE_BUDGET = 16 * 1024
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "shell32.dll", "msvcrt.dll", "ole32.dll"}
NEEDED_CALLS = {
    "kernel32.dll": {"GetModuleFileNameA", "CreateFileA", "ReadFile", "CloseHandle",
                     "GetLastError", "ExitProcess"},
    "shell32.dll": {"ShellExecuteA"},
    "user32.dll": {"MessageBoxA"},
}


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, sections, _, self.symbol_table, self.symbol_count, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        directories = opt + 96
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(struct.unpack_from("<I", data, opt + 92)[0])]
        self.sections = []
        for i in range(sections):
            at = opt + optional_size + 40 * i
            name = data[at:at + 8].rstrip(b"\0").decode("ascii", "replace")
            vsize, vaddr, rsize, raddr = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((name, vaddr, max(vsize, rsize), raddr))

    def offset(self, rva):
        for _, vaddr, size, raddr in self.sections:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raddr
        raise ValueError(f"address {rva:#x} is in no section")

    def c_string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        """{dll name (lower case): set of imported names}"""
        rva, _ = self.directories[1]
        found = {}
        at = self.offset(rva)
        while True:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", self.data, at)
            if name == 0:
                return found
            names = found.setdefault(self.c_string(name).lower(), set())
            entry = self.offset(lookup or thunks)
            while True:
                value = struct.unpack_from("<I", self.data, entry)[0]
                if value == 0:
                    break
                names.add(f"#{value & 0xFFFF}" if value & 0x80000000
                          else self.c_string(value + 2))
                entry += 4
            at += 20


def check(path):
    data = open(path, "rb").read()
    pe = PeFile(data)
    problems = []
    if len(data) > SIZE_BUDGET:
        problems.append(f"{len(data)} bytes, over the budget of {SIZE_BUDGET}")
    if pe.machine != 0x14C:
        problems.append(f"machine {pe.machine:#x}, not i386")
    if pe.magic != 0x10B:
        problems.append(f"optional header magic {pe.magic:#x}, not PE32")
    if pe.subsystem != 2:
        problems.append(f"subsystem {pe.subsystem}, not Windows GUI (2)")
    if pe.symbol_table or pe.symbol_count:
        problems.append("not stripped: it carries a symbol table")
    imports = pe.imports()
    for dll in sorted(set(imports) - SYSTEM_DLLS):
        problems.append(f"imports {dll}, which not every Windows has")
    for dll, calls in NEEDED_CALLS.items():
        missing = calls - imports.get(dll, set())
        if missing:
            problems.append(f"does not import {', '.join(sorted(missing))} from {dll}")
    print(f"{path}: {len(data)} bytes; imports " +
          "; ".join(f"{dll}: {' '.join(sorted(names))}" for dll, names in sorted(imports.items())))
    return problems


def main():
    problems = check(sys.argv[1])
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
