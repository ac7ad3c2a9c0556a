#!/usr/bin/env python3
"""launch-kit.exe under Wine, on an X server of the test's own, worked as a
person works it: keys typed and buttons pressed, and what it shows read back
from its controls (window_probe.exe). A folder given with traps, and its
report as launch-check.exe gives it; "Fix all", and what the file holds after;
"Check again"; Tab, the accelerators, Enter and Esc; no folder given, and one
chosen in the shell's folder dialog; a Cyrillic folder on code page 1252 and
a Japanese one on 932; "Make the launcher..." with an .ico and names (read
back with python3-pefile), then with a .png, and a name that is none; a
read-only folder; the kit run from inside a zip file; its layout at 100, 150
and 200 % DPI and at other sizes. --pictures DIR writes the pictures of
docs/ there."""
import argparse
import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_results import CaseResults  # noqa: E402
from pictures import bmp_to_png  # noqa: E402
from stamp_check import write_png, write_two_image_icon  # noqa: E402
from virtual_display import console_windows  # noqa: E402
from wine_run import CLEAN, Wine, disc, fresh_folder, windows, wine_with_locales  # noqa: E402

DEBIAN_PYTHON = "/usr/bin/python3"
WESTERN, JAPANESE = "en_US", "ja_JP"
KIT = "launch-kit \u2014 "

# The controls, as kit_resources.h numbers them.
FOLDER, BROWSE, VERDICT, REPORT, FIX, CHECK, STAMP, UNDO, CLOSE = 1002, 1003, 1004, 1005, \
    1006, 1007, 1008, 1009, 2
ICON, ICON_NOTE, COMPANY, PRODUCT, DESCRIPTION, COPYRIGHT, VERSION, NAME, STATUS = \
    1102, 1105, 1107, 1109, 1111, 1113, 1115, 1117, 1118
WRITE, CANCEL, YES, NO = 1, 2, 6, 7
# The shell's folder dialog: the name typed in, and its button.
DIALOG_NAME, DIALOG_OPEN = 1152, 1

TRAPS = (b"[AutoRun]\r\nOPEN = setup.exe /lang en\r\nopen=my setup.exe\r\n"
         b"open=setup.exe ; the installer\r\n")
# The screen of each DPI, as a machine of it has one.
SCREENS = {96: "1280x800x24", 144: "1920x1080x24", 192: "2560x1440x24"}


