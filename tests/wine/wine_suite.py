#!/usr/bin/env python3
"""The real launch.exe under Wine: one table of cases, each laid out as a folder
mapped to drive E:, run headless, and judged by what the program really did:
the calls in Wine's relay trace, what the started program received, the exit
code, and the settings file left as it was."""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from case_results import CaseResults  # noqa: E402
from wine_run import (QUIET_SECONDS, Wine, build_locales, fresh_folder,  # noqa: E402
                      wait_for_file, welcome_record_whole)

LAUNCH = "launch.exe"
WELCOME = "welcome.exe"
SHOW_NORMAL = 1
GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL = 0x80000000, 1, 3, 0x80
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
IMAGE_START, IMAGE_END = 0x400000, 0x500000  # where launch.exe's code lies
COINIT_APARTMENTTHREADED, COINIT_DISABLE_OLE1DDE = 0x2, 0x4
CHAIN_LIMIT = 4  # launchers in a chain that read their autorun.inf, at most
# Locales that give Wine its ANSI code page: 1252 and 932.
WESTERN, JAPANESE = "en_US", "ja_JP"
CODE_PAGES = {WESTERN: "cp1252", JAPANESE: "cp932"}
SHORT = "{short}"  # in an expected path: the short form of the launcher's folder
DEEP = "a" * 120 + "/" + "b" * 120 + "/" + "c" * 20  # E:\DEEP\autorun.inf: 266 characters
# A program whose path, E:\ and the name, is `length` characters.
def program_of_length(length):
    return "p" * 120 + "/" + "q" * (length - 3 - 121 - 1 - len(WELCOME)) + "/" + WELCOME


class Case:
    def __init__(self, name, settings, launch=None, report=None, exit_code=0,
                 launcher=LAUNCH, welcome=(WELCOME,), args=(), started=None, hold=False,
                 leaves_programs=False, locale=None, extra=(), chain=None, storm=False):
        self.name = name
        self.settings = settings      # bytes of autorun.inf; None: no file; "folder": a folder
        self.launch = launch          # (file, parameters, folder) for ShellExecuteA, or None
        self.report = report          # the message box text, or None
        self.exit_code = exit_code
        self.launcher = launcher      # where launch.exe lies, under E:
        self.welcome = welcome        # where copies of welcome.exe lie
        self.args = list(args)
        self.started = started        # the welcome.exe expected to start, under E:
        self.hold = hold              # autorun.inf held open for writing by another program
        self.leaves_programs = leaves_programs
        self.locale = locale          # the locale Wine runs in (its code page), or the default
        self.extra = list(extra)      # more of the disc: (path, "welcome" | "launcher" | bytes)
        self.chain = chain            # ShellExecuteA calls of every launcher in a chain, in order
        self.storm = storm            # launchers that start each other: the chain guard ends it


def plain(value, **kw):
    return b"[autorun]\r\n" + value + b"\r\n"


