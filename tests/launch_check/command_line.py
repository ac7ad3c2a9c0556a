#!/usr/bin/env python3
"""launch-check's command line and bad input, a table of cases: the options,
a folder that is not one, a file this machine refuses, a report that cannot
be written. Each case gives the arguments, and the exit code and the words
that standard output and standard error must hold. --wine-prefix runs the
Windows build under Wine."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from case_results import CaseResults  # noqa: E402
from wine.wine_run import disc, wine_environment  # noqa: E402

LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "launch.exe")

CLEAN = "[autorun]\r\nopen=setup.exe\r\n"
# A trap --fix mends: the comment passed as parameters.
FIXABLE = "[autorun]\r\nopen=setup.exe ; the installer\r\n"


def lay_out(work):
    """The folders the cases name, under `work`, each with a launcher."""
    for name, launcher in (("disc", "launch.exe"), ("-dashed", "launch.exe"),
                           ("locked", "launch.exe"), ("closed", "launch.exe"),
                           ("renamed", "go.exe"), ("fixable", "launch.exe"),
                           ("unwritable", "launch.exe")):
        os.makedirs(os.path.join(work, name))
        with open(os.path.join(work, name, "autorun.inf"), "w", newline="") as f:
            f.write(FIXABLE if name in ("fixable", "unwritable") else CLEAN)
        with open(os.path.join(work, name, "setup.exe"), "w") as f:
            f.write("a program\n")
        shutil.copy(LAUNCHER, os.path.join(work, name, launcher))
    # An earlier copy that --fix must not write over.
    with open(os.path.join(work, "fixable", "autorun.inf.bak"), "w") as f:
        f.write("an earlier copy\n")
    os.chmod(os.path.join(work, "unwritable"), 0o555)
    with open(os.path.join(work, "a-file"), "w") as f:
        f.write("not a folder\n")
    os.chmod(os.path.join(work, "locked", "autorun.inf"), 0)
    os.chmod(os.path.join(work, "closed"), 0)
    # A folder that may be entered but not listed: setup.exe is there all the same.
    os.makedirs(os.path.join(work, "unlisted"))
    with open(os.path.join(work, "unlisted", "autorun.inf"), "w", newline="") as f:
        f.write("[autorun]\r\nopen=SETUP.EXE\r\n")
    with open(os.path.join(work, "unlisted", "setup.exe"), "w") as f:
        f.write("a program\n")
    shutil.copy(LAUNCHER, os.path.join(work, "unlisted", "launch.exe"))
    os.chmod(os.path.join(work, "unlisted"), 0o311)


def lay_out_special(work):
    """Folders with a FIFO where a file should be, for the host build: as
    autorun.inf, as the file OPEN names, as the launcher."""
    for name, fifo in (("fifo-settings", "autorun.inf"), ("fifo-target", "setup.exe"),
                       ("fifo-launcher", "launch.exe")):
        folder = os.path.join(work, name)
        os.makedirs(folder)
        for file in ("autorun.inf", "setup.exe"):
            if file != fifo:
                with open(os.path.join(folder, file), "w", newline="") as f:
                    f.write(CLEAN if file == "autorun.inf" else "a program\n")
        os.mkfifo(os.path.join(folder, fifo))
    # A file that gives bytes without end while its size says 0.
    endless = os.path.join(work, "endless")
    os.makedirs(endless)
    os.symlink("/proc/self/pagemap", os.path.join(endless, "autorun.inf"))


def crowded_case(prefix, work, env, results):
    """A crowded folder: each name that OPEN's spaces make is looked up among
    200,000 others, and none is there; --fix tries its fixes without copying
    the listing. A test of its own (--crowded), as laying the folder out takes
    seconds."""
    crowded = os.path.join(work, "crowded")
    os.makedirs(crowded)
    for i in range(200000):
        open(os.path.join(crowded, f"file{i:06}.dat"), "w").close()
    with open(os.path.join(crowded, "autorun.inf"), "w", newline="") as f:
        f.write("[autorun]\r\nopen=my" + " x" * 70 + " ; a comment\r\n")
    for arguments in (["crowded"], ["--fix", "crowded"]):
        got, out, err = run(prefix + arguments, work, env)
        problems = [] if got == 1 else [f"exit code {got}, wanted 1 ({err.strip()[:200]!r})"]
        if "\"my\" is not in the folder" not in out:
            problems.append(f"standard output lacks '\"my\" is not in the folder': {out[-300:]!r}")
        results.record(f"70 spaces among 200,000 files: {' '.join(arguments)}", problems)


# (name, arguments, exit code, words in standard output, words in standard error)
CASES = [
    ("help", ["--help"], 0, ["usage: launch-check", "--codepage", "74 "], []),
    ("short help", ["-h"], 0, ["Exit codes"], []),
    ("version", ["--version"], 0, ["launch-check 1.1."], []),
    ("a folder", ["disc"], 0, ["file:           setup.exe"], []),
    ("options after the folder", ["renamed", "--launcher=go.exe", "--json"], 0,
     ['"launcher": "go.exe"', '"launcher_found_alone": false'], []),
    ("the one copy of the launcher, under another name", ["renamed"], 0,
     ["Launcher: go.exe", "Verdict: all is well"], []),
    ("--fix with nothing to fix", ["--fix", "disc"], 0,
     ["launch-check --fix: nothing to fix, nothing written", "Verdict: all is well"], []),
    ("a folder after --", ["--", "-dashed"], 0, ["setup.exe"], []),
    ("unknown option", ["--bogus", "disc"], 64, [], ["unknown option '--bogus'", "--help"]),
    ("a value for an option that takes none", ["--json=1", "disc"], 64, [],
     ["option '--json' takes no value"]),
    ("a value for --help", ["--help=x"], 64, [], ["option '--help' takes no value"]),
    ("a value for --version", ["--version=2"], 64, [], ["option '--version' takes no value"]),
    ("unknown letter", ["-q", "disc"], 64, [], ["'-q'"]),
    ("option without its value", ["disc", "--launcher"], 64, [], ["'--launcher' needs a value"]),
    ("two folders", ["disc", "other"], 64, [], ["one FOLDER at most"]),
    ("not a number", ["--codepage=west", "disc"], 64, [], ["'west'"]),
    ("unknown code page", ["--codepage=12345", "disc"], 64, [], ["code page 12345"]),
    ("no such folder", ["nowhere"], 4, [], ["there is no folder 'nowhere'"]),
    ("a file for a folder", ["a-file"], 4, [], ["is a file, not a folder"]),
]


def run(command, work, env, stdout_path=None, timeout=60):
    # Output to files, not pipes: what Wine starts on the way would hold a pipe open.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        target = open(stdout_path, "wb") if stdout_path else out
        try:
            code = subprocess.run(command, cwd=work, stdout=target, stderr=err, env=env,
                                  timeout=timeout).returncode
        finally:
            if stdout_path:
                target.close()
        out.seek(0)
        err.seek(0)
        return code, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def unchanged(folder, settings):
    """What is wrong with `folder` if --fix changed anything there."""
    problems = []
    if read(os.path.join(folder, "autorun.inf")) != settings:
        problems.append(f"autorun.inf is now {read(os.path.join(folder, 'autorun.inf'))!r}")
    others = sorted(set(os.listdir(folder)) - {"autorun.inf", "setup.exe", "launch.exe"})
    if others:
        problems.append(f"the folder holds {others} now")
    return problems


def fix_writes(prefix, work, env, results):
    """--fix writes the fix and keeps the file as it was under a name no
    earlier copy has; run again, it finds nothing to fix."""
    folder = os.path.join(work, "fixable")
    got, out, err = run(prefix + ["--fix", "fixable"], work, env)
    problems = [] if got == 0 else [f"exit code {got}, wanted 0 (standard error {err!r})"]
    for words in ("launch-check --fix: kept autorun.inf as it was, as autorun.inf.bak2",
                  "launch-check --fix: wrote line 2 as: open=setup.exe", "Verdict: all is well"):
        if words not in out:
            problems.append(f"standard output lacks {words!r}: {out!r}")
    if read(os.path.join(folder, "autorun.inf")) != CLEAN:
        problems.append(f"autorun.inf is {read(os.path.join(folder, 'autorun.inf'))!r}")
    if read(os.path.join(folder, "autorun.inf.bak")) != "an earlier copy\n":
        problems.append("the earlier copy autorun.inf.bak was written over")
    if read(os.path.join(folder, "autorun.inf.bak2")) != FIXABLE:
        problems.append("autorun.inf.bak2 is not the file as it was")
    results.record("--fix writes the fix, and keeps the file beside it", problems)
    got, out, _ = run(prefix + ["--fix", "fixable"], work, env)
    problems = [] if got == 0 else [f"exit code {got}, wanted 0"]
    if "nothing to fix, nothing written" not in out:
        problems.append(f"standard output: {out!r}")
    if os.path.exists(os.path.join(folder, "autorun.inf.bak3")):
        problems.append("a copy was kept of a file not changed")
    results.record("--fix again, with nothing left to fix", problems)


def right_names_kept(prefix, work, env, results):
    """--fix renames no name that is right: two spaces after the launcher, a
    folder or a file the launcher finds are no name with a space."""
    for name, value, kept in (("the launcher", "launch.exe  /x", "launch.exe"),
                              ("a folder", "data  /x", "data"),
                              ("a file", "setup.exe  /x", "setup.exe")):
        folder = os.path.join(work, "right-" + kept)
        os.makedirs(os.path.join(folder, "data"))
        with open(os.path.join(folder, "autorun.inf"), "w", newline="") as f:
            f.write(f"[autorun]\r\nopen={value}\r\n")
        with open(os.path.join(folder, "setup.exe"), "w") as f:
            f.write("a program\n")
        shutil.copy(LAUNCHER, os.path.join(folder, "launch.exe"))
        before = sorted(os.listdir(folder))
        got, out, err = run(prefix + ["--fix", folder], work, env)
        problems = [] if "nothing to fix, nothing written" in out else [f"said {out!r}"]
        if sorted(os.listdir(folder)) != before:
            problems.append(f"the folder holds {sorted(os.listdir(folder))}, not {before}")
        results.record(f"--fix renames nothing after two spaces: {name}", problems)


def snapshot(folder):
    """Each file's name, bytes and mode bits: the folder as an author has it."""
    found = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        found[name] = (open(path, "rb").read(), os.stat(path).st_mode & 0o7777)
    return found


