#!/usr/bin/env python3
"""launch-check.exe as a disc author on Windows meets it, under Wine, on code
page 1252 and 932: a folder named in Cyrillic, the machine's own code page,
/? and a bare drive and cmd's trailing quotation mark, the verdict line of
each outcome, a renamed launcher, and, in a console window of its own on a
virtual display (Xvfb), the console's code page left as it was, the text as
a person sees it in the window, and the wait for Enter when started as
Explorer starts it. Judged by the bytes a file or the console receives, and
the exit code."""
import argparse
import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from case_results import CaseResults  # noqa: E402
from virtual_display import console_windows  # noqa: E402
from wine_run import (QUIET_SECONDS, disc, fresh_folder, windows,  # noqa: E402
                      wine_with_locales)

WESTERN, JAPANESE = "en_US", "ja_JP"


class Runner:
    def __init__(self, wine, tool):
        self.wine, self.tool = wine, tool

    def run(self, args, locale=WESTERN, through_cmd=None):
        """Exit code, standard output and error (as UTF-8 bytes decoded).
        `through_cmd`: the arguments as typed at a prompt, read by cmd from a
        batch file word for word."""
        env = dict(self.wine.env, LANG=locale + ".UTF-8")
        command = ["wine", self.tool, *args]
        if through_cmd is not None:
            batch = os.path.join(os.path.dirname(os.path.abspath(self.tool)), "typed.bat")
            with open(batch, "w", encoding="utf-8", newline="\r\n") as f:
                f.write(f"@{windows(self.tool)} {through_cmd}\n")
            command = ["wine", "cmd", "/c", windows(batch)]
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            code = subprocess.run(command, stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                                  env=env, timeout=60).returncode
            out.seek(0)
            err.seek(0)
            return code, out.read().decode("utf-8", "replace"), err.read().decode("utf-8",
                                                                                  "replace")


def expect(problems, code, out, err, wanted_code, words=(), err_words=()):
    if code != wanted_code:
        problems.append(f"exit code {code}, wanted {wanted_code}")
    problems += [f"standard output lacks {w!r}" for w in words if w not in out]
    problems += [f"standard error lacks {w!r}" for w in err_words if w not in err]
    if problems:
        problems.append(f"out {out[-300:]!r} err {err[-200:]!r}")
    return problems


def press_enter_when_shown(wine_env, probe, program, work, name):
    """Waits for `program`, started in a console window of its own, to show
    that window with its "Press Enter" line; presses Enter there, and waits
    for it to end. Returns what went wrong (nothing: it waited, and Enter
    ended it), what the window showed, and the probe's outcome: "ended,
    exit N" or what did not come in time."""
    result = os.path.join(work, name + ".txt")
    with contextlib.suppress(FileNotFoundError):
        os.remove(result)
    subprocess.run(["wine", probe, windows(result), program, "Press Enter to close this window.",
                    str(QUIET_SECONDS), "enter"], env=wine_env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                   timeout=QUIET_SECONDS + 60)
    said = open(result, encoding="utf-8", errors="replace").read() if os.path.exists(result) \
        else "the probe wrote nothing\n"
    outcome, _, screen = said.partition("\n")
    if not outcome.startswith("ended"):
        return [f"{outcome}; the window showed: {screen[-400:]!r}"], screen, outcome
    return [], screen, outcome