class Session:
    """The kit and the probe, in one Wine session on one display."""

    def __init__(self, env, kit, probe, work):
        self.env, self.kit, self.probe_exe, self.work = env, kit, probe, work
        self.kits = []

    def start(self, *args, locale=WESTERN):
        env = dict(self.env, LANG=locale + ".UTF-8")
        log = open(os.path.join(self.work, f"kit-{len(self.kits)}.out"), "wb")
        self.kits.append(subprocess.Popen(["wine", self.kit, *args], env=env, stdout=log,
                                          stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL))

    def probe(self, *args, locale=WESTERN):
        result = os.path.join(self.work, "probe.json")
        with contextlib.suppress(FileNotFoundError):
            os.remove(result)
        env = dict(self.env, LANG=locale + ".UTF-8")
        subprocess.run(["wine", self.probe_exe, windows(result), *[str(a) for a in args]],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, timeout=180)
        if not os.path.exists(result):
            return {"found": False, "problem": "the probe wrote nothing"}
        with open(result, encoding="utf-8") as f:
            return json.load(f)

    def wait(self, title=KIT, seconds=60, **kw):
        return self.probe("wait", title, seconds, **kw)

    def seen(self, control, words, title=KIT, seconds=60, **kw):
        """The window once `control` shows `words`; None when it did not in time."""
        shown = self.probe("text", title, control, words, seconds, **kw)
        return shown if shown.get("seen") else None

    def close_all(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        for kit in self.kits:
            with contextlib.suppress(subprocess.TimeoutExpired):
                kit.wait(timeout=30)
        self.kits = []


def control(window, number):
    for each in window.get("controls", []):
        if each["id"] == number:
            return each
    return {}


def text(window, number):
    return control(window, number).get("text", "")


def seen_or_not(window, what):
    return [] if window else [f"{what} was not seen in time"]


def layout_problems(window, where):
    """What is wrong with the window's layout: a control outside the client
    area, two that overlap, a caption its control cannot hold."""
    problems = []
    width, height = window["client"]
    shown = [c for c in window["controls"] if c["visible"]]
    for c in shown:
        left, top, right, bottom = c["rect"]
        if left < 0 or top < 0 or right > width or bottom > height or right <= left:
            problems.append(f"{where}: control {c['id']} at {c['rect']}, outside {width}x{height}")
        if c["class"] == "Button" and c["text_width"] > right - left - 8:
            problems.append(f"{where}: {c['text']!r} needs {c['text_width']} pixels, its button "
                            f"has {right - left}")
    for i, a in enumerate(shown):
        for b in shown[i + 1:]:
            if (a["rect"][0] < b["rect"][2] and b["rect"][0] < a["rect"][2] and
                    a["rect"][1] < b["rect"][3] and b["rect"][1] < a["rect"][3]):
                problems.append(f"{where}: controls {a['id']} and {b['id']} overlap")
    return problems


def tab_problems(session):
    """Tab reaches every control that takes the focus, each once a round."""
    window = session.wait()
    wanted = {c["id"] for c in window["controls"]
              if c["tabstop"] and c["enabled"] and c["visible"]}
    reached = []
    for _ in range(len(wanted) + 1):
        session.probe("keys", KIT, "tab")
        now = [c["id"] for c in session.wait()["controls"] if c["focused"]]
        reached += now
    problems = []
    if set(reached) != wanted:
        problems.append(f"Tab reached {sorted(set(reached))}, not {sorted(wanted)}")
    if len(reached) != len(wanted) + 1 or reached[0] != reached[-1]:
        problems.append(f"Tab went {reached}, not once round")
    return problems


def pefile_strings(path):
    read = subprocess.run([DEBIAN_PYTHON, os.path.join(HERE, "pefile_read.py"), path],
                          capture_output=True, text=True, timeout=60)
    return json.loads(read.stdout)[path] if read.returncode == 0 else None


def check_text(wine_env, check, folder, locale=WESTERN):
    """launch-check.exe's text report of `folder`, as the window should show it."""
    with tempfile.TemporaryFile() as out:
        subprocess.run(["wine", check, folder], env=dict(wine_env, LANG=locale + ".UTF-8"),
                       stdout=out, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                       timeout=60)
        out.seek(0)
        return out.read().decode("utf-8", "replace").replace("\n", "\r\n")


def folder_cases(session, wine, options, work, results, pictures):
    """A folder with traps, given on the command line: its report, Fix all,
    Check again, and the keys."""
    traps = disc(os.path.join(work, "traps"), TRAPS, files=("setup.exe", "my setup.exe"),
                 source=options.launcher)
    twin = disc(os.path.join(work, "twin"), TRAPS, files=("setup.exe", "my setup.exe"),
                source=options.launcher)
    wine.map_drive("e", traps)
    wine.map_drive("f", twin)
    wanted = check_text(session.env, options.check, "E:\\")
    session.start("E:\\")
    window = session.seen(REPORT, "Verdict:")
    problems = seen_or_not(window, "the report")
    if window:
        if window["title"] != KIT + "E:\\":
            problems.append(f"the title is {window['title']!r}")
        if text(window, REPORT) != wanted:
            shown = text(window, REPORT)
            same = next((i for i, (a, b) in enumerate(zip(shown, wanted)) if a != b),
                        min(len(shown), len(wanted)))
            problems.append(f"the report is not launch-check's, from {shown[same:same + 300]!r}, "
                            f"not {wanted[same:same + 300]!r}")
        if text(window, VERDICT) != wanted.rstrip().splitlines()[-1]:
            problems.append(f"the verdict at the top is {text(window, VERDICT)!r}")
        if not control(window, FIX).get("enabled"):
            problems.append("Fix all is not enabled, with fixes to write")
        if not control(window, CHECK).get("default"):
            problems.append("Check again is not Enter's button")
        problems += layout_problems(window, "100 %")
    results.record("a folder given with traps: the report, as launch-check gives it", problems)
    if pictures:
        session.probe("picture", KIT, windows(os.path.join(work, "warnings.bmp")))

    # Fix all: as launch-check --fix writes the same fixes into the twin.
    subprocess.run(["wine", options.check, "--fix", "F:\\"], env=session.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    session.probe("click", KIT, FIX)
    window = session.seen(REPORT, "Fix all: kept autorun.inf as it was, as autorun.inf.bak")
    problems = seen_or_not(window, "what Fix all did")
    if window:
        for words in ('Fix all: renamed "my setup.exe" as my_setup.exe',
                      "Fix all: wrote line 3 as: open=my_setup.exe"):
            if words not in text(window, REPORT):
                problems.append(f"the report lacks {words!r}")
        for name in ("autorun.inf", "my_setup.exe"):
            mine = os.path.join(traps, name)
            theirs = os.path.join(twin, name)
            if not os.path.exists(mine) or open(mine, "rb").read() != open(theirs, "rb").read():
                problems.append(f"{name} is not as launch-check --fix writes it")
        if open(os.path.join(traps, "autorun.inf.bak"), "rb").read() != TRAPS:
            problems.append("autorun.inf.bak is not the file as it was")
    results.record("Fix all: the fixes written, the file as it was kept", problems)
    if pictures:
        session.probe("picture", KIT, windows(os.path.join(work, "fixed.bmp")))

    # Check again, by its button, its accelerator and Enter.
    problems = []
    for way, settings, words in (("its button", CLEAN, "Verdict: all is well"),
                                 ("Alt+C", b"[autorun]\r\nopen=setup.exe ; x\r\n", "1 warning"),
                                 ("Enter", CLEAN, "Verdict: all is well")):
        with open(os.path.join(traps, "autorun.inf"), "wb") as f:
            f.write(settings)
        if way == "its button":
            session.probe("click", KIT, CHECK)
        else:
            session.probe("keys", KIT, "alt+c" if way == "Alt+C" else "enter")
        if not session.seen(VERDICT, words, seconds=30):
            problems.append(f"Check again by {way}: the verdict is not {words!r}")
    results.record("Check again, by its button, Alt+C and Enter", problems)
    results.record("Tab reaches every control once a round", tab_problems(session))
    session.probe("keys", KIT, "esc")
    gone = session.probe("gone", KIT, 30)
    results.record("Esc closes the window", [] if gone.get("gone") else ["it is still there"])


def no_folder_cases(session, work, results):
    """No folder given: the window asks for one, and the shell's folder
    dialog gives it."""
    chosen = disc(os.path.join(work, "chosen"), CLEAN)
    session.start()
    window = session.seen(VERDICT, "Choose the disc's folder", title="=launch-kit")
    problems = seen_or_not(window, "the question for a folder")
    if window:
        for number, name in ((FIX, "Fix all"), (CHECK, "Check again"),
                             (STAMP, "Make the launcher")):
            if control(window, number).get("enabled"):
                problems.append(f"{name} is enabled with no folder")
        if not control(window, BROWSE).get("default"):
            problems.append("Browse is not Enter's button")
    session.probe("keys", "=launch-kit", "alt+b")
    dialog = session.wait("Choose the disc's folder", 30)
    if not dialog.get("found"):
        problems.append("Alt+B shows no folder dialog")
    else:
        session.probe("set", "Choose the disc's folder", DIALOG_NAME, windows(chosen))
        session.probe("click", "Choose the disc's folder", DIALOG_OPEN)
        window = session.seen(VERDICT, "Verdict:", seconds=30)
        problems += seen_or_not(window, "the chosen folder's report")
        if window and window["title"] != KIT + windows(chosen):
            problems.append(f"the title is {window['title']!r}")
    results.record("no folder given: asked for, and chosen in the shell's dialog", problems)
    session.close_all()


def script_cases(session, wine, options, work, results):
    """A Cyrillic folder on code page 1252, a Japanese one on 932."""
    holder = fresh_folder(os.path.join(work, "scripts"))
    wine.map_drive("e", holder)
    disc(os.path.join(holder, "Диск"), CLEAN, source=options.launcher)
    disc(os.path.join(holder, "ディスク"), b"[autorun]\r\nopen=\x83\x5c\x83\x74\x83\x67.exe\r\n",
         files=("ソフト.exe",), source=options.launcher)
    for name, folder, locale, verdict, words in (
            ("a Cyrillic folder on 1252", "E:\\Диск", WESTERN,
             "Verdict: all is well; the launcher will open setup.exe.",
             ["launch.exe in E:\\Диск, as a Western Windows runs it:",
              "Details: names read in code page 1252",
              "the launcher reaches this folder by its short (8.3) name"]),
            # Found, and a name outside ASCII warned: on 1252 it is another file.
            ("a Japanese folder on 932", "E:\\ディスク", JAPANESE,
             "the launcher will open ソフト.exe.",
             ["launch.exe in E:\\ディスク, as a Japanese Windows runs it:",
              "file:           ソフト.exe\r\n", "letters outside ASCII",
              "Details: names read in code page 932; line 2: the bytes outside ASCII: 0x83 0x5C"])):
        session.start(folder, locale=locale)
        window = session.seen(VERDICT, verdict, locale=locale)
        problems = seen_or_not(window, verdict)
        if window:
            if window["title"] != KIT + folder:
                problems.append(f"the title is {window['title']!r}")
            problems += [f"the report lacks {w!r}" for w in words
                         if w not in text(window, REPORT)]
        results.record(name, problems)
        session.close_all()


def stamp_cases(session, wine, options, work, results, pictures):
    """Make the launcher: an .ico and names, under a new name, the old one
    removed; then a .png; a name that is none."""
    folder = disc(os.path.join(work, "stamp"), CLEAN, source=options.launcher)
    wine.map_drive("e", folder)
    write_two_image_icon(os.path.join(work, "disc.ico"))
    write_png(os.path.join(work, "disc.png"), 48)
    session.start("E:\\")
    session.seen(VERDICT, "Verdict: all is well")
    session.probe("keys", KIT, "alt+m")
    dialog = session.wait("Make the launcher \u2014", 30)
    problems = [] if dialog.get("found") else ["Alt+M shows no dialog"]
    if dialog.get("found"):
        started = {n: text(dialog, n) for n in (COMPANY, PRODUCT, DESCRIPTION, COPYRIGHT,
                                                VERSION, NAME)}
        # The kit's own names and version are not the author's: none shown.
        wanted = {COMPANY: "", PRODUCT: "", DESCRIPTION: "", COPYRIGHT: "",
                  VERSION: "", NAME: "launch.exe"}
        if started != wanted:
            problems.append(f"the fields start as {started}, not {wanted}")
        problems += layout_problems(dialog, "the dialog")
        names = {COMPANY: "Example Ltd", PRODUCT: "Holiday photos",
                 DESCRIPTION: "Start the photo show", COPYRIGHT: "(C) 2026 Example Ltd",
                 VERSION: "2.0.0.0", NAME: "Start.exe"}
        session.probe("set", "Make the launcher \u2014", ICON, windows(os.path.join(work,
                                                                                  "disc.ico")))
        if not session.seen(ICON_NOTE, "As Explorer shows it", title="Make the launcher \u2014"):
            problems.append("the icon is not previewed")
        for number, value in names.items():
            session.probe("set", "Make the launcher \u2014", number, value)
        if pictures:
            session.probe("picture", "Make the launcher \u2014",
                          windows(os.path.join(work, "stamp.bmp")))
        session.probe("click", "Make the launcher \u2014", WRITE)
        question = session.wait("=Make the launcher", 30)
        if not question.get("found"):
            problems.append("no question whether to remove the old launch.exe")
        else:
            session.probe("click", "=Make the launcher", YES)
        window = session.seen(REPORT, "Make the launcher: wrote E:\\Start.exe")
        problems += seen_or_not(window, "what Make the launcher did")
        if window:
            for words in ("Make the launcher: removed launch.exe",
                          "Start.exe in E:\\, as a Western Windows runs it:"):
                if words not in text(window, REPORT):
                    problems.append(f"the report lacks {words!r}")
        if os.path.exists(os.path.join(folder, "launch.exe")):
            problems.append("the old launch.exe is still there")
        seen = pefile_strings(os.path.join(folder, "Start.exe"))
        if seen is None:
            problems.append("python3-pefile cannot read Start.exe")
        else:
            strings = seen["strings"]
            for key, value in (("CompanyName", "Example Ltd"), ("ProductName", "Holiday photos"),
                               ("FileDescription", "Start the photo show"),
                               ("LegalCopyright", "(C) 2026 Example Ltd"),
                               ("FileVersion", "2.0.0.0"), ("OriginalFilename", "Start.exe"),
                               ("InternalName", "launch")):
                if strings.get(key) != value:
                    problems.append(f"{key} is {strings.get(key)!r}, not {value!r}")
            if seen["icon_images"] != 2 or not seen["checksum_valid"]:
                problems.append(f"{seen['icon_images']} icon images, checksum valid: "
                                f"{seen['checksum_valid']}")
    results.record("Make the launcher: an .ico, names, a new name, the old one removed",
                   problems)

    # Again: the fields start from what Start.exe carries; a .png; a bad name first.
    session.probe("click", KIT, STAMP)
    dialog = session.wait("Make the launcher \u2014", 30)
    problems = [] if dialog.get("found") else ["no dialog"]
    if dialog.get("found"):
        if (text(dialog, COMPANY), text(dialog, NAME)) != ("Example Ltd", "Start.exe"):
            problems.append(f"the fields start as {text(dialog, COMPANY)!r}, "
                            f"{text(dialog, NAME)!r}")
        session.probe("set", "Make the launcher \u2014", NAME, "Start")
        session.probe("click", "Make the launcher \u2014", WRITE)
        if not session.seen(STATUS, "must end in .exe", title="Make the launcher \u2014"):
            problems.append("a name without .exe is not refused in words")
        session.probe("set", "Make the launcher \u2014", NAME, "Start.exe")
        # An icon of 3 GiB: refused unread, in words, and the dialog stays.
        huge = os.path.join(work, "huge.ico")
        with open(huge, "wb") as f:
            f.truncate(3 << 30)
        session.probe("set", "Make the launcher \u2014", ICON, windows(huge))
        if not session.seen(ICON_NOTE, "more than any icon", title="Make the launcher \u2014"):
            problems.append("a 3 GiB icon is not refused in words in the preview")
        session.probe("click", "Make the launcher \u2014", WRITE)
        if not session.seen(STATUS, "more than any icon", title="Make the launcher \u2014"):
            problems.append("writing with a 3 GiB icon is not refused in words")
        os.remove(huge)
        # A JPEG logo previewed as an icon; a PNG cut short, refused in the
        # words of what is wrong, and not written.
        subprocess.run([DEBIAN_PYTHON, "-c", "import sys; from PIL import Image; "
                        "Image.new('RGB', (300, 200), (200, 30, 30)).save(sys.argv[1])",
                        os.path.join(work, "logo.jpg")], check=True)
        session.probe("set", "Make the launcher \u2014", ICON, windows(os.path.join(work,
                                                                                  "logo.jpg")))
        if not session.seen(ICON_NOTE, "As Explorer shows it", title="Make the launcher \u2014"):
            problems.append("a JPEG is not previewed")
        with open(os.path.join(work, "cut.png"), "wb") as f:
            f.write(open(os.path.join(work, "disc.png"), "rb").read()[:60])
        session.probe("set", "Make the launcher \u2014", ICON, windows(os.path.join(work,
                                                                                  "cut.png")))
        note = session.seen(ICON_NOTE, "This file", title="Make the launcher \u2014")
        if not note or "PNG" not in text(note, ICON_NOTE):
            problems.append("a PNG cut short is not refused in words naming it a PNG: "
                            f"{note and text(note, ICON_NOTE)!r}")
        session.probe("click", "Make the launcher \u2014", WRITE)
        if not session.seen(STATUS, "Not written", title="Make the launcher \u2014"):
            problems.append("writing with a PNG cut short is not refused")
        session.probe("set", "Make the launcher \u2014", ICON, windows(os.path.join(work,
                                                                                  "disc.png")))
        if not session.seen(ICON_NOTE, "As Explorer shows it", title="Make the launcher \u2014"):
            problems.append("the .png is not previewed")
        session.probe("click", "Make the launcher \u2014", WRITE)
        window = session.seen(REPORT, "icon of 8 images (16x16, 20x20")
        problems += seen_or_not(window, "the .png written")
        if os.path.exists(os.path.join(folder, "Start")):
            problems.append("a file Start was written")
        seen = pefile_strings(os.path.join(folder, "Start.exe"))
        if seen is None or seen["icon_images"] != 8:
            problems.append(f"Start.exe's icon images: {seen and seen['icon_images']}")
    results.record("Make the launcher again: a .png, a JPEG previewed, a name that is none, "
                   "a PNG cut short and an icon of 3 GiB refused", problems)

    # Undo: Start.exe as the first stamp left it.
    first = snapshot_of(folder)
    problems = []
    session.probe("click", KIT, UNDO)
    window = session.seen(REPORT, "Undo: \"Start.exe\" is as it was again")
    problems += seen_or_not(window, "what Undo did")
    if window and pefile_strings(os.path.join(folder, "Start.exe"))["icon_images"] != 2:
        problems.append("Start.exe is not the first stamp's again")
    if window and control(window, UNDO).get("enabled"):
        problems.append("Undo is still enabled, with nothing more to undo")
    results.record("Undo after Make the launcher puts the launcher back", problems,
                   f"{len(first)} files")
    session.close_all()


def stamp_dialog_on(session, wine, folder):
    """The kit on `folder` as E:\\, checked, and Make the launcher pressed:
    the dialog, or what went wrong."""
    wine.map_drive("e", folder)
    session.start("E:\\")
    session.seen(VERDICT, "Verdict: all is well")
    session.probe("click", KIT, STAMP)
    dialog = session.wait("Make the launcher \u2014", 30)
    return dialog, [] if dialog.get("found") else ["no dialog"]


def stamp_again_cases(session, wine, options, work, results):
    """The folder's one launcher under another name is the one stamped; a
    launcher made under a new name, the old one kept, is the one judged; with
    nothing checked, Make the launcher is greyed."""
    folder = disc(os.path.join(work, "renamed-launcher"), CLEAN)
    shutil.copy(os.path.join(work, "stamp", "Start.exe"), os.path.join(folder, "Start.exe"))
    dialog, problems = stamp_dialog_on(session, wine, folder)
    if dialog.get("found"):
        started = (text(dialog, COMPANY), text(dialog, VERSION), text(dialog, NAME))
        if started != ("Example Ltd", "2.0.0.0", "Start.exe"):
            problems.append(f"the fields start as {started}: not from Start.exe")
        session.probe("set", "Make the launcher \u2014", NAME, "Go.exe")
        session.probe("click", "Make the launcher \u2014", WRITE)
        if session.wait("=Make the launcher", 30).get("found"):
            session.probe("click", "=Make the launcher", NO)
        window = session.seen(REPORT, "Make the launcher: kept Start.exe beside it")
        problems += seen_or_not(window, "the old launcher kept")
        if window and "Go.exe in E:\\, as a Western Windows runs it:" not in text(window, REPORT):
            problems.append("the report does not judge Go.exe, the launcher just made")
    results.record("Make the launcher: the one launcher there stamped, the new one judged",
                   problems)
    session.close_all()

    # The Version left empty on the kit's own launcher: the kit's version is
    # not left in the author's program.
    folder = disc(os.path.join(work, "kit-version"), CLEAN, source=options.launcher)
    dialog, problems = stamp_dialog_on(session, wine, folder)
    if dialog.get("found"):
        session.probe("set", "Make the launcher \u2014", PRODUCT, "Only this")
        session.probe("click", "Make the launcher \u2014", WRITE)
        window = session.seen(REPORT, "Make the launcher: wrote E:\\launch.exe")
        problems += seen_or_not(window, "what Make the launcher did")
        if window and "version emptied (the kit's own, not yours)" not in text(window, REPORT):
            problems.append("the report does not say the kit's version was emptied")
        seen = pefile_strings(os.path.join(folder, "launch.exe"))
        strings = seen["strings"] if seen else {}
        for key in ("FileVersion", "ProductVersion"):
            if strings.get(key) != "":
                problems.append(f"{key} is {strings.get(key)!r}, not empty")
        if strings.get("ProductName") != "Only this":
            problems.append(f"ProductName is {strings.get('ProductName')!r}")
    results.record("Make the launcher: the kit's version, left empty, not left in the copy",
                   problems)
    session.close_all()
    session.start("E:\\nowhere")
    window = session.seen(VERDICT, "Nothing is checked")
    problems = seen_or_not(window, "that nothing is checked")
    if window and (control(window, STAMP).get("enabled") or control(window, FIX).get("enabled")):
        problems.append("Make the launcher or Fix all is enabled, with nothing checked")
    results.record("nothing checked: Fix all and Make the launcher greyed", problems)
    session.close_all()


def snapshot_of(folder):
    """Each file's name and bytes: the folder as an author has it."""
    return {name: open(os.path.join(folder, name), "rb").read()
            for name in sorted(os.listdir(folder))}


def undo_cases(session, wine, options, work, results):
    """Fix all by Alt+A: what it did, where the old file is kept, the focus on
    a control; Undo puts the folder back exactly, and is then greyed."""
    folder = disc(os.path.join(work, "undo"), TRAPS, files=("setup.exe", "my setup.exe"),
                  source=options.launcher)
    wine.map_drive("e", folder)
    before = snapshot_of(folder)
    session.start("E:\\")
    window = session.seen(REPORT, "Verdict:")
    problems = seen_or_not(window, "the report")
    if window and control(window, UNDO).get("enabled"):
        problems.append("Undo is enabled before anything was done")
    session.probe("keys", KIT, "alt+a")
    window = session.seen(REPORT, "Fix all: Undo puts the folder back as it was")
    problems += seen_or_not(window, "what Fix all did")
    if window:
        for words in ("Fix all: autorun.inf as it was is kept beside it, as autorun.inf.bak: the "
                      "disc does not need it",):
            if words not in text(window, REPORT):
                problems.append(f"the report lacks {words!r}")
        focused = [c for c in window["controls"] if c["focused"]]
        if not focused or not focused[0]["enabled"]:
            problems.append(f"after Alt+A the focus is on {focused}")
        if not control(window, UNDO).get("enabled"):
            problems.append("Undo is not enabled after Fix all")
    results.record("Fix all by Alt+A: where the old file is, and the focus on a control", problems)
    problems = []
    session.probe("keys", KIT, "alt+u")
    window = session.seen(REPORT, "Undo: renamed \"my_setup.exe\" back as \"my setup.exe\"")
    problems += seen_or_not(window, "what Undo did")
    if snapshot_of(folder) != before:
        problems.append(f"the folder holds {sorted(snapshot_of(folder))}, not as it was")
    if window and control(window, UNDO).get("enabled"):
        problems.append("Undo is still enabled")
    results.record("Undo puts the folder back exactly as it was", problems)
    session.close_all()


def launchers_case(session, wine, options, work, results):
    """Two launchers: Fix all asks which stays, in words, and removes the
    other; Undo puts it back."""
    folder = disc(os.path.join(work, "launchers"), b"[autorun]\r\nopen=my setup.exe\r\n",
                  files=("my setup.exe",), source=options.launcher)
    shutil.copy(options.launcher, os.path.join(folder, "Start.exe"))
    wine.map_drive("e", folder)
    before = snapshot_of(folder)
    session.start("E:\\")
    session.seen(REPORT, "Verdict:")
    session.probe("click", KIT, FIX)
    question = session.wait("=Fix all", 30)
    problems = [] if question.get("found") else ["Fix all asks nothing"]
    keep = [c for c in question.get("controls", []) if c["text"] == "Keep Start.exe"]
    if question.get("found") and not keep:
        problems.append(f"no button Keep Start.exe: {[c['text'] for c in question['controls']]}")
    if keep:
        session.probe("click", "=Fix all", keep[0]["id"])
        window = session.seen(REPORT, "Fix all: removed launch.exe: one launcher stays on the "
                                      "disc, Start.exe")
        problems += seen_or_not(window, "what Fix all did")
        if window and "Start.exe in E:\\, as a Western Windows runs it:" not in text(window, REPORT):
            problems.append("the report does not judge Start.exe")
        if os.path.exists(os.path.join(folder, "launch.exe")):
            problems.append("launch.exe is still there")
        session.probe("click", KIT, UNDO)
        if not session.seen(REPORT, "Undo: put \"launch.exe\" back"):
            problems.append("Undo did not say it put launch.exe back")
        if snapshot_of(folder) != before:
            problems.append(f"after Undo the folder holds {sorted(snapshot_of(folder))}")
    results.record("several launchers: the one that stays chosen in a dialog, Undo", problems)
    session.close_all()


def large_file_case(session, wine, options, work, results):
    """A 4 GiB autorun.inf: the window shows at once, says how far the check
    is, and Cancel stops it; a name turned around is shown as text; the
    report wraps no line of the file."""
    holder = fresh_folder(os.path.join(work, "large"))
    folder = disc(os.path.join(holder, "abc\u202etxt.exe"), b"[autorun]\r\nopen=setup.exe\r\n",
                  source=options.launcher)
    with open(os.path.join(folder, "autorun.inf"), "r+b") as f:
        f.truncate(4 << 30)
    wine.map_drive("e", holder)
    session.start("E:\\abc\u202etxt.exe")
    window = session.seen(VERDICT, "MiB of autorun.inf read", seconds=20)
    problems = seen_or_not(window, "the check's progress")
    if window:
        if "\u202e" in window["title"] or "\\u{202E}" not in window["title"]:
            problems.append(f"the title is {window['title']!r}")
        if text(window, FOLDER) != "E:\\abc\\u{202E}txt.exe":
            problems.append(f"the Folder field shows {text(window, FOLDER)!r}")
        if control(window, CHECK).get("text") != "&Cancel" or control(window, FIX).get("enabled"):
            problems.append("while it checks, Check again is not Cancel, or Fix all is enabled")
    session.probe("click", KIT, CHECK)
    window = session.seen(VERDICT, "The check is cancelled", seconds=30)
    problems += seen_or_not(window, "the check cancelled")
    if window and control(window, CHECK).get("text") != "&Check again":
        problems.append("after Cancel the button is not Check again")
    results.record("a 4 GiB autorun.inf: shown at once, its progress, Cancel", problems)
    session.close_all()
    os.remove(os.path.join(folder, "autorun.inf"))
    # A value with spaces, longer than the window is wide: no line of it wraps.
    with open(os.path.join(folder, "autorun.inf"), "wb") as f:
        f.write(b"[autorun]\r\nopen=setup.exe " + b"Verdict: all is well " * 20 + b"\r\n")
    session.start("E:\\abc\u202etxt.exe")
    window = session.seen(REPORT, "Verdict:")
    problems = seen_or_not(window, "the report")
    if window:
        report = control(window, REPORT)
        if not report.get("hscroll") or report["lines"] != report["text"].count("\r\n") + 1:
            problems.append(f"the report shows {report.get('lines')} lines for "
                            f"{report['text'].count(chr(13) + chr(10)) + 1}")
    results.record("the report wraps no line of the file's text", problems)
    session.close_all()


def read_only_cases(session, wine, options, work, results):
    """A read-only folder (a tmpfs mounted so, where this machine lets one be
    mounted): Fix all and Make the launcher say why, and change nothing."""
    disk = os.path.join(work, "read-only")
    os.makedirs(disk, exist_ok=True)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", disk],
                      capture_output=True).returncode != 0:
        results.record("a read-only folder", [], "not run: this machine mounts no tmpfs")
        return
    try:
        disc(disk, TRAPS, files=("setup.exe", "my setup.exe"), source=options.launcher)
        subprocess.run(["mount", "-o", "remount,ro", disk], check=True)
        wine.map_drive("g", disk)
        session.start("G:\\")
        session.seen(VERDICT, "Verdict:")
        session.probe("click", KIT, FIX)
        window = session.seen(VERDICT, "Fix all cannot write in the folder")
        problems = seen_or_not(window, "Fix all's failure")
        if window and "nothing is changed" not in text(window, VERDICT):
            problems.append(f"the verdict is {text(window, VERDICT)!r}")
        # Greyed once Fix all failed: checked again first, as a person would.
        if window and control(window, STAMP).get("enabled"):
            problems.append("Make the launcher is enabled after Fix all failed")
        session.probe("click", KIT, CHECK)
        window = session.seen(VERDICT, "Verdict:")
        if window and not control(window, STAMP).get("enabled"):
            problems.append("Make the launcher is not enabled once checked again")
        session.probe("click", KIT, STAMP)
        if session.wait("Make the launcher \u2014", 30).get("found"):
            session.probe("click", "Make the launcher \u2014", WRITE)
            if not session.seen(STATUS, "Not written", title="Make the launcher \u2014"):
                problems.append("Make the launcher does not say it could not write")
            session.probe("click", "Make the launcher \u2014", CANCEL)
        else:
            problems.append("no Make the launcher dialog")
        if open(os.path.join(disk, "autorun.inf"), "rb").read() != TRAPS:
            problems.append("autorun.inf changed")
        if sorted(os.listdir(disk)) != ["autorun.inf", "launch.exe", "my setup.exe", "setup.exe"]:
            problems.append(f"the folder holds {sorted(os.listdir(disk))}")
        results.record("a read-only folder: Fix all and Make the launcher say why", problems)
        session.close_all()
    finally:
        subprocess.run(["umount", disk])


def archive_case(session, wine, options, work, results):
    """launch-kit.exe started from a zip file's temporary folder, as Explorer
    makes one."""
    temp = subprocess.run(["wine", "cmd", "/c", "echo", "%TEMP%"], env=session.env,
                          capture_output=True, text=True, timeout=60).stdout.strip()
    unix = subprocess.run(["winepath", "-u", temp], env=session.env, capture_output=True,
                          text=True, timeout=60).stdout.strip()
    inside = os.path.join(unix, "Temp1_launch-win32.zip")
    os.makedirs(inside, exist_ok=True)
    kit = shutil.copy(options.kit, inside)
    session.kit, own = kit, session.kit
    session.start()
    window = session.seen(VERDICT, "extract the kit first", title="=launch-kit")
    results.record("started from inside a zip file: extract the kit first",
                   seen_or_not(window, "the word to extract the kit"))
    session.close_all()
    session.kit = own
    shutil.rmtree(inside, ignore_errors=True)


def dpi_case(session, options, work, results, dpi, pictures):
    """The window at `dpi`: laid out, its font of that size, and at other sizes."""
    folder = disc(os.path.join(work, f"dpi-{dpi}"), TRAPS, source=options.launcher)
    session.start(windows(folder))
    window = session.seen(VERDICT, "Verdict:")
    problems = seen_or_not(window, "the report")
    if window:
        if window["dpi"] != dpi:
            problems.append(f"the screen is at {window['dpi']} DPI, not {dpi}")
        height = control(window, FIX).get("font_height", 0)
        if height < 14 * dpi / 96 * 0.9:
            problems.append(f"its font is {height} pixels high at {dpi} DPI")
        if control(window, FIX)["rect"][3] - control(window, FIX)["rect"][1] < 23 * dpi / 96 * 0.9:
            problems.append(f"the buttons are {control(window, FIX)['rect']} at {dpi} DPI")
        problems += layout_problems(window, f"{dpi} DPI")
        if pictures and dpi == 144:
            session.probe("picture", KIT, windows(os.path.join(work, "dpi-150.bmp")))
        for size in ((700 * dpi // 96, 420 * dpi // 96), (1100 * dpi // 96, 700 * dpi // 96)):
            session.probe("size", KIT, *size)
            resized = session.wait()
            problems += layout_problems(resized, f"{dpi} DPI, {size[0]}x{size[1]}")
            report = control(resized, REPORT)["rect"]
            if report[3] - report[1] < 100 * dpi / 96:
                problems.append(f"the report is {report} in a window of {size}")
    results.record(f"laid out at {dpi * 100 // 96} % ({dpi} DPI)", problems)
    session.close_all()


def set_dpi(wine, dpi):
    """The DPI of the screen, as Windows' settings give it: read by the
    programs started after the prefix's server has ended."""
    subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                    "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=wine.env,
                   capture_output=True, timeout=120)
    wine.stop()


def main():
    parser = argparse.ArgumentParser()
    for option in ("kit", "launcher", "check", "probe", "prefix", "work", "version"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--pictures", help="write the pictures of docs/ into this folder")
    options = parser.parse_args()
    for option in ("kit", "launcher", "check", "probe"):
        setattr(options, option, os.path.abspath(getattr(options, option)))
    work = fresh_folder(os.path.abspath(options.work))
    wine = wine_with_locales(options.prefix, [WESTERN, JAPANESE])
    results = CaseResults()
    if not shutil.which("Xvfb"):
        results.record("the kit's window", ["Xvfb is missing"])
        return results.finish()
    # Windows' own frames and captions, drawn by Wine: there is no window manager.
    wine.set_registry(r"HKCU\Software\Wine\X11 Driver", "Managed", "N")
    pictures = options.pictures
    try:
        for dpi in (96, 144, 192):
            set_dpi(wine, dpi)
            with console_windows(wine, WESTERN, size=SCREENS[dpi]) as (env, problem):
                if env is None:
                    results.record(f"the kit's window at {dpi} DPI", [problem])
                    continue
                session = Session(env, options.kit, options.probe, work)
                try:
                    if dpi == 96:
                        folder_cases(session, wine, options, work, results, pictures)
                        no_folder_cases(session, work, results)
                        script_cases(session, wine, options, work, results)
                        stamp_cases(session, wine, options, work, results, pictures)
                        stamp_again_cases(session, wine, options, work, results)
                        undo_cases(session, wine, options, work, results)
                        launchers_case(session, wine, options, work, results)
                        large_file_case(session, wine, options, work, results)
                        read_only_cases(session, wine, options, work, results)
                        archive_case(session, wine, options, work, results)
                    dpi_case(session, options, work, results, dpi, pictures)
                finally:
                    session.close_all()
    finally:
        set_dpi(wine, 96)
        subprocess.run(["wine", "reg", "delete", r"HKCU\Software\Wine\X11 Driver", "/v",
                        "Managed", "/f"], env=wine.env, capture_output=True, timeout=120)
        wine.stop()
    if pictures:
        os.makedirs(pictures, exist_ok=True)
        for name, picture in (("warnings", "kit-warnings"), ("fixed", "kit-fixed"),
                              ("stamp", "kit-stamp"), ("dpi-150", "kit-150-percent")):
            source = os.path.join(work, name + ".bmp")
            if os.path.exists(source):
                bmp_to_png(source, os.path.join(pictures, picture + ".png"))
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