def undo_case(prefix, work, env, results):
    """--undo puts back what --fix did, exactly, while nothing changed since;
    a folder changed since, or nothing to undo, is left as it is (exit 8)."""
    folder = disc(os.path.join(work, "undo"), b"[autorun]\r\nopen=TCC FonoMouse.pdf\r\nopen=x\r\n",
                  files=("TCC FonoMouse.pdf",), source=LAUNCHER)
    os.chmod(os.path.join(folder, "autorun.inf"), 0o640)
    before = snapshot(folder)
    got, out, err = run(prefix + ["--fix", folder], work, env)
    problems = [] if "--undo puts it all back" in out else [f"--fix said {out!r}"]
    fixed = snapshot(folder)
    got, out, err = run(prefix + ["--undo", folder], work, env)
    if got != 1 or snapshot(folder) != before:
        problems.append(f"--undo: exit code {got}, the folder holds {sorted(snapshot(folder))} "
                        f"({err.strip()[:200]!r})")
    got, out, err = run(prefix + ["--undo", folder], work, env)
    if got != 8 or "nothing to undo" not in err:
        problems.append(f"--undo again: exit code {got}, said {err.strip()[:200]!r}")
    results.record("--undo puts the folder back as it was", problems,
                   f"{len(fixed)} files after --fix, {len(before)} before")
    # Saved again after --fix: nothing is undone.
    run(prefix + ["--fix", folder], work, env)
    with open(os.path.join(folder, "autorun.inf"), "ab") as f:
        f.write(b"label=Mine\r\n")
    edited = snapshot(folder)
    got, out, err = run(prefix + ["--undo", folder], work, env)
    problems = []
    if got != 8 or "changed since" not in err or snapshot(folder) != edited:
        problems.append(f"exit code {got}, said {err.strip()[:200]!r}")
    results.record("--undo leaves a folder changed since as it is", problems)


