#!/usr/bin/env python3
"""Every example folder under tests/launch_check/cases through the page's
launch-check under Node, as the page's worker runs it (the folder read into
memory), against the host's launch-check on the same folder at the same
path: the report, the JSON and --fix, byte for byte, the exit code, and,
after --fix, the folder the host leaves against the one the page's run
leaves in memory, and the steps the page would give the author against
what the host changed."""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "tests")
sys.path.insert(0, TESTS)
from case_results import CaseResults  # noqa: E402
from launch_check.check_cases import lay_out_disc  # noqa: E402

RUNS = {"text": [], "json": ["--json"], "fix": ["--fix"]}


def tree_of(folder):
    """Each file's path and bytes, each folder's path: as run_in_node.js lists them."""
    found = []
    for top, folders, files in os.walk(folder):
        folders.sort()
        for name in sorted(folders + files):
            path = os.path.join(top, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            if os.path.isdir(path) and not os.path.islink(path):
                found.append((relative, None))
            elif os.path.isfile(path) and not os.path.islink(path):
                found.append((relative, open(path, "rb").read()))
    return sorted(found)


def steps_of(before, after):
    """What an author does by hand to make `before` into `after` (trees of
    tree_of), told from the bytes alone: renames (the same bytes under a new
    name), files made, changed and removed; the old file kept beside a
    changed one (autorun.inf.bak) is no step."""
    old = {p: b for p, b in before if b is not None}
    new = {p: b for p, b in after if b is not None}
    changed = sorted(p for p in new if p in old and new[p] != old[p])
    gone = [p for p in old if p not in new]
    made = [p for p in new if p not in old and new[p] not in (old[c] for c in changed)]
    renames = []
    for path in sorted(gone):
        match = next((m for m in sorted(made) if new[m] == old[path]), None)
        if match is not None:
            renames.append([path, match])
            gone.remove(path)
            made.remove(match)
    return {"renames": renames, "made": sorted(made), "changed": changed,
            "removed": sorted(gone)}


def main():
    parser = argparse.ArgumentParser()
    for option in ("module", "host-check", "cases", "work", "node", "launcher", "rows"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    # The host's launch-check with the page's launcher beside it, as the kit
    # holds one: both copy it into a folder that lacks one.
    os.makedirs(os.path.join(work, "host"))
    host_check = os.path.join(work, "host", "launch-check")
    shutil.copy(options.host_check, host_check)
    shutil.copy(options.launcher, os.path.join(work, "host", "launch.exe"))
    carried = [{"path": "/kit/launch.exe", "file": options.launcher}] + [
        {"path": "/code-pages/" + name, "file": os.path.join(options.rows, name)}
        for name in sorted(os.listdir(options.rows))]
    env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))
    cases = sorted(os.listdir(options.cases))
    jobs = []
    for name in cases:
        with open(os.path.join(options.cases, name, "expected.json")) as f:
            expected = json.load(f)
        for run, more in RUNS.items():
            folder = os.path.join(work, run, name)
            lay_out_disc(os.path.join(options.cases, name), folder, expected)
            jobs.append({"folder": folder, "args": expected.get("args", []) + more,
                         "out": os.path.join(work, "out", f"{name}.{run}"), "case": name,
                         "run": run, "carried": carried})
    os.makedirs(os.path.join(work, "out"))
    with open(os.path.join(work, "jobs.json"), "w") as f:
        json.dump(jobs, f)
    # The page's runs first, all in one Node: they read the folders, and
    # change nothing on the disk.
    node = subprocess.run([options.node, os.path.join(HERE, "run_in_node.js"), options.module,
                           os.path.join(work, "jobs.json")], env=env, capture_output=True,
                          timeout=600)
    results = CaseResults()
    if node.returncode != 0:
        results.record("the page's runs under Node", [node.stderr.decode()[-2000:]])
        return results.finish()
    for name in cases:
        problems = []
        for job in (j for j in jobs if j["case"] == name):
            before = tree_of(job["folder"])
            host = subprocess.run([host_check, job["folder"], *job["args"]], env=env,
                                  capture_output=True, timeout=60)
            read = lambda ending: open(job["out"] + ending, "rb").read()  # noqa: E731
            page = json.loads(read(".json"))
            run = job["run"]
            if page["code"] != host.returncode:
                problems.append(f"{run}: exit code {page['code']}, the host's {host.returncode}")
            # The launcher the kit holds, named where each holds it.
            kit = os.path.join(work, "host", "launch.exe").encode()
            for stream, ending in ((host.stdout.replace(kit, b"/kit/launch.exe"), ".stdout"),
                                   (host.stderr.replace(kit, b"/kit/launch.exe"), ".stderr")):
                if read(ending) != stream:
                    problems.append(f"{run}: {ending[1:]} differs:\n  page: {read(ending)[:600]!r}"
                                    f"\n  host: {stream[:600]!r}")
            after = sorted((e["path"], base64.b64decode(e["bytes"]) if e["bytes"] is not None
                            else None) for e in page["after"])
            if after != tree_of(job["folder"]):
                problems.append(f"{run}: the folder after it differs: page {[p for p, _ in after]}"
                                f", host {[p for p, _ in tree_of(job['folder'])]}")
            wanted = steps_of(before, tree_of(job["folder"]))
            steps = {key: sorted(value) for key, value in page["steps"].items()}
            if steps != wanted:
                problems.append(f"{run}: the page's steps are {steps}, the host's changes {wanted}")
        results.record(f"{name}: the report, the JSON and --fix as the host's", problems)
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
