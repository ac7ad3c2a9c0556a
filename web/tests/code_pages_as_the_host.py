#!/usr/bin/env python3
"""The page's reading of every code page, and its capitals, against the
host's (which the Wine suite holds to Windows' own): the same dump, made by
code_page_dump built for the page (run under Node) and for the host. And,
through emscripten's own iconv (musl's, which lacks some code pages), each
code page read as a code page (its ASCII as ASCII) or not known at all."""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
from case_results import CaseResults  # noqa: E402

CODE_PAGES = ["874", "932", "936", "949", "950"] + [str(n) for n in range(1250, 1259)] + [
    "65001", "upper"]


def main():
    parser = argparse.ArgumentParser()
    for option in ("node", "web-dump", "host-dump", "iconv-dump", "rows", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    os.makedirs(options.work, exist_ok=True)
    results = CaseResults()
    for page in CODE_PAGES:
        web = os.path.join(options.work, f"web-{page}.txt")
        host = os.path.join(options.work, f"host-{page}.txt")
        problems = []
        for command in ([options.node, "--no-experimental-fetch", options.web_dump, page, web],
                        [options.host_dump, page, host]):
            # The double-byte code pages' rows, carried apart, where the page's are.
            run = subprocess.run(command, capture_output=True, timeout=300,
                                 env=dict(os.environ, LAUNCH_CODE_PAGE_ROWS=options.rows))
            if run.returncode != 0:
                problems.append(f"{os.path.basename(command[-3])} exit {run.returncode}: "
                                f"{run.stderr[-300:]!r}")
        if not problems:
            ours, theirs = open(web).read().splitlines(), open(host).read().splitlines()
            differ = [(a, b) for a, b in zip(ours, theirs) if a != b]
            if len(ours) != len(theirs) or differ:
                problems.append(f"{len(differ)} lines differ (of {len(theirs)}), first: "
                                f"{differ[:3]}")
        results.record(f"code page {page}: the page reads it as the host", problems)
    unknown = []
    for page in CODE_PAGES[:-2]:
        dump = os.path.join(options.work, f"iconv-{page}.txt")
        run = subprocess.run([options.node, "--no-experimental-fetch", options.iconv_dump, page,
                              dump], capture_output=True, timeout=300)
        lines = open(dump).read().splitlines() if run.returncode == 0 else []
        failing = [line for line in lines if line.endswith(": fails 87")]
        problems = [] if lines else [f"exit {run.returncode}: {run.stderr[-300:]!r}"]
        if failing and len(failing) != len(lines):
            problems.append(f"{len(failing)} of {len(lines)} refused: neither known nor unknown")
        elif lines and not failing:
            ascii_wrong = [line for line in lines[0x20:0x7f]
                           if line.split(": ")[1] != "00" + line.split(":")[0]]
            if ascii_wrong:
                problems.append(f"read, but ASCII is not ASCII: {ascii_wrong[:3]}")
        if failing:
            unknown.append(page)
        results.record(f"code page {page} through musl's iconv: a code page, or none", problems)
    print(f"not known through musl's iconv: {', '.join(unknown) or 'none'}")
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
