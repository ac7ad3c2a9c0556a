#!/usr/bin/env python3
"""The same source gives the same bytes: builds the win32 kit a second time,
in a build tree at another path and at another time, and compares its
programs and its release zip with those of the first tree; neither may hold
the path of a build tree or of the source."""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys

import kit_programs

FILES = kit_programs.PROGRAMS


def build(source, tree, package, log):
    subprocess.run(["cmake", "--preset", "win32", "-B", tree], cwd=source, check=True,
                   stdout=log, stderr=subprocess.STDOUT)
    subprocess.run(["cmake", "--build", tree, "--target", "package"], check=True, stdout=log,
                   stderr=subprocess.STDOUT)
    return [os.path.join(tree, name) for name in FILES] + [os.path.join(tree, package)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True, help="the first build tree")
    parser.add_argument("--package", required=True, help="the zip's file name")
    options = parser.parse_args()
    other = os.path.join(options.build, "reproducible", "another", "path")
    shutil.rmtree(os.path.join(options.build, "reproducible"), ignore_errors=True)
    os.makedirs(other)
    with open(os.path.join(options.build, "reproducible", "build.log"), "w") as log:
        first = build(options.source, options.build, options.package, log)
        second = build(options.source, other, options.package, log)
    problems = []
    paths = {os.path.abspath(p).encode() for p in (options.build, other, options.source)}
    for a, b in zip(first, second):
        one, two = open(a, "rb").read(), open(b, "rb").read()
        name = os.path.basename(a)
        print(f"{name}: {hashlib.sha256(one).hexdigest()} and {hashlib.sha256(two).hexdigest()}")
        if one != two:
            problems.append(f"{name} differs between the two build trees")
        for path in paths:
            if path in one or path in two:
                problems.append(f"{name} holds the path {path.decode()}")
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
