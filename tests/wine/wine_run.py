"""Running the real launch.exe under Wine, headless, in a private prefix, and
reading what it did from Wine's relay trace of the calls that matter."""
import os
import re
import shutil
import subprocess
import tempfile
import time

# The calls the trace is limited to (the RelayInclude value of the prefix).
# Wine forwards some of them to other DLLs (kernelbase, combase): both are named.
RELAY_CALLS = [
    "KERNEL32.SetDefaultDllDirectories", "kernelbase.SetDefaultDllDirectories",
    "KERNEL32.GetModuleFileNameW", "kernelbase.GetModuleFileNameW",
    "KERNEL32.CreateFileA", "KERNEL32.ReadFile", "KERNEL32.CloseHandle", "KERNEL32.ExitProcess",
    "ole32.CoInitializeEx", "combase.CoInitializeEx", "ole32.CoUninitialize",
    "combase.CoUninitialize", "shell32.ShellExecuteA", "user32.MessageBoxA",
]

_CALL = re.compile(r"^([0-9a-f]+):([0-9a-f]+):Call ([\w.]+)\((.*)\) ret=([0-9a-f]+)$")
_ARG = re.compile(r'\s*([0-9a-f]+)(?: (L?"(?:[^"\\]|\\.)*"))?\s*(?:,|$)')
_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}
# How long what a run starts may take to end, on a loaded two-core machine.
QUIET_SECONDS = 60