def nothing_outside(prefix, work, env, results, wine_prefix):
    """A check and --fix write nothing outside the folder (but what undo
    needs, in the user's state folder): a fix is tried in memory, and --fix
    writes beside autorun.inf alone. The folder for
    temporary files stays empty (a private one on the host; the prefix's own
    under Wine)."""
    if wine_prefix:
        users = os.path.join(wine_prefix, "drive_c", "users")
        temporary = [os.path.join(users, user, "Temp") for user in os.listdir(users)
                     if os.path.isdir(os.path.join(users, user, "Temp"))]
        temporary += [os.path.join(wine_prefix, "drive_c", "windows", "temp")]
    else:
        temporary = [os.path.join(work, "private-tmp")]
        os.makedirs(temporary[0])
        env = dict(os.environ, TMPDIR=temporary[0], TMP=temporary[0], TEMP=temporary[0])
    before = {folder: set(os.listdir(folder)) for folder in temporary if os.path.isdir(folder)}
    if not wine_prefix:
        # A file made there and removed again changes when the folder was written.
        os.utime(temporary[0], (0, 0))
    folder = disc(os.path.join(work, "outside"),
                  b"[autorun]\r\nopen=\"my setup.exe\" ; the installer\r\nopen=x\r\n",
                  files=("my setup.exe",), source=LAUNCHER)
    problems = []
    for arguments in (["outside"], ["--json", "outside"], ["--fix", "outside"]):
        got, out, err = run(prefix + arguments, work, env)
        if got not in (0, 1):
            problems.append(f"{arguments}: exit code {got} ({err.strip()[:200]!r})")
    for temporary_folder, names in before.items():
        new = set(os.listdir(temporary_folder)) - names
        if new:
            problems.append(f"{temporary_folder} holds {sorted(new)} now")
    if not wine_prefix and os.stat(temporary[0]).st_mtime != 0:
        problems.append(f"something was written in {temporary[0]}, and removed again")
    expected = {"autorun.inf", "autorun.inf.bak", "my_setup.exe", "launch.exe"}
    if set(os.listdir(folder)) != expected:
        problems.append(f"the folder holds {sorted(os.listdir(folder))}, not {sorted(expected)}")
    results.record("a check and --fix write nothing outside the folder", problems)