CASES = [
    Case("plain", plain(b"open=welcome.exe"),
         launch=("E:\\welcome.exe", "", "E:\\"), started=WELCOME),
    Case("parameters", plain(b'OPEN=welcome.exe /q  "a b"'),
         launch=("E:\\welcome.exe", '/q  "a b"', "E:\\"), started=WELCOME),
    Case("leading backslash, subfolder", plain(b"OPEN=\\bin\\welcome.exe -x"),
         welcome=("bin/welcome.exe",), launch=("E:\\bin\\welcome.exe", "-x", "E:\\"),
         started="bin/welcome.exe"),
    Case("nested folder", plain(b"open=welcome.exe"), launcher="media/disc1/launch.exe",
         welcome=("media/disc1/welcome.exe",),
         launch=("E:\\media\\disc1\\welcome.exe", "", "E:\\media\\disc1\\"),
         started="media/disc1/welcome.exe"),
    Case("renamed launcher", plain(b"open=welcome.exe"), launcher="Setup.exe",
         launch=("E:\\welcome.exe", "", "E:\\"), started=WELCOME),
    Case("arguments ignored", plain(b"open=welcome.exe"),
         args=["/q", "open=other.exe", "E:\\other.inf"],
         launch=("E:\\welcome.exe", "", "E:\\"), started=WELCOME),
    Case("first entry wins, spaced key unseen",
         b"[AutoRun]\nicon=x.ico\nOPEN =nope.exe\nopen=welcome.exe first\nOPEN=welcome.exe second\n",
         launch=("E:\\welcome.exe", "first", "E:\\"), started=WELCOME),
    Case("look-alike sections, lone CR, Ctrl-Z",
         b"OPEN=nope.exe\n[ autorun ]\nOPEN=nope.exe\n[autorun] ; x\n[autorun]\n"
         b"OP\rEN=welcome.exe z\x1a ignored\nOPEN=nope.exe\n",
         launch=("E:\\welcome.exe", "z", "E:\\"), started=WELCOME),
    Case("long line", b"[autorun]\r\nicon=" + b"x" * 20000 + b"\r\nopen=welcome.exe long\r\n",
         launch=("E:\\welcome.exe", "long", "E:\\"), started=WELCOME),
    Case("drive letter stays under the folder", plain(b"OPEN=C:\\windows\\notepad.exe"),
         launch=("E:\\C:\\windows\\notepad.exe", "", "E:\\")),
    Case("quoted name is split at its space", plain(b'OPEN="my welcome.exe"'),
         welcome=("my welcome.exe",), launch=('E:\\"my', 'welcome.exe"', "E:\\")),
    Case("space first opens the folder", plain(b"OPEN= welcome.exe"),
         launch=("E:\\", "welcome.exe", "E:\\"), leaves_programs=True),
    Case("missing entry", plain(b"icon=welcome.exe")),
    Case("empty first entry", b"[autorun]\nopen=\nopen=welcome.exe\n"),
    Case("Ctrl-Z first", b"\x1a[autorun]\nopen=welcome.exe\n"),
    Case("no autorun.inf", None, report="Runtime error   2 at 00000001", exit_code=2),
    Case("autorun.inf is a folder", "folder", report="Runtime error   5 at 00000001", exit_code=5),
    Case("autorun.inf held open for writing", plain(b"open=welcome.exe"), hold=True,
         report="Runtime error  32 at 00000001", exit_code=32),
    # The launcher never starts itself again, however it is named.
    Case("self: own name", plain(b"open=launch.exe")),
    Case("self: other letter case", plain(b"open=LAUNCH.EXE /again")),
    Case("self: dot folder", plain(b"open=.\\launch.exe")),
    Case("self: without extension", plain(b"open=launch")),
    Case("self: renamed autorun.exe", plain(b"open=autorun.exe"), launcher="autorun.exe"),
    Case("self: nested folder", plain(b"open=launch.exe"), launcher="media/disc1/launch.exe"),
    Case("same name in another folder is launched", plain(b"open=sub\\launch.exe"),
         welcome=("sub/launch.exe",), launch=("E:\\sub\\launch.exe", "", "E:\\"),
         started="sub/launch.exe"),
    # Folders that users have: names in any language, deep paths.
    Case("folder the code page cannot spell: its short form", plain(b"open=welcome.exe /x"),
         launcher="Диск/launch.exe", welcome=("Диск/welcome.exe",), locale=WESTERN,
         launch=(SHORT + "welcome.exe", "/x", SHORT), started="Диск/welcome.exe"),
    Case("emoji in the folder, double-byte code page", plain(b"open=welcome.exe"),
         launcher="disc \U0001F4BF/launch.exe", welcome=("disc \U0001F4BF/welcome.exe",),
         locale=JAPANESE, launch=(SHORT + "welcome.exe", "", SHORT),
         started="disc \U0001F4BF/welcome.exe"),
    Case("no best-fit spelling: the look-alike folder is not read", plain(b"open=welcome.exe"),
         launcher="Płyta/launch.exe", welcome=("Płyta/welcome.exe", "Plyta/welcome.exe"),
         extra=[("Plyta/autorun.inf", plain(b"open=welcome.exe"))], locale=WESTERN,
         launch=(SHORT + "welcome.exe", "", SHORT), started="Płyta/welcome.exe"),
    Case("double-byte name with a 0x5C trail byte", plain(b"open=welcome.exe"),
         launcher="d1/ソフト.exe", welcome=("d1/welcome.exe",), locale=JAPANESE,
         launch=("E:\\d1\\welcome.exe", "", "E:\\d1\\"), started="d1/welcome.exe"),
    Case("folder spelt in a double-byte code page is used as it is", plain(b"open=welcome.exe"),
         launcher="ソフト/launch.exe", welcome=("ソフト/welcome.exe",), locale=JAPANESE,
         launch=("E:\\ソフト\\welcome.exe", "", "E:\\ソフト\\"), started="ソフト/welcome.exe"),
    Case("settings path of 260 characters or more: the short form",
         plain(b"open=welcome.exe"), launcher=DEEP + "/launch.exe",
         welcome=(DEEP + "/welcome.exe",), launch=(SHORT + "welcome.exe", "", SHORT),
         started=DEEP + "/welcome.exe"),
    Case("a folder under the name is what the shell opens", plain(b"open=docs"),
         launcher="docs.exe", extra=[("docs/readme.txt", b"hello")],
         launch=("E:\\docs", "", "E:\\"), leaves_programs=True),
    # The shell's limits, as launch-check tells them: a program's path of 259
    # characters starts, and one of 260 nothing.
    Case("a program's path of 259 characters starts",
         plain(b"open=" + program_of_length(259).replace("/", "\\").encode()),
         welcome=(program_of_length(259),),
         launch=("E:\\" + program_of_length(259).replace("/", "\\"), "", "E:\\"),
         started=program_of_length(259)),
    Case("a program's path of 260 characters starts nothing",
         plain(b"open=" + program_of_length(260).replace("/", "\\").encode()),
         welcome=(program_of_length(260),),
         launch=("E:\\" + program_of_length(260).replace("/", "\\"), "", "E:\\")),
    # Chains of launchers: two and three work; a loop ends at the limit.
    Case("chain of two launchers", plain(b"open=sub\\launch.exe"), welcome=("sub/welcome.exe",),
         extra=[("sub/launch.exe", "launcher"), ("sub/autorun.inf", plain(b"open=welcome.exe 2"))],
         launch=("E:\\sub\\launch.exe", "", "E:\\"),
         chain=[("E:\\sub\\launch.exe", "", "E:\\"), ("E:\\sub\\welcome.exe", "2", "E:\\sub\\")],
         started="sub/welcome.exe"),
    Case("chain of three launchers", plain(b"open=sub\\launch.exe"),
         welcome=("sub/sub2/welcome.exe",),
         extra=[("sub/launch.exe", "launcher"), ("sub/autorun.inf", plain(b"open=sub2\\launch.exe")),
                ("sub/sub2/launch.exe", "launcher"),
                ("sub/sub2/autorun.inf", plain(b"open=welcome.exe 3"))],
         launch=("E:\\sub\\launch.exe", "", "E:\\"),
         chain=[("E:\\sub\\launch.exe", "", "E:\\"),
                ("E:\\sub\\sub2\\launch.exe", "", "E:\\sub\\"),
                ("E:\\sub\\sub2\\welcome.exe", "3", "E:\\sub\\sub2\\")],
         started="sub/sub2/welcome.exe"),
    Case("storm: the shell starts launch.exe for a name the guard gives to launch.com",
         plain(b"open=launch x"), welcome=(), extra=[("launch.com", "welcome")],
         launch=("E:\\launch", "x", "E:\\"), storm=True),
    Case("storm: two launchers that name each other", plain(b"open=sub\\launch.exe"),
         welcome=(), extra=[("sub/launch.exe", "launcher"),
                            ("sub/autorun.inf", plain(b"open=..\\launch.exe"))],
         launch=("E:\\sub\\launch.exe", "", "E:\\"), storm=True),
]


