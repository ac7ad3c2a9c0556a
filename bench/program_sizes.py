#!/usr/bin/env python3
"""The sizes of the Windows programs as built (build/win32, or --build), each
against its budget, with the bytes of its sections: what a stranger's machine
receives. --markdown prints the table that docs/performance.md holds; given
--before (another build tree), each program's size there too."""
import argparse
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests"))
from kit_programs import budgets  # noqa: E402

PROGRAMS = budgets()


def sections(path):
    """{section name: bytes in the file} from the mingw objdump's headers."""
    out = subprocess.run(["i686-w64-mingw32-objdump", "-h", path], capture_output=True,
                         text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 7 and parts[0].isdigit():
            found[parts[1]] = int(parts[2], 16)
    return found


def rows(build, before=None):
    """(program, bytes, budget, bytes before or None, sections) for each program built."""
    table = []
    for name, budget in PROGRAMS:
        path = os.path.join(build, name)
        if not os.path.exists(path):
            continue
        earlier = os.path.join(before, name) if before else None
        table.append((name, os.path.getsize(path), budget,
                      os.path.getsize(earlier) if earlier and os.path.exists(earlier) else None,
                      sections(path)))
    return table


def markdown(table):
    lines = ["| program | bytes | budget | within | " +
             ("before | " if any(r[3] for r in table) else "") + "code | unwind tables | the rest |",
             "| --- | --- | --- | --- | " + ("--- | " if any(r[3] for r in table) else "") +
             "--- | --- | --- |"]
    for name, size, budget, earlier, parts in table:
        code = parts.get(".text", 0)
        # objdump cuts a section's name to 8 characters: .eh_fram.
        unwind = sum(v for k, v in parts.items() if k.startswith(".eh_fram"))
        rest = size - code - unwind
        lines.append(f"| {name} | {size:,} | {budget:,} | {'yes' if size <= budget else 'NO'} | " +
                     (f"{earlier:,} | " if any(r[3] for r in table) else "") +
                     f"{code:,} | {unwind:,} | {rest:,} |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "win32"))
    parser.add_argument("--before", help="another build tree, to compare with")
    parser.add_argument("--markdown", action="store_true")
    options = parser.parse_args()
    table = rows(options.build, options.before)
    if not table:
        print(f"no programs built in {options.build}", file=sys.stderr)
        return 1
    if options.markdown:
        print(markdown(table))
        return 0
    for name, size, budget, earlier, parts in table:
        print(f"{name:18} {size:>10,} bytes of {budget:>8,}" +
              (f" (before: {earlier:,})" if earlier else "") + "  " +
              ", ".join(f"{k} {v:,}" for k, v in parts.items()))
    return 0 if all(size <= budget for _, size, budget, _, _ in table) else 1


if __name__ == "__main__":
    sys.exit(main())
