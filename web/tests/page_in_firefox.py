#!/usr/bin/python3
"""The page in Debian's Firefox, the browser of the download path (it has no
folder picker with the right to write): folders chosen, the report held to
the host's launch-check; a clean disc ready; no Fix all in the folder, but
the fixed files as one zip, byte for byte what the host's --fix leaves, and
launch.exe; a launcher made from a logo, downloaded and read back by a
reader of PE files no one here wrote; the roles a screen reader reads and
the drop zone by keyboard. Firefox is worked by firefox_steps.mjs; the
judging is here."""
import argparse
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "tests")
sys.path.insert(0, TESTS)
from case_results import CaseResults  # noqa: E402
from page_check import carried, logo  # noqa: E402
from page_helpers import HostCheck, copy_tree, zip_problems  # noqa: E402

# Firefox gives the picker's files no folder: the page names it so.
FOLDER = "folder"


class Steps:
    """The steps for Firefox, each answer found by the name it was given."""

    def __init__(self):
        self.steps = []
        self.names = []

    def add(self, found_as=None, **step):
        self.steps.append(step)
        self.names.append(found_as)

    def check(self, folder):
        self.add(do="open")
        self.add(do="choose", files=[os.path.join(folder, name) for name in sorted(os.listdir(folder))])
        self.add(found_as=f"{folder}:report", do="checked")

    def run(self, node, modules, site, work):
        steps_file = os.path.join(work, "steps.json")
        answers_file = os.path.join(work, "answers.json")
        with open(steps_file, "w") as f:
            json.dump(self.steps, f)
        run = subprocess.run([node, os.path.join(HERE, "firefox_steps.mjs"), modules, site,
                              steps_file,
                              answers_file, os.path.join(work, "downloads")],
                             capture_output=True, text=True, timeout=300)
        if run.returncode != 0:
            return None, run.stderr[-2000:]
        with open(answers_file) as f:
            answers = json.load(f)
        found = {name: answer for name, answer in zip(self.names, answers) if name}
        failed = [f"{step}: {answer['failed']}" for step, answer in zip(self.steps, answers)
                  if isinstance(answer, dict) and "failed" in answer]
        found["browser"] = answers[-1]
        return found, "; ".join(failed)


def disc(work, name, settings, files, launcher=None):
    """A flat folder named as Firefox names it, under `work`/`name`."""
    folder = os.path.join(work, name, FOLDER)
    os.makedirs(folder)
    with open(os.path.join(folder, "autorun.inf"), "wb") as f:
        f.write(settings)
    for each in files:
        with open(os.path.join(folder, each), "wb") as f:
            f.write(b"MZ a program\r\n")
    if launcher:
        shutil.copy(launcher, folder)
    return folder