def windows_path(relative):
    return "E:\\" + relative.replace("/", "\\")


def lay_out(case, disc, programs):
    fresh_folder(disc)
    sources = {"welcome": programs.welcome, "launcher": programs.launcher}
    for relative, what in [(case.launcher, "launcher")] + [(w, "welcome") for w in case.welcome] + \
            case.extra:
        path = os.path.join(disc, relative)
        os.makedirs(os.path.dirname(path) or disc, exist_ok=True)
        if isinstance(what, bytes):
            with open(path, "wb") as f:
                f.write(what)
        else:
            shutil.copy(sources[what], path)
    settings = os.path.join(disc, os.path.dirname(case.launcher), "autorun.inf")
    if case.settings == "folder":
        os.makedirs(settings)
    elif case.settings is not None:
        with open(settings, "wb") as f:
            f.write(case.settings)
    return settings


def ansi(text, case):
    """A path as the trace shows it: the bytes of the launcher's code page."""
    return text.encode(CODE_PAGES.get(case.locale, "cp1252")).decode("latin-1")


def settings_reads(calls):
    return [c for c in calls if c.function == "CreateFileA" and len(c.args) > 1 and
            c.args[1] == GENERIC_READ and str(c.args[0]).lower().endswith("autorun.inf")]


def judge(case, code, calls, everything, disc, settings, settings_before, short, running):
    problems = []

    def expect(what, got, wanted):
        if got != wanted:
            problems.append(f"{what}: got {got!r}, wanted {wanted!r}")

    def spelt(path):
        return ansi(path.replace(SHORT, short or "?"), case)

    expect("exit code", code, case.exit_code)
    opens = [c for c in calls if c.function == "CreateFileA"]
    folder = os.path.dirname(case.launcher)
    wanted_name = windows_path(os.path.join(folder, "autorun.inf"))
    if case.launch and case.launch[2] == SHORT:
        wanted_name = SHORT + "autorun.inf"
    wanted_name = spelt(wanted_name)
    if not opens:
        problems.append("autorun.inf was never opened")
    else:
        expect("CreateFileA", opens[0].args,
               [wanted_name, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                FILE_ATTRIBUTE_NORMAL, 0])
    if settings_before is not None:
        with open(settings, "rb") as f:
            expect("autorun.inf afterwards", f.read(), settings_before)

    # The calls that launch.exe's own code makes (DLLs loading before it make
    # some of theirs): the first must restrict where DLLs come from.
    own = [c for c in calls if IMAGE_START <= c.ret < IMAGE_END]
    functions = [c.function for c in own]
    if not functions or functions[0] != "SetDefaultDllDirectories":
        problems.append(f"the first call is not SetDefaultDllDirectories: {functions[:3]}")
    else:
        expect("SetDefaultDllDirectories", own[0].args, [LOAD_LIBRARY_SEARCH_SYSTEM32])

    # Every program the run started has ended (or is one left to run on).
    if running and not case.leaves_programs:
        problems.append(f"still running {QUIET_SECONDS} s after the launcher ended: {running}")

    # Calls of every process, so that a launcher started again would show.
    shell = [c.args for c in everything if c.function == "ShellExecuteA"]
    if case.storm:
        # However the shell resolves the names, at most CHAIN_LIMIT launchers
        # read their autorun.inf and launch; then it stops.
        reads = len(settings_reads(everything))
        if reads > CHAIN_LIMIT or len(shell) > CHAIN_LIMIT:
            problems.append(f"{reads} settings reads and {len(shell)} launches, more than "
                            f"{CHAIN_LIMIT}")
        if reads == 0:
            problems.append("no launcher read its autorun.inf")
        launched = [tuple(a[2:5]) for a in shell[:1]]
        expect("first ShellExecuteA", launched, [tuple(map(spelt, case.launch))])
    else:
        launches = case.chain if case.chain else [case.launch] if case.launch else []
        wanted_shell = [[0, 0, *map(spelt, launch), SHOW_NORMAL] for launch in launches]
        expect("ShellExecuteA calls", shell, wanted_shell)
    com = [c.args for c in calls if c.function == "CoInitializeEx"]
    if case.launch:
        expect("CoInitializeEx", com, [[0, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE]])
        if com and functions.index("CoInitializeEx") > functions.index("ShellExecuteA"):
            problems.append("COM was initialised after ShellExecuteA")
    else:
        expect("CoInitializeEx", com, [])

    boxes = [c.args for c in calls if c.function == "MessageBoxA"]
    expect("MessageBoxA calls", boxes, [[0, case.report, "Error", 0]] if case.report else [])

    for welcome in case.welcome:
        record = os.path.join(disc, welcome + ".txt")
        if welcome != case.started:
            if os.path.exists(record):
                problems.append(f"{welcome} was started, and should not have been")
            continue
        if not wait_for_file(record, 0, welcome_record_whole):
            problems.append(f"{welcome} did not start, or did not end its record")
            continue
        with open(record, encoding="utf-8") as f:
            got = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        launched = case.chain[-1] if case.chain else case.launch
        file, parameters, working = [p.replace(SHORT, short or "?") for p in launched]
        # A program started by its short name knows its long one, unless that is too long.
        if got.get("path") not in (windows_path(case.started), file):
            problems.append(f"started program's path: got {got.get('path')!r}, wanted "
                            f"{windows_path(case.started)!r} or {file!r}")
        expect("started program's current folder", got.get("current_folder").rstrip("\\"),
               working.rstrip("\\"))
        command_line = got.get("command_line", "")
        if parameters and not command_line.endswith(" " + parameters):
            problems.append(f"command line {command_line!r} does not end with the parameters")
        expect("started program's show state", got.get("show"), str(SHOW_NORMAL))
    return problems


