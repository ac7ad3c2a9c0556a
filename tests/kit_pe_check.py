#!/usr/bin/env python3
"""Reads the built launch-kit.exe and checks what a stranger's Windows will
see: a 32-bit program for the Windows GUI (no console), symbols stripped,
an import table that names only DLLs every Windows has, and a manifest with
the launcher's habits (asInvoker, DPI aware per monitor, common controls 6,
Windows Vista to 11); its version information names it launch-kit, so that
no tool takes it for a launcher. Prints its size."""
import argparse
import os
import sys

from pe_check import (MANIFEST_NS, MANIFEST_SETTINGS, RT_MANIFEST, RT_VERSION, PeFile,
                      manifest_habits, version_strings)

# DLLs of every Windows since Vista: the C runtime of Windows itself among them.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll",
               "comctl32.dll", "comdlg32.dll", "imagehlp.dll", "msvcrt.dll", "advapi32.dll"}
IMAGE_FILE_MACHINE_I386, SUBSYSTEM_WINDOWS_GUI = 0x14C, 2


def manifest_problems(text):
    problems = []
    root = manifest_habits(text, problems)
    aware = root.find(MANIFEST_SETTINGS + "ws05:dpiAware", MANIFEST_NS)
    if aware is None or aware.text.strip().lower() not in ("true", "true/pm"):
        problems.append("the manifest does not make it DPI aware")
    awareness = root.find(MANIFEST_SETTINGS + "ws16:dpiAwareness", MANIFEST_NS)
    if awareness is None or "permonitorv2" not in awareness.text.replace(" ", "").lower():
        problems.append("the manifest does not make it DPI aware per monitor (v2)")
    controls = [e for e in root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0":
        problems.append("the manifest does not ask for the common controls 6")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kit")
    parser.add_argument("--version", required=True)
    options = parser.parse_args()
    data = open(options.kit, "rb").read()
    pe = PeFile(data)
    problems = []
    if pe.machine != IMAGE_FILE_MACHINE_I386 or pe.magic != 0x10B:
        problems.append(f"machine {pe.machine:#x}, magic {pe.magic:#x}: not a 32-bit program")
    if pe.subsystem != SUBSYSTEM_WINDOWS_GUI:
        problems.append(f"subsystem {pe.subsystem}: not the Windows GUI (a console would open)")
    if pe.symbol_table or pe.symbol_count:
        problems.append("symbols are not stripped")
    for dll in sorted(set(pe.imports()) - SYSTEM_DLLS):
        problems.append(f"imports {dll}, which not every Windows has")
    resources = pe.resources()
    manifest = resources.get((RT_MANIFEST, 1))
    problems += ["no application manifest"] if manifest is None else manifest_problems(manifest)
    strings = version_strings(resources.get((RT_VERSION, 1), b""))
    if strings.get("InternalName") != "launch-kit":
        problems.append(f"its InternalName is {strings.get('InternalName')!r}, not launch-kit")
    if strings.get("FileVersion") != options.version:
        problems.append(f"its FileVersion is {strings.get('FileVersion')!r}")
    print(f"{os.path.basename(options.kit)}: {len(data)} bytes; imports "
          f"{', '.join(sorted(pe.imports()))}")
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