def main():
    parser = argparse.ArgumentParser()
    for option in ("site", "host-check", "node", "modules", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    launcher = os.path.join(options.site, "launch.exe")
    host = HostCheck(options.host_check, launcher, work)
    results = CaseResults()

    spaced = disc(work, "spaced", b"[autorun]\r\nopen=my setup.exe /quiet\r\nlabel=My Disc\r\n",
                  ["my setup.exe", "read me.txt"])
    clean = disc(work, "clean", b"[autorun]\r\nopen=setup.exe\r\n", ["setup.exe"], launcher)
    commented = disc(work, "commented", b"[autorun]\r\nopen=setup.exe ; the setup\r\n",
                     ["setup.exe"], launcher)
    picture = logo(os.path.join(work, "logo.png"))

    steps = Steps()
    steps.check(spaced)
    for id in ("verdict", "fixes-said"):
        steps.add(found_as=f"spaced:{id}", do="text", id=id)
    for id in ("fix-in-folder", "download-changes", "download-launcher", "ready"):
        steps.add(found_as=f"spaced:shown {id}", do="shown", id=id)
    steps.add(do="click", id="download-changes")
    steps.add(found_as="zip", do="downloaded", name=f"{FOLDER}-fixed.zip")
    steps.add(do="click", id="download-launcher")
    steps.add(found_as="launch.exe", do="downloaded", name="launch.exe")
    steps.check(commented)
    steps.add(found_as="commented:verdict", do="text", id="verdict")
    steps.check(clean)
    for id in ("ready", "fixes"):
        steps.add(found_as=f"clean:shown {id}", do="shown", id=id)
    steps.add(found_as="roles", do="script", source=(
        "return [document.getElementById('verdict').getAttribute('aria-live'),"
        "document.getElementById('status').getAttribute('role'),"
        "document.getElementById('drop').getAttribute('role'),"
        "document.getElementById('drop').tabIndex]"))
    # Make the launcher from a logo, downloaded.
    steps.add(do="picture", id="logo", path=picture)
    for field, value in (("company", "ACME Discs"), ("product", "Мой диск"),
                         ("version", "2.5.1"), ("stamp-name", "Start.exe")):
        steps.add(do="type", id=field, text=value)
    steps.add(do="click", id="stamp")
    steps.add(found_as="stamp-said", do="said", id="stamp-said", starts=["Made", "The "])
    steps.add(do="click", id="download-stamped")
    steps.add(found_as="Start.exe", do="downloaded", name="Start.exe")
    # The drop zone by keyboard: Enter and Space ask for the picker.
    steps.add(do="open")
    steps.add(do="script", source=(
        "window.picked = 0; document.getElementById('picker').addEventListener('click',"
        " (e) => { window.picked += 1; e.preventDefault(); }); return 0;"))
    steps.add(do="key", id="drop", key="Enter")
    steps.add(do="key", id="drop", key=" ")
    steps.add(found_as="picked", do="script", source="return window.picked")

    found, failed = steps.run(options.node, options.modules, options.site, work)
    if found is None:
        results.record("Firefox worked the page", [failed])
        return results.finish()
    results.record(f"Firefox ({found['browser']['version']}) worked the page, with no error in it",
                   [f for f in (failed, *found["browser"]["errors"]) if f])

    for folder, name in ((spaced, "spaced"), (commented, "commented"), (clean, "clean")):
        code, out, _ = host.run(folder, ["--codepage=1252"])
        shown = found.get(f"{folder}:report")
        results.record(f"chosen: {name}, the report as the host's",
                       [] if shown == out else [f"page: {str(shown)[:500]!r}\nhost: {out[:500]!r}"])

    problems = []
    if found["spaced:shown fix-in-folder"]:
        problems.append("Fix all in the folder is offered, where the browser cannot write")
    if not (found["spaced:shown download-changes"] and found["spaced:shown download-launcher"]):
        problems.append("the zip or launch.exe is not offered")
    fixed = copy_tree(spaced, os.path.join(work, "by-host", FOLDER))
    host.fix(fixed, ["--codepage=1252"])
    problems += zip_problems(open(found["zip"], "rb").read() if found["zip"] else None, fixed,
                             ["autorun.inf", "autorun.inf.bak", "launch.exe", "my_setup.exe"])
    if not found["launch.exe"] or open(found["launch.exe"], "rb").read() != open(launcher, "rb").read():
        problems.append("the launch.exe downloaded is not the page's")
    results.record("the download path: no Fix all in the folder; the zip as the host's --fix "
                   "leaves the folder, and launch.exe", problems)

    results.record("a clean disc: ready, no fixes",
                   [] if found["clean:shown ready"] and not found["clean:shown fixes"]
                   else [f"ready {found['clean:shown ready']}, fixes {found['clean:shown fixes']}"])
    results.record("the verdict and the status announced, the drop zone a button, by keyboard",
                   [f"roles {found['roles']}, the picker asked for {found['picked']} times"]
                   if found["roles"] != ["polite", "status", "button", 0] or found["picked"] != 2
                   else [])

    problems = [] if (found["stamp-said"] or "").startswith("Made Start.exe") else [
        f"it says {found['stamp-said']!r}"]
    if found["Start.exe"]:
        valid, strings, icons = carried(open(found["Start.exe"], "rb").read())
        for key, value in (("CompanyName", "ACME Discs"), ("ProductName", "Мой диск"),
                           ("FileVersion", "2.5.1"), ("OriginalFilename", "Start.exe")):
            if strings.get(key) != value:
                problems.append(f"{key} is {strings.get(key)!r}")
        if len(icons) != 8 or (256, 256) not in icons or not valid:
            problems.append(f"its icon's images are {icons}; checksum right: {valid}")
    else:
        problems.append("no Start.exe downloaded")
    results.record("Make the launcher: downloaded, its names, version and icon read back",
                   problems)
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