def fix_cases(runner, work, source, results):
    """launch-check.exe --fix: on code page 1252 a comment after the command;
    on 932 a name saved as UTF-8 (as Notepad saves it), told as UTF-8 and
    renamed in ASCII; in a folder named in Cyrillic. The launch after it is
    the file meant, and the file as it was is kept beside it."""
    utf8 = "[autorun]\r\nopen=セットアップ.exe\r\n".encode("utf-8")
    cases = [
        ("a comment after the command, on 1252", "fix-comment", WESTERN,
         b"[autorun]\r\nopen=setup.exe ; the installer\r\n", ("setup.exe",),
         ["wrote line 2 as: open=setup.exe"], "setup.exe"),
        ("a name saved as UTF-8, on 932", "fix-utf8", JAPANESE, utf8, ("セットアップ.exe",),
         ["renamed", "wrote line 2 as: open="], None),
        ("an OPEN above the header, in a folder named in Cyrillic", "Фикс", WESTERN,
         b"open=setup.exe\r\n[autorun]\r\nicon=setup.exe\r\n", ("setup.exe",),
         ["moved line 1 to after line 2: open=setup.exe"], "setup.exe"),
    ]
    for name, folder_name, locale, settings, files, words, opened in cases:
        folder = disc(os.path.join(work, folder_name), settings, files=files, source=source)
        problems = []
        if locale == JAPANESE:
            code, out, err = runner.run([windows(folder)], locale=locale)
            problems += expect([], code, out, err, 1, ["UTF-8", "ASCII"])
            if "繧" in out and "put " in out:
                problems.append("a fix asks for the name the code page garbled")
        code, out, err = runner.run(["--fix", windows(folder)], locale=locale)
        problems += expect([], code, out, err, 0,
                           ["launch-check --fix: kept autorun.inf as it was, as autorun.inf.bak"]
                           + ["launch-check --fix: " + w for w in words]
                           + ["Verdict: all is well"])
        with open(os.path.join(folder, "autorun.inf.bak"), "rb") as f:
            if f.read() != settings:
                problems.append("autorun.inf.bak is not the file as it was")
        code, out, err = runner.run([windows(folder), "--json"], locale=locale)
        try:
            launch = json.loads(out).get("launch") or {}
            if not launch.get("file_exists") or (opened and launch.get("file") != opened):
                problems.append(f"after --fix the launcher opens {launch}")
        except json.JSONDecodeError:
            problems.append(f"no JSON: {out[:200]!r}")
        results.record(f"--fix: {name}", problems)


def attribute_cases(runner, wine, work, source, results):
    """--fix and a file's attributes: hidden and system stay on the new
    autorun.inf (and on the copy kept); one marked read-only is left as it
    is, and the refusal is said, exit 7. And a path above the launcher's
    folder, judged where the launcher stands: from a drive's root, ".."
    stays there; from a folder below, it leaves the disc."""
    fixable = b"[autorun]\r\nopen=setup.exe ; the installer\r\n"

    def attrib(*args):
        return subprocess.run(["wine", "cmd", "/c", "attrib", *args], env=wine.env,
                              capture_output=True, timeout=60).stdout.decode("utf-8", "replace")

    hidden = disc(os.path.join(work, "fix-hidden"), fixable, source=source)
    settings = windows(os.path.join(hidden, "autorun.inf"))
    attrib("+h", settings)
    attrib("+s", settings)
    code, out, err = runner.run(["--fix", windows(hidden)])
    problems = expect([], code, out, err, 0, ["wrote line 2 as: open=setup.exe"])
    for path in (settings, settings + ".bak"):
        flags = attrib(path).split("Z:")[0]
        if "H" not in flags or "S" not in flags:
            problems.append(f"attrib says {attrib(path).strip()!r} of {path}")
    results.record("--fix keeps autorun.inf hidden and system", problems)

    locked = disc(os.path.join(work, "fix-read-only"), fixable, source=source)
    attrib("+r", windows(os.path.join(locked, "autorun.inf")))
    code, out, err = runner.run(["--fix", windows(locked)])
    problems = expect([], code, out, err, 7, [], ["read-only", "nothing is changed"])
    with open(os.path.join(locked, "autorun.inf"), "rb") as f:
        if f.read() != fixable:
            problems.append("the read-only autorun.inf was written")
    left = sorted(set(os.listdir(locked)) - {"autorun.inf", "setup.exe", "launch.exe"})
    if left:
        problems.append(f"the folder holds {left} now")
    results.record("--fix leaves a read-only autorun.inf as it is, and says so", problems)
    attrib("-r", windows(os.path.join(locked, "autorun.inf")))

    above = b"[autorun]\r\nopen=..\\setup.exe\r\n"
    root = disc(os.path.join(work, "root-disc"), above, source=source)
    deeper = disc(os.path.join(work, "root-disc", "deeper"), above, files=(), source=source)
    wine.map_drive("r", root)
    for name, folder, exists in (("from a drive's root, .. stays there", "R:\\", True),
                                 ("from a folder below it, .. leaves the folder",
                                  "R:\\deeper", False)):
        code, out, err = runner.run([folder, "--json"])
        problems = []
        try:
            report = json.loads(out)
            launch = report.get("launch") or {}
            if launch.get("file_exists") is not exists:
                problems.append(f"the file is found: {launch.get('file_exists')}, not {exists}")
            kinds = [w["kind"] for w in report.get("warnings", [])]
            if kinds != ["path-above-folder"]:
                problems.append(f"warned {kinds}")
        except json.JSONDecodeError:
            problems.append(f"no JSON: {out[:200]!r} {err[:200]!r}")
        results.record(f"open=..\\setup.exe {name}", problems)