def main():
    parser = argparse.ArgumentParser()
    for option in ("launcher", "welcome", "holder", "short-name", "prefix", "work"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--only", help="run only the cases whose name holds this")
    programs = parser.parse_args()

    started = time.monotonic()
    locales = os.path.join(os.path.dirname(os.path.abspath(programs.prefix)), "locales")
    build_locales(locales, CODE_PAGES)
    wine = Wine(programs.prefix)
    wine.env["LOCPATH"] = locales
    wine.start()
    results = CaseResults()
    try:
        for number, case in enumerate(CASES):
            if programs.only and programs.only not in case.name:
                continue
            case_started = time.monotonic()
            logs = fresh_folder(os.path.join(programs.work, f"case{number:02}"))
            disc = os.path.join(logs, "disc")
            settings = lay_out(case, disc, programs)
            settings_before = None
            if isinstance(case.settings, bytes):
                settings_before = case.settings
            wine.map_drive("e", disc)
            holder = None
            if case.hold:
                ready = os.path.join(logs, "held")
                holder = wine.spawn([programs.holder, windows_path("autorun.inf"),
                                     "Z:" + ready.replace("/", "\\")], logs, "holder")
                if not wait_for_file(ready, QUIET_SECONDS, lambda data: data == b"held"):
                    results.record(case.name, ["the holder could not hold autorun.inf"])
                    continue
            env = {"LANG": case.locale + ".UTF-8"} if case.locale else {}
            short = None
            if any(SHORT in part for part in case.launch or ()):
                folder = windows_path(os.path.dirname(case.launcher)) + "\\"
                _, short = wine.run([programs.short_name, folder], env)
            code, calls, everything, running = wine.run_traced(
                [windows_path(case.launcher)] + case.args, logs, env=env,
                leave_out=("holder.exe",) if case.hold else ())
            problems = judge(case, code, calls, everything, disc, settings, settings_before, short,
                             running)
            if holder or case.leaves_programs or case.storm or problems:
                wine.restart()  # nothing of this case may run on into the next
                if holder:
                    holder.wait()
            results.record(case.name, problems,
                           f"trace and output in {logs}" if problems
                           else f"{time.monotonic() - case_started:.1f} s")
    finally:
        wine.stop()
    print(f"Wine suite: {time.monotonic() - started:.1f} s")
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
