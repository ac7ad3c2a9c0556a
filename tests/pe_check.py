#!/usr/bin/env python3
"""Reads the built launch.exe and checks what a stranger's Windows will see:
size, machine, subsystem, symbols stripped, an import table that names only
DLLs that ship with every Windows, the application manifest and the version
information, and the icon when the build was given one."""
import argparse
import struct
import sys
import xml.etree.ElementTree as ElementTree

# The launcher's size budget, unless --most-bytes (CMake's LAUNCH_MOST_BYTES) says.
SIZE_BUDGET = 16 * 1024
# Every Windows has these; the launcher imports nothing else, no C runtime either.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "shell32.dll", "ole32.dll"}
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SUPPORTED_OS = {  # Vista, 7, 8, 8.1, 10 and 11
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}
NEEDED_CALLS = {
    # The own path in UTF-16, and its folder spelt exactly in the ANSI code page.
    "kernel32.dll": {"GetModuleFileNameW", "WideCharToMultiByte", "GetShortPathNameW",
                     "CreateFileA", "ReadFile", "CloseHandle", "GetLastError", "ExitProcess"},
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


    def resources(self):
        """{(type, id): data} of the resource tree, first language of each."""
        rva, size = self.directories[2]
        if not size:
            return {}
        base = self.offset(rva)

        def entries(at):
            named, numbered = struct.unpack_from("<HH", self.data, at + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                yield key, target

        found = {}
        for kind, names in entries(base):
            for name, languages in entries(base + (names & 0x7FFFFFFF)):
                _, leaf = next(entries(base + (languages & 0x7FFFFFFF)))
                data_rva, data_size = struct.unpack_from("<II", self.data, base + leaf)
                at = self.offset(data_rva)
                found[(kind, name)] = self.data[at:at + data_size]
        return found


def version_strings(block):
    """The StringFileInfo values of a VS_VERSIONINFO resource."""
    strings = {}

    def walk(at, end):
        while at + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", block, at)
            if length == 0:
                return
            key_end = block.index(b"\0\0", at + 6)
            while (key_end - at - 6) % 2:
                key_end = block.index(b"\0\0", key_end + 1)
            key = block[at + 6:key_end].decode("utf-16-le")
            value_at = (key_end + 2 + 3) & ~3
            value_size = value_length * 2 if kind == 1 else value_length
            if kind == 1 and value_length:
                strings[key] = block[value_at:value_at + value_size].decode(
                    "utf-16-le").rstrip("\0")
            children = (value_at + value_size + 3) & ~3
            walk(children, at + length)
            at = (at + length + 3) & ~3

    walk(0, len(block))
    return strings


def icon_images(path):
    """The images of an .ico file, in file order."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        images.append(data[offset:offset + size])
    return images


MANIFEST_NS = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
               "c": "urn:schemas-microsoft-com:compatibility.v1",
               "ws05": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
               "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
MANIFEST_SETTINGS = "v3:application/v3:windowsSettings/"


def manifest_habits(text, problems):
    """The manifest read, with what every program of the kit asks of it
    checked: to run asInvoker, on Windows Vista to 11. Returns its root."""
    root = ElementTree.fromstring(text)
    level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/"
                      "v3:requestedExecutionLevel", MANIFEST_NS)
    if level is None or level.get("level") != "asInvoker":
        problems.append("the manifest does not ask to run asInvoker")
    found = {e.get("Id") for e in root.findall("c:compatibility/c:application/c:supportedOS",
                                               MANIFEST_NS)}
    if found != SUPPORTED_OS:
        problems.append(f"the manifest's supportedOS entries are {sorted(found)}")
    return root


def check_manifest(text, problems):
    root = manifest_habits(text, problems)
    for tag in ("ws05:dpiAware", "ws16:longPathAware"):
        element = root.find(MANIFEST_SETTINGS + tag, MANIFEST_NS)
        if element is None or element.text.strip().lower() != "true":
            problems.append(f"the manifest does not set {tag.split(':')[1]}")


def fixed_version(block):
    """FILEVERSION and PRODUCTVERSION of a VS_VERSIONINFO resource, as "a.b.c.d"."""
    at = block.index(struct.pack("<I", 0xFEEF04BD))
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", block, at + 8)
    spell = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"  # noqa: E731
    return spell(file_ms, file_ls), spell(product_ms, product_ls)


def check(path, version, expect_icon, expected_strings=(), file_version=None,
          most_bytes=SIZE_BUDGET):
    data = open(path, "rb").read()
    pe = PeFile(data)
    problems = []
    resources = pe.resources()
    manifest = resources.get((RT_MANIFEST, 1))
    if manifest is None:
        problems.append("no application manifest (RT_MANIFEST 1)")
    else:
        check_manifest(manifest, problems)
    version_info = resources.get((RT_VERSION, 1))
    if version_info is None:
        problems.append("no version information")
    else:
        strings = version_strings(version_info)
        for key in ("FileDescription", "ProductName", "CompanyName", "LegalCopyright"):
            if key not in strings:
                problems.append(f"the version information lacks {key}")
        for key, value in expected_strings:
            if strings.get(key) != value:
                problems.append(f"{key} is {strings.get(key)!r}, not {value!r}")
        wanted = file_version or ".".join((version.split(".") + ["0"] * 4)[:4])
        for name, got in zip(("FILEVERSION", "PRODUCTVERSION"), fixed_version(version_info)):
            if got != wanted:
                problems.append(f"{name} is {got}, not {wanted}")
        for key in ("FileVersion", "ProductVersion"):
            if strings.get(key) != version:
                problems.append(f"{key} is {strings.get(key)!r}, not {version!r}")
        print("version information: " + "; ".join(f"{k}={v}" for k, v in sorted(strings.items())))
    icons = [key for key in resources if key[0] == RT_GROUP_ICON]
    if expect_icon and not icons:
        problems.append("the author's icon is not in the file")
    if expect_icon and icons:
        images = [data for (kind, _), data in sorted(resources.items()) if kind == RT_ICON]
        if images != icon_images(expect_icon):
            problems.append(f"the icon's images differ from those of {expect_icon}")
    if not expect_icon and icons:
        problems.append("carries an icon that the build was not given")
    if not expect_icon and len(data) > most_bytes:
        problems.append(f"{len(data)} bytes, over the budget of {most_bytes}")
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
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--version", required=True, help="the project version it must carry")
    parser.add_argument("--expect-icon", metavar="ICO",
                        help="built with this icon (the size budget then does not hold)")
    parser.add_argument("--string", action="append", default=[], metavar="KEY=VALUE",
                        help="a value its version information must carry")
    parser.add_argument("--most-bytes", type=int, default=SIZE_BUDGET,
                        help="the size it must not pass")
    parser.add_argument("--file-version", metavar="A.B.C.D",
                        help="its FILEVERSION (default: --version, padded with zeros)")
    options = parser.parse_args()
    strings = [tuple(pair.split("=", 1)) for pair in options.string]
    problems = check(options.exe, options.version, options.expect_icon, strings,
                     options.file_version, options.most_bytes)
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
