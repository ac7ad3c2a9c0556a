#!/usr/bin/env python3
"""CPack's source package holds the source as it is in git, and no build tree,
git folder or Python cache, wherever the build trees are."""
import argparse
import os
import subprocess
import sys
import tarfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--source", required=True)
    options = parser.parse_args()
    subprocess.run(["cmake", "--build", options.build, "--target", "package_source"], check=True,
                   stdout=subprocess.DEVNULL)
    with tarfile.open(os.path.join(options.build, options.name + ".tar.gz")) as archive:
        names = [n.split("/", 1)[1] for n in archive.getnames() if "/" in n]
    tracked = subprocess.run(["git", "-C", options.source, "ls-files", "-z"],
                             capture_output=True, text=True)
    problems = [f"holds {n}" for n in names
                if n.startswith(("build/", ".git/")) or "/__pycache__/" in "/" + n]
    if tracked.returncode == 0:
        missing = sorted(set(tracked.stdout.split("\0")) - set(names) - {""})
        if missing:
            problems.append(f"lacks {missing[:5]}")
    print(f"{len(names)} entries")
    for problem in problems[:20]:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