def _unescape(quoted):
    """A string as the trace shows it: "..." for bytes, L"..." for UTF-16,
    where a unit beyond ASCII stands as a backslash and four hex digits."""
    wide = quoted.startswith("L")
    body, out, i = quoted[2 if wide else 1:-1], [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if wide and re.fullmatch(r"[0-9a-f]{4}", body[i + 1:i + 5]):
                out.append(chr(int(body[i + 1:i + 5], 16)))
                i += 5
                continue
            if n == "x":
                out.append(chr(int(body[i + 2:i + 4], 16)))
                i += 4
                continue
            out.append(_ESCAPES.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    text = "".join(out)
    if wide:  # surrogate pairs stand as two units: join them
        text = text.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace")
    return text


class Call:
    """One traced call: its name and its arguments, each a number (0 for a null
    pointer), or a string for a pointer to one."""

    def __init__(self, pid, name, args, ret):
        self.pid, self.name, self.args, self.ret = pid, name, args, ret
        self.function = name.split(".")[-1]  # without the DLL, which Wine may forward

    def __repr__(self):
        return f"{self.name}({', '.join(map(repr, self.args))})"


def parse_calls(trace_text):
    """The calls of the first process in the trace (the one Wine was asked to
    run), in order, and every call of every process."""
    calls = []
    for line in trace_text.splitlines():
        m = _CALL.match(line)
        if not m:
            continue
        args = []
        for number, string in _ARG.findall(m.group(4)):
            args.append(_unescape(string) if string else int(number, 16))
        calls.append(Call(m.group(1), m.group(3), args, int(m.group(5), 16)))
    first = calls[0].pid if calls else None
    return [c for c in calls if c.pid == first], calls


def wine_environment(prefix, display=False):
    """The environment of every Wine run of the tests: the private prefix, no
    debug output, nothing downloaded, and no X display unless asked for."""
    hidden = () if display else ("DISPLAY", "WAYLAND_DISPLAY")
    env = {k: v for k, v in os.environ.items() if k not in hidden}
    env.update(WINEPREFIX=os.path.abspath(prefix), WINEARCH="win32", WINEDEBUG="-all",
               # No Mono or Gecko installers: nothing may be downloaded.
               WINEDLLOVERRIDES="mscoree,mshtml=",
               # welcome.exe ends once it has written what it received, and
               # shows no message box that nobody would close.
               LAUNCH_WELCOME_NO_BOX="1")
    return env


def prefix_processes(prefix):
    """The processes of the Wine prefix `prefix`, as (pid, command line): those
    whose environment names it, never those of another prefix or user."""
    wanted = b"\0WINEPREFIX=" + os.path.abspath(prefix).encode() + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                environment = b"\0" + f.read()
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except OSError:
            continue  # ended meanwhile, or another user's
        if wanted in environment:
            found.append((int(entry), command))
    return found


def program_of(command):
    """The file name of the program a Wine process runs, lower case: "launch.exe"."""
    first = command.split('" ')[0].strip('"') if command.startswith('"') else command.split(" ")[0]
    return first.replace("/", "\\").rsplit("\\", 1)[-1].lower()


def is_wines_own(command):
    """Wine's own programs, which every prefix runs (its services, its desktop,
    its server): not the tests' to wait for."""
    return command.lower().startswith("c:\\windows\\") or command.startswith("/")


def programs_running(prefix, leave_out=()):
    """The command lines of the programs running in the prefix, but for Wine's
    own and those named in `leave_out` ("holder.exe")."""
    return [command for _, command in prefix_processes(prefix)
            if not is_wines_own(command) and program_of(command) not in leave_out]


def wait_until_quiet(prefix, seconds=QUIET_SECONDS, leave_out=()):
    """Waits until no program runs in the prefix but Wine's own and those of
    `leave_out`: all that a run started has done what it does. Returns the
    command lines still running at the deadline (none: quiet)."""
    deadline = time.monotonic() + seconds
    while True:
        running = programs_running(prefix, leave_out)
        if not running or time.monotonic() >= deadline:
            return running
        time.sleep(0.05)


def wait_for_file(path, seconds, whole=lambda data: len(data) > 0):
    """Waits up to `seconds` until the file at `path` is there and `whole`
    finds its bytes complete; returns whether it came to that."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            with open(path, "rb") as f:
                if whole(f.read()):
                    return True
        except OSError:
            pass
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.05)


def welcome_record_whole(data):
    """What welcome.exe writes, once it has written all of it: its last line
    is show=N."""
    return data.endswith(b"\n") and b"\nshow=" in data


class Wine:
    """A private Wine prefix, made on first use, with drive E: pointing at a
    folder of the caller's choice. No X display is used unless asked for."""

    def __init__(self, prefix, display=False):
        self.prefix = os.path.abspath(prefix)
        self.env = wine_environment(prefix, display)

    def start(self):
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            os.makedirs(self.prefix, exist_ok=True)
            self._quiet(["wineboot", "-i"])
            self._quiet(["wineserver", "-w"])  # the new prefix is written out
        # One server for all the runs that follow: starting one costs a second.
        # (It fails harmlessly when one already runs.)
        subprocess.run(["wineserver", "-p"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.set_registry(r"HKCU\Software\Wine\Debug", "RelayInclude", ";".join(RELAY_CALLS))

    def set_registry(self, key, name, value):
        self._quiet(["wine", "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f"])

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        subprocess.run(["wineserver", "-w"], env=self.env)

    def restart(self):
        """Ends everything left running in the prefix and starts the server again."""
        self.stop()
        subprocess.run(["wineserver", "-p"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        # The prefix's services start with the first program run: not traced.
        self._quiet(["wineboot"])

    def map_drive(self, letter, folder):
        link = os.path.join(self.prefix, "dosdevices", letter.lower() + ":")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.abspath(folder), link)

    def _quiet(self, command):
        with open(os.devnull, "wb") as null:
            subprocess.run(command, env=self.env, stdout=null, stderr=null, check=False,
                           timeout=120)

    def spawn(self, args, log_folder, name):
        """Starts `wine ARGS` without tracing; output goes to files, never pipes."""
        out = open(os.path.join(log_folder, name + ".out"), "wb")
        return subprocess.Popen(["wine"] + args, env=self.env, stdout=out, stderr=out)

    def wait_until_quiet(self, seconds=QUIET_SECONDS, leave_out=()):
        return wait_until_quiet(self.prefix, seconds, leave_out)

    def run_traced(self, args, log_folder, timeout=30, env=None, leave_out=()):
        """Runs `wine ARGS` with the relay trace on, and waits until what it
        started has ended too (see wait_until_quiet); returns (exit code,
        calls of that process, all calls, what still ran at the deadline).
        `env` adds to the environment (LANG, say). Output goes to files: what
        the shell starts inherits it, and would hold a pipe open."""
        env = dict(self.env, WINEDEBUG="+pid,+relay", **(env or {}))
        out_path = os.path.join(log_folder, "stdout.txt")
        trace_path = os.path.join(log_folder, "trace.txt")
        with open(out_path, "wb") as out, open(trace_path, "wb") as trace:
            code = subprocess.run(["wine"] + args, env=env, stdout=out, stderr=trace,
                                  timeout=timeout).returncode
        running = self.wait_until_quiet(leave_out=leave_out)
        own, everything = read_trace(trace_path)
        return code, own, everything, running

    def run(self, args, env=None, timeout=60):
        """Runs `wine ARGS` untraced; returns (exit code, standard output)."""
        with tempfile.TemporaryFile() as out:
            code = subprocess.run(["wine"] + args, env=dict(self.env, **(env or {})), stdout=out,
                                  stderr=subprocess.DEVNULL, timeout=timeout).returncode
            out.seek(0)
            return code, out.read().decode("utf-8", "replace")


def read_trace(trace_path):
    """The calls in a trace file: (calls of its first process, all calls)."""
    with open(trace_path, encoding="latin-1") as trace:
        return parse_calls(trace.read())


def build_locales(folder, names):
    """Wine takes the ANSI code page from the locale: builds `names` (en_US,
    ja_JP, ...) as UTF-8 locales into `folder`, for LOCPATH."""
    os.makedirs(folder, exist_ok=True)
    for name in names:
        if not os.path.exists(os.path.join(folder, name + ".UTF-8", "LC_CTYPE")):
            subprocess.run(["localedef", "-i", name, "-f", "UTF-8",
                            os.path.join(folder, name + ".UTF-8")], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wine_with_locales(prefix, names):
    """A started Wine in `prefix` that any of the locales `names` (en_US,
    ...) can be given to, by LANG: they are built beside the prefix."""
    locales = os.path.join(os.path.dirname(os.path.abspath(prefix)), "locales")
    build_locales(locales, names)
    wine = Wine(prefix)
    wine.env["LOCPATH"] = locales
    wine.start()
    return wine


def launch_problems(wine, launcher, parameters, work):
    """Runs a copy of `launcher` as E:\\launch.exe beside an autorun.inf that
    opens setup.exe with `parameters`, in a fresh folder under `work`; returns
    what is wrong with the exit code and the shell launch, and ends what it
    started."""
    disc = fresh_folder(os.path.join(work, "disc"))
    shutil.copy(launcher, os.path.join(disc, "launch.exe"))
    with open(os.path.join(disc, "autorun.inf"), "w", newline="") as f:
        f.write(f"[autorun]\r\nopen=setup.exe {parameters}\r\n")
    wine.map_drive("e", disc)
    code, _, everything, running = wine.run_traced(
        ["E:\\launch.exe"], fresh_folder(os.path.join(work, "run-logs")))
    wine.restart()
    shell = [c.args[2:5] for c in everything if c.function == "ShellExecuteA"]
    wanted = [["E:\\setup.exe", parameters, "E:\\"]]
    problems = [f"still running {QUIET_SECONDS} s later: {running}"] if running else []
    if code != 0 or shell != wanted:
        problems.append(f"exit code {code}, the shell was asked {shell}, not {wanted}")
    return problems


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


# An autorun.inf with nothing wrong in it.
CLEAN = b"[autorun]\r\nopen=setup.exe\r\n"


def windows(path):
    """The Unix path as a program under Wine names it, through drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def disc(folder, settings=CLEAN, files=("setup.exe",), launcher="launch.exe", source=None):
    """A folder as an author lays out a disc: autorun.inf holding `settings`,
    a small file for each of `files`, and, when `source` is given, a copy of
    that launcher named `launcher`."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "autorun.inf"), "wb") as f:
        f.write(settings)
    for name in files:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"a program\n")
    if source:
        shutil.copy(source, os.path.join(folder, launcher))
    return folder