def console_cases(wine, options, work, results, check_disc):
    """What a person sees in a console window: the cases on Xvfb."""
    with console_windows(wine, WESTERN) as (env, problem):
        if env is None:
            results.record("a console window of its own", [problem])
            return
        tool = windows(options.tool)
        # From a prompt: the console's code page stays, the text is in the
        # window as written, and no wait holds cmd up.
        logs = fresh_folder(os.path.join(work, "console"))
        before, after, seen = (os.path.join(logs, n) for n in ("before.txt", "after.txt",
                                                               "screen.txt"))
        # And standard error reaches the console in UTF-16 too, while standard
        # output goes to a file.
        missing = windows(os.path.join(work, "Пусто"))
        line = (f"chcp > {windows(before)} & {tool} {windows(check_disc)} & "
                f"{tool} {missing} > {windows(os.path.join(logs, 'out.txt'))} & "
                f"{windows(options.console_text)} {windows(seen)} & chcp > {windows(after)}")
        started = time.monotonic()
        subprocess.run(["wine", "start", "/wait", "cmd", "/c", line], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, timeout=60)
        problems = []
        read = lambda path: open(path, encoding="utf-8", errors="replace").read() \
            if os.path.exists(path) else ""  # noqa: E731
        if not read(before).strip() or read(before) != read(after):
            problems.append(f"the console's code page was {read(before)!r}, then {read(after)!r}")
        for words in ("Диск", "Verdict: all is well"):
            if words not in read(seen):
                problems.append(f"the window does not show {words!r}: {read(seen)[:300]!r}")
        if "Press Enter" in read(seen):
            problems.append("started from a prompt, it asked for Enter")
        # (Its line may wrap at the window's edge.)
        told = read(seen).replace("\n", "").partition("there is no folder")[2][:300]
        if "Пусто'" not in told:
            problems.append(f"standard error, on the console, says {told!r}")
        results.record("from a prompt: the console's code page, the text in the window, and "
                       "standard error there",
                       problems, f"{time.monotonic() - started:.1f} s")

        # Double-clicked, with no folder: what it is for, and the kit's window.
        subprocess.run(["wine", "start", tool], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=60)
        problems, screen, outcome = press_enter_when_shown(env, windows(options.console_probe),
                                                           "launch-check.exe", logs, "alone")
        for words in ("drop the disc's folder onto", "double-click", "launch-kit.exe"):
            if words not in screen.replace("\n", " "):
                problems.append(f"the window does not say {words!r}: {screen[:300]!r}")
        if "Verdict" in screen:
            problems.append("it checked a folder no one gave")
        results.record("double-clicked with no folder: what it is for", problems, outcome)

        # As Explorer starts it: a console of its own, which waits for Enter.
        subprocess.run(["wine", "start", tool, windows(check_disc)], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, timeout=60)
        problems, screen, outcome = press_enter_when_shown(env, windows(options.console_probe),
                                                           "launch-check.exe", logs, "explorer")
        if not problems and "Verdict: all is well" not in screen:
            problems.append(f"the window does not show the verdict: {screen[-300:]!r}")
        results.record("in a window of its own: it waits for Enter", problems, outcome)