def fix_on_disks(prefix, work, env, results, windows):
    """--fix where nothing can be written, on a tmpfs where this machine lets
    one be mounted: a read-only disc, a full disk. Exit 7, the failure in
    words, nothing changed."""
    # Wine tells a read-only disc as access denied, where Windows says write-protected.
    cases = [("a read-only disc", "ro",
              ("(error 19)", "(error 5)") if windows else ("Read-only file system",)),
             ("a full disk", "full", ("(error 112)",) if windows else ("No space left on device",))]
    for name, kind, words in cases:
        disk = os.path.join(work, f"disk-{kind}")
        os.makedirs(disk)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                          capture_output=True).returncode != 0:
            results.record(f"--fix on {name}", [], "not run: this machine mounts no tmpfs")
            os.rmdir(disk)
            continue
        try:
            folder = os.path.join(disk, "disc")
            os.makedirs(folder)
            with open(os.path.join(folder, "autorun.inf"), "w", newline="") as f:
                f.write(FIXABLE)
            with open(os.path.join(folder, "setup.exe"), "w") as f:
                f.write("a program\n")
            shutil.copy(LAUNCHER, os.path.join(folder, "launch.exe"))
            if kind == "ro":
                subprocess.run(["mount", "-o", "remount,ro", disk], check=True)
            else:
                # Filled to the last byte.
                filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT)
                for size in (4096, 1):
                    try:
                        while os.write(filler, b"\0" * size) == size:
                            pass
                    except OSError:
                        pass
                os.close(filler)
            got, out, err = run(prefix + ["--fix", folder], work, env)
            problems = [] if got == 7 else [f"exit code {got}, wanted 7"]
            for want in ("--fix cannot write in", "nothing is changed"):
                if want not in err:
                    problems.append(f"standard error lacks {want!r}: {err!r}")
            if not any(word in err for word in words):
                problems.append(f"standard error lacks {' or '.join(words)}: {err!r}")
            problems += unchanged(folder, FIXABLE)
            results.record(f"--fix on {name}", problems)
        finally:
            subprocess.run(["umount", disk])
            os.rmdir(disk)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--wine-prefix", help="run the Windows build under Wine, in this prefix")
    parser.add_argument("--crowded", action="store_true",
                        help="the case of a crowded folder alone")
    options = parser.parse_args()
    for closed in ("closed", "unlisted", "unwritable"):
        if os.path.exists(os.path.join(options.work, closed)):
            os.chmod(os.path.join(options.work, closed), 0o755)
    shutil.rmtree(options.work, ignore_errors=True)
    lay_out(options.work)
    env, prefix = None, [os.path.abspath(options.tool)]
    if options.wine_prefix:
        env = wine_environment(options.wine_prefix)
        prefix = ["wine", os.path.abspath(options.tool)]

    results = CaseResults()
    if options.crowded:
        crowded_case(prefix, options.work, env, results)
        return results.finish()
    cases = list(CASES)
    # Permissions refuse root nothing: as root, these run as another user, on
    # a copy of the tool that user may run (the host build only).
    refused = [("a file this machine refuses", ["locked"], 5, [],
                ["cannot be read on this machine", "access is refused"]),
               ("a folder this machine refuses", ["closed"], 5, [],
                ["cannot be read on this machine"]),
               ("a folder this machine does not list", ["unlisted"], 5, [],
                ["cannot be listed on this machine"]),
               ("--fix in a folder this machine lets no one write", ["--fix", "unwritable"],
                7, [], ["--fix cannot write in", "Permission denied", "nothing is changed"])]
    as_user, shared = [], None
    if os.geteuid() != 0:
        cases += refused
    elif not options.wine_prefix and shutil.which("setpriv"):
        shared = tempfile.mkdtemp()
        os.chmod(shared, 0o755)
        tool = shutil.copy(options.tool, os.path.join(shared, "launch-check"))
        os.chmod(tool, 0o755)
        as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", tool]
        shared_work = os.path.join(shared, "work")
        lay_out(shared_work)
        os.chmod(shared_work, 0o755)
        cases += [(n, a[:-1] + [os.path.join(shared_work, a[-1])], c, o, e)
                  for n, a, c, o, e in refused]
        other_user = {name for name, *_ in refused}
    else:
        print("skip the cases of permissions (root reads every file)")
    if not options.wine_prefix:
        # A FIFO or an endless file keeps no one waiting: each case has 20 s, not the
        # minute of the others.
        lay_out_special(options.work)
        cases += [
            ("a FIFO as autorun.inf", ["fifo-settings"], 6, [], ["is a FIFO (named pipe)"]),
            ("a FIFO as the file OPEN names", ["fifo-target"], 1,
             ["no file but a FIFO", "Fix:"], []),
            ("a FIFO as the launcher", ["fifo-launcher"], 1,
             ["file:           setup.exe", "there is no launch.exe"], []),
            ("an endless file as autorun.inf (/proc/self/pagemap)", ["endless"], 2,
             ["Nothing would be launched"], []),
        ]
    for name, arguments, code, out_words, err_words in cases:
        command = as_user if as_user and name in other_user else prefix
        got, out, err = run(command + arguments, options.work, env,
                            timeout=20 if name.startswith(("a FIFO", "an endless")) else 60)
        problems = [] if got == code else [f"exit code {got}, wanted {code}"]
        problems += [f"standard output lacks {w!r}" for w in out_words if w not in out]
        problems += [f"standard error lacks {w!r}" for w in err_words if w not in err]
        if code >= 4 and out:
            problems.append(f"standard output is not empty: {out[:80]!r}")
        if problems:
            problems.append(f"standard error: {err.strip()[:200]!r}")
        results.record(name, problems)

    fix_writes(prefix, options.work, env, results)
    nothing_outside(prefix, options.work, env, results, options.wine_prefix)
    right_names_kept(prefix, options.work, env, results)
    undo_case(prefix, options.work, env, results)
    if "--fix in a folder this machine lets no one write" in {c[0] for c in cases}:
        unwritable = os.path.join(shared or options.work, "work" if shared else "", "unwritable")
        results.record("--fix in a folder no one may write: nothing changed",
                       unchanged(unwritable, FIXABLE))
    fix_on_disks(prefix, options.work, env, results, windows=bool(options.wine_prefix))

    # A report that cannot be written is a failure, not a success.
    if os.path.exists("/dev/full"):
        got, _, err = run(prefix + ["disc"], options.work, env, stdout_path="/dev/full")
        problems = [] if got == 74 else [f"exit code {got}, wanted 74 (stderr {err.strip()!r})"]
        if "could not be written" not in err:
            problems.append(f"standard error does not say so: {err.strip()!r}")
        results.record("standard output on a full disk", problems)
    if shared:
        for closed in ("closed", "unlisted", "unwritable"):
            os.chmod(os.path.join(shared, "work", closed), 0o755)
        shutil.rmtree(shared)
    if options.wine_prefix:
        subprocess.run(["wineserver", "-k"], env=env)
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
