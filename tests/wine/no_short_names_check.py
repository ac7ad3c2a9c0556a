#!/usr/bin/env python3
"""launch.exe in a folder that has no short name, under Wine. Wine gives every
folder a short name, except where it may not list the folder above it: here a
folder of mode 111 above the launcher's, the launcher run as a user other
than root (nobody, through setpriv) in a prefix of that user's own, as a share
that lets a user open a folder but not list the one above it does on Windows
too. GetShortPathNameW then fails, and a folder the ANSI code page cannot
spell is named in UTF-16. Each case is judged by the relay trace and by what
the started program received; a folder the code page spells keeps its ANSI
calls."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from case_results import CaseResults  # noqa: E402
from wine_run import (QUIET_SECONDS, RELAY_CALLS, build_locales, fresh_folder,  # noqa: E402
                      read_trace, wait_for_file, wait_until_quiet, welcome_record_whole)

GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL = 0x80000000, 1, 3, 0x80
NOBODY = 65534
TRACED = RELAY_CALLS + ["KERNEL32.CreateFileW", "shell32.ShellExecuteW",
                        "KERNEL32.GetShortPathNameW", "kernelbase.GetShortPathNameW"]

# (name, locale, the launcher's folder under E:\locked, OPEN's value as bytes,
#  the parameters the started program receives, True when named in UTF-16)
CASES = [
    ("Cyrillic on code page 1252", "en_US", "Диск", b"welcome.exe /\xe9 x", "/é x", True),
    ("an emoji on code page 932", "ja_JP", "disc \U0001F4BF", b"welcome.exe \x83\x5c\x83\x74",
     "ソフ", True),
    ("spelt by code page 1252: ANSI as ever", "en_US", "Überblick", b"welcome.exe /\xe9", "/é",
     False),
]


class OtherUser:
    """Runs Wine as a user other than root, in a prefix of that user's own;
    as root, nobody; otherwise the user running the tests."""

    def __init__(self, prefix, locales):
        self.prefix = os.path.abspath(prefix)
        self.as_user = []
        if os.geteuid() == 0:
            self.as_user = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
        self.home = os.path.join(self.prefix, "home")
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(HOME=self.home, WINEPREFIX=self.prefix, WINEARCH="win32",
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", LOCPATH=locales,
                        LAUNCH_WELCOME_NO_BOX="1")

    def own(self, path):
        if self.as_user:
            os.chown(path, NOBODY, NOBODY, follow_symlinks=False)

    def run(self, args, out=subprocess.DEVNULL, err=subprocess.DEVNULL, env=None, timeout=120):
        return subprocess.run(self.as_user + ["env"] + [f"{k}={v}" for k, v in
                                                        dict(self.env, **(env or {})).items()] +
                              args, stdout=out, stderr=err, timeout=timeout).returncode

    def start(self):
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            os.makedirs(self.home, exist_ok=True)
            self.own(self.prefix)
            self.own(self.home)
            self.run(["wineboot", "-i"])
            self.run(["wineserver", "-w"])
        self.run(["wine", "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t",
                  "REG_SZ", "/d", ";".join(TRACED), "/f"])

    def map_drive(self, letter, folder):
        link = os.path.join(self.prefix, "dosdevices", letter + ":")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(folder, link)
        self.own(link)

    def stop(self):
        self.run(["wineserver", "-k"])
        self.run(["wineserver", "-w"])

    def restart(self):
        """Ends what the last case started; the prefix's services start again,
        untraced, so that the next traced process is the launcher."""
        self.stop()
        self.run(["wineboot"])


def reachable_by_others(path):
    """True when a user who is neither the owner nor in the group may reach
    `path`: every folder on the way lets others pass."""
    path = os.path.abspath(path)
    while True:
        if os.path.exists(path) and not os.stat(path).st_mode & 0o001:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


def remove_tree(path):
    for root, dirs, _ in os.walk(path):
        for name in dirs:
            os.chmod(os.path.join(root, name), 0o755)
    shutil.rmtree(path, ignore_errors=True)


def lay_out(disc, folder, value, programs):
    """E:\\locked\\FOLDER\\ with the launcher, welcome.exe and autorun.inf;
    locked may be entered, not listed; FOLDER may be written (for welcome's
    record)."""
    if os.path.exists(disc):
        for root, dirs, _ in os.walk(disc):
            for name in dirs:
                os.chmod(os.path.join(root, name), 0o755)
        shutil.rmtree(disc)
    place = os.path.join(disc, "locked", folder)
    os.makedirs(place)
    shutil.copy(programs.launcher, os.path.join(place, "launch.exe"))
    shutil.copy(programs.welcome, os.path.join(place, "welcome.exe"))
    with open(os.path.join(place, "autorun.inf"), "wb") as f:
        f.write(b"[autorun]\r\nopen=" + value + b"\r\n")
    os.chmod(place, 0o777)
    os.chmod(os.path.join(disc, "locked"), 0o111)
    return place


def judge(case, code, calls, place, running):
    name, _, folder, _, parameters, wide = case
    problems = []
    windows_folder = "E:\\locked\\" + folder + "\\"
    if code != 0:
        problems.append(f"exit code {code}")
    if running:
        problems.append(f"still running {QUIET_SECONDS} s after the launcher ended: {running}")
    if any(c.function == "MessageBoxA" for c in calls):
        problems.append("a message box: " + repr([c.args for c in calls if c.function == "MessageBoxA"]))
    # The ANSI calls' strings are bytes of code page 1252 here, which the
    # trace shows as Latin-1: they read as the same letters.
    opener = "CreateFileW" if wide else "CreateFileA"
    launcher = "ShellExecuteW" if wide else "ShellExecuteA"
    opens = [c.args for c in calls if c.function == opener and c.args and
             str(c.args[0]).lower().endswith("autorun.inf")]
    wanted_open = [windows_folder + "autorun.inf", GENERIC_READ, FILE_SHARE_READ, 0,
                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0]
    if opens[:1] != [wanted_open]:
        problems.append(f"{opener} of autorun.inf: {opens}, not {wanted_open}")
    if wide and any(c.function == "CreateFileA" for c in calls):
        problems.append("an ANSI open: " +
                        repr([c.args for c in calls if c.function == "CreateFileA"]))
    shell = [(c.function, c.args) for c in calls if c.function.startswith("ShellExecute")]
    wanted_shell = [(launcher, [0, 0, windows_folder + "welcome.exe", parameters, windows_folder,
                                1])]
    if shell != wanted_shell:
        problems.append(f"the shell was asked {shell}, not {wanted_shell}")
    record = os.path.join(place, "welcome.exe.txt")
    if not wait_for_file(record, 0, welcome_record_whole):
        problems.append("welcome.exe did not start, or did not end its record")
        return problems
    with open(record, encoding="utf-8") as f:
        got = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
    if got.get("path") not in (windows_folder + "welcome.exe",):
        problems.append(f"started program's path {got.get('path')!r}")
    if got.get("current_folder", "").rstrip("\\") != windows_folder.rstrip("\\"):
        problems.append(f"started program's folder {got.get('current_folder')!r}")
    if not got.get("command_line", "").endswith(" " + parameters):
        problems.append(f"command line {got.get('command_line')!r} does not end with "
                        f"{parameters!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    for option in ("launcher", "welcome", "prefix", "work", "locales"):
        parser.add_argument("--" + option, required=True)
    programs = parser.parse_args()
    build_locales(programs.locales, ["en_US", "ja_JP"])
    # The other user's prefix, discs and locales where that user can reach
    # them: in the build tree, or, where the build tree sits in a folder only
    # its owner may enter (a clone in a folder of mode 0700), in a folder of
    # this run's own, made for it and removed after.
    aside = None
    if os.geteuid() == 0 and not reachable_by_others(programs.work):
        aside = tempfile.mkdtemp(prefix="launch-no-short-names-")
        os.chmod(aside, 0o755)
        shutil.copytree(programs.locales, os.path.join(aside, "locales"), symlinks=True)
        programs.prefix = os.path.join(aside, "prefix")
        programs.work = os.path.join(aside, "work")
        programs.locales = os.path.join(aside, "locales")
    wine = OtherUser(programs.prefix, os.path.abspath(programs.locales))
    work = fresh_folder(os.path.abspath(programs.work))
    os.chmod(work, 0o755)
    wine.start()
    wine.restart()
    results = CaseResults()
    try:
        for number, case in enumerate(CASES):
            name, locale, folder, value = case[:4]
            logs = os.path.join(work, f"case{number}")
            os.makedirs(logs)
            os.chmod(logs, 0o777)
            disc = os.path.join(logs, "disc")
            place = lay_out(disc, folder, value, programs)
            wine.map_drive("e", disc)
            trace_path = os.path.join(logs, "trace.txt")
            with open(os.path.join(logs, "stdout.txt"), "wb") as out, \
                    open(trace_path, "wb") as trace:
                code = wine.run(["wine", "E:\\locked\\" + folder + "\\launch.exe"], out, trace,
                                env={"LANG": locale + ".UTF-8", "WINEDEBUG": "+pid,+relay"},
                                timeout=60)
            running = wait_until_quiet(wine.prefix)
            calls, _ = read_trace(trace_path)
            problems = judge(case, code, calls, place, running)
            wine.restart()
            results.record(name, problems, f"trace in {logs}" if problems else "")
    finally:
        wine.stop()
        if aside and not results.failed:
            remove_tree(aside)
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