def main():
    parser = argparse.ArgumentParser()
    for option in ("tool", "launcher", "console-text", "console-probe", "prefix", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = fresh_folder(os.path.abspath(options.work))
    wine = wine_with_locales(options.prefix, [WESTERN, JAPANESE])
    runner = Runner(wine, options.tool)
    results = CaseResults()
    source = options.launcher
    try:
        cyrillic = disc(os.path.join(work, "Диск"), source=source)
        code, out, err = runner.run([windows(cyrillic)])
        results.record("a folder named in Cyrillic on code page 1252",
                       expect([], code, out, err, 0,
                              ["launch.exe in Z:\\", "\\Диск, as a Western Windows runs it:",
                               "the launcher reaches this folder by its short (8.3) name",
                               "Verdict: all is well"]))

        japanese = disc(os.path.join(work, "jp"), b"[autorun]\r\nopen=\x83\x5c\x83\x74\x83\x67.exe\r\n",
                        files=("ソフト.exe",), source=source)
        code, out, err = runner.run([windows(japanese), "--json"], locale=JAPANESE)
        problems = []
        try:
            report = json.loads(out)
            if report.get("codepage") != 932:
                problems.append(f"code page {report.get('codepage')}, not the machine's 932")
            if not (report.get("launch") or {}).get("file_exists"):
                problems.append(f"ソフト.exe is not found: {report.get('launch')}")
        except json.JSONDecodeError:
            problems.append(f"no JSON: {out[:200]!r}")
        results.record("the machine's code page 932 by default finds ソフト.exe", problems)

        for asked in ("/?", "-?"):
            code, out, err = runner.run([asked])
            results.record(f"{asked} is --help", expect([], code, out, err, 0,
                                                        ["usage: launch-check", "/?"]))

        wine.map_drive("e", cyrillic)
        code, out, err = runner.run(["E:"])
        results.record("a bare drive is its root",
                       expect([], code, out, err, 0, ["launch.exe in E:\\, as a Western Windows runs it:",
                                                      "working folder: E:\\\n"]))

        spaced = disc(os.path.join(work, "My Disc"), source=source)
        code, out, err = runner.run([], through_cmd=f'"{windows(spaced)}\\"')
        results.record('cmd\'s "C:\\My Disc\\" is the folder',
                       expect([], code, out, err, 0, ["My Disc", "Verdict: all is well"]))

        verdicts = [
            ("warnings", disc(os.path.join(work, "warned"), b"[autorun]\r\nopen=my setup.exe\r\n",
                              files=("my setup.exe",), source=source), 1,
             "Verdict: 1 warning needs a fix; the launcher will open my, which is not in the "
             "folder."),
            ("nothing", disc(os.path.join(work, "nothing"), b"[autorun]\r\nicon=a.ico\r\n",
                             source=source), 2, "Verdict: nothing will be launched."),
            ("the error message", disc(os.path.join(work, "broken"), source=source), 3,
             "Verdict: the launcher will show its error message, and launch nothing."),
        ]
        os.remove(os.path.join(work, "broken", "autorun.inf"))
        os.makedirs(os.path.join(work, "broken", "autorun.inf"))
        for name, folder, wanted_code, verdict in verdicts:
            code, out, err = runner.run([windows(folder)])
            problems = expect([], code, out, err, wanted_code, [verdict])
            if out.rstrip().splitlines()[-1:] != [verdict]:
                problems.append(f"the last line is not the verdict: {out.rstrip()[-200:]!r}")
            results.record(f"the verdict: {name}", problems)

        # The guide's step: stamped as Start.exe, launch.exe deleted. That
        # one copy is judged; with a second, both are named, keep one.
        renamed = disc(os.path.join(work, "renamed"), launcher="Start.exe", source=source)
        code, out, err = runner.run([windows(renamed)])
        problems = expect([], code, out, err, 0,
                          ["Start.exe in", "Launcher: Start.exe, the one launcher "
                           "in the folder (none is named launch.exe)", "Verdict: all is well"])
        shutil.copy(source, os.path.join(renamed, "Own.exe"))
        code, out, err = runner.run([windows(renamed)])
        problems += expect([], code, out, err, 1,
                           ["there is no launch.exe", "there as Own.exe and Start.exe",
                            "keep one launcher", "--launcher=Own.exe"])
        code, out, err = runner.run([windows(renamed), "--launcher=Start.exe"])
        problems += expect([], code, out, err, 1, ["Start.exe in",
                                                   "the folder holds 2 launchers"])
        results.record("a renamed launcher, and no launch.exe", problems)

        # Named as the listing spells it, on any code page, and found by that name.
        for locale, name in ((WESTERN, "Überblick.exe"), (JAPANESE, "Старт.exe")):
            folder = disc(os.path.join(work, "named-" + locale), launcher=name, source=source)
            code, out, err = runner.run([windows(folder)], locale=locale)
            problems = expect([], code, out, err, 0, [name + " in",
                                                      "Launcher: " + name + ", the one"])
            shutil.copy(source, os.path.join(folder, "Ärger.exe"))
            code, out, err = runner.run([windows(folder)], locale=locale)
            problems += expect([], code, out, err, 1, ["there as ", name, "Ärger.exe",
                                                       "--launcher="])
            code, out, err = runner.run([windows(folder), "--launcher=" + name], locale=locale)
            problems += expect([], code, out, err, 1, [name + " in", name])
            results.record(f"a launcher named {name} on {locale}", problems)

        fix_cases(runner, work, source, results)
        attribute_cases(runner, wine, work, source, results)

        if shutil.which("Xvfb"):
            console_cases(wine, options, work, results, cyrillic)
        else:
            results.record("a console window of its own", ["Xvfb is missing"])
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
