#!/usr/bin/python3
"""The page in a real headless Chromium (Debian's, driven through Debian's
chromedriver and python3-selenium), worked as an author would: folders
chosen and dropped, code pages chosen, the fixes read as steps with their
lines to copy, the fixed files downloaded, launch.exe downloaded where the
folder lacks it, a launcher made from a logo, a clean disc, the keyboard,
the roles a screen reader reads, the dark scheme, the page opened from disk
and in a Japanese browser. What it shows is held to the host's launch-check
on the same folder (with the page's launcher beside it, as the kit holds
one). And the rule that nothing leaves the machine: the page asks for its
own files alone, each only when it needs it, and its policy refuses any
other request."""
import argparse
import io
import json
import os
import shutil
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "tests")
sys.path.insert(0, TESTS)
from case_results import CaseResults  # noqa: E402
from launch_check.check_cases import lay_out_disc  # noqa: E402
from page_helpers import (BROWSER_SERVICES, HostCheck, Site, Trap, chromium, choose,  # noqa: E402
                          downloaded, drop, is_shown, shown_check, text_of, wait_for,
                          zip_problems)

import pefile  # noqa: E402
from PIL import Image  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

CASES = os.path.join(TESTS, "launch_check", "cases")
# The page's policy, as it must stand.
POLICY = ("default-src 'none'; script-src 'self' file: 'wasm-unsafe-eval'; worker-src 'self' "
          "blob:; connect-src 'self'; style-src 'self' file:; img-src 'self' data: blob:; "
          "base-uri 'none'; form-action 'none'")
# What the page fetches before its first report: nothing else.
FIRST_FILES = {"/index.html", "/page.js", "/page.css", "/worker.js", "/launch-check.wasm",
               "/launch.exe"}


class Discs:
    """Folders laid out for the tests, under `work`/discs."""

    def __init__(self, work, launcher):
        self.root = os.path.join(work, "discs")
        self.launcher = launcher

    def example(self, name):
        folder = os.path.join(self.root, name)
        if os.path.exists(folder):
            return folder
        with open(os.path.join(CASES, name, "expected.json")) as f:
            lay_out_disc(os.path.join(CASES, name), folder, json.load(f), self.launcher)
        return folder

    def made(self, name, settings, files=("setup.exe",), folders=(), launcher=True):
        folder = os.path.join(self.root, name)
        os.makedirs(folder)
        if launcher:
            shutil.copy(self.launcher, folder)
        with open(os.path.join(folder, "autorun.inf"), "wb") as f:
            f.write(settings)
        for each in files:
            with open(os.path.join(folder, each), "wb") as f:
                f.write(b"a program\r\n")
        for each in folders:
            os.makedirs(os.path.join(folder, each))
        return folder


def steps_of(driver):
    """Each step the page shows: its words, and the lines it gives to type."""
    return driver.execute_script(
        "return [...document.querySelectorAll('#steps li')].map((li) => ["
        "li.querySelector('span').textContent,"
        "li.querySelector('pre') ? li.querySelector('pre').textContent : null,"
        "!!li.querySelector('button')])")


def checked(driver, page, folder, how=choose):
    driver.get(page)
    how(driver, folder)
    return shown_check(driver, os.path.basename(folder))


def report_problems(shown, expected):
    code, out, _ = expected
    if shown is None:
        return ["the page showed no whole check in time"]
    if shown != out:
        return [f"the report differs from the host's:\n  page: {shown[:600]!r}\n"
                f"  host: {out[:600]!r}"]
    return []


def reports(results, driver, page, discs, host):
    """Chosen: the report is the host's, its verdict plain on top, shown as
    the state it is (all well, warned, nothing launched)."""
    for case in ("name-with-space", "comment-in-value", "name-in-code-page-1252",
                 "letter-case", "empty-open", "section-on-one-line"):
        folder = discs.example(case)
        expected = host.run(folder, ["--codepage=1252"])
        problems = report_problems(checked(driver, page, folder), expected)
        verdict = [line for line in expected[1].splitlines() if line.startswith("Verdict:")]
        if verdict and text_of(driver, "verdict") != verdict[0]:
            problems.append(f"the verdict on top is {text_of(driver, 'verdict')!r}")
        state = {0: "well", 1: "warned"}.get(expected[0], "none")
        shown_state = driver.find_element(By.ID, "verdict").get_attribute("class")
        if shown_state != state:
            problems.append(f"exit code {expected[0]} shown as {shown_state!r}")
        if "/disc/" in text_of(driver, "report"):
            problems.append("the report names the folder as the module's /disc/")
        results.record(f"chosen: {case}, as the host reports it, the folder as E:\\", problems)


def files_below(results, driver, page, discs, host, downloads_folder, work):
    """The page hands the check the files of the folder's top alone, and the
    others when the check asks: a program two folders down, its icon in a
    third, read there; the report, and the zip with the program renamed, as
    the host's, chosen and dropped."""
    folder = discs.made("below", b"[autorun]\r\nopen=bin\\x86\\my setup.exe /q\r\n"
                        b"icon=art\\disc.ico\r\n", files=(), folders=("bin/x86", "art", "data"))
    with open(os.path.join(folder, "bin", "x86", "my setup.exe"), "wb") as f:
        f.write(b"MZ" + bytes(range(256)) * 40)
    with open(os.path.join(folder, "art", "disc.ico"), "wb") as f:
        f.write(b"\0\0\1\0\0\0")
    for n in range(300):
        with open(os.path.join(folder, "data", f"part{n:03}.bin"), "wb") as f:
            f.write(b"data")
    fixed = shutil.copytree(folder, os.path.join(work, "fixed-by-host", "below"))
    host.fix(fixed, ["--codepage=1252"])
    expected = host.run(folder, ["--codepage=1252"])
    for how in (choose, drop):
        problems = report_problems(checked(driver, page, folder, how), expected)
        if not wait_for(lambda: is_shown(driver, "download-changes"), 10):
            results.record(f"{how.__name__}: a program and an icon in folders below, read when "
                           "the check asks", problems + [f"no zip offered: {text_of(driver, 'status')!r}"])
            continue
        driver.find_element(By.ID, "download-changes").click()
        got = downloaded(downloads_folder, "below-fixed.zip")
        archive = zipfile.ZipFile(io.BytesIO(got)) if got else None
        renamed = "bin/x86/my_setup.exe"
        if archive is None or renamed not in archive.namelist():
            problems.append(f"the zip holds {archive.namelist() if archive else None}")
        elif archive.read(renamed) != open(os.path.join(fixed, renamed), "rb").read():
            problems.append(f"{renamed} in the zip is not the host's --fix's")
        results.record(f"{how.__name__}: a program and an icon in folders below, read when the "
                       "check asks: the report and the zip as the host's", problems)


def steps(results, driver, page, discs):
    """Each kind of step in the author's words, and the line to type on a
    line of its own, without the sentence's full stop, with a Copy button."""
    for name, settings, files, wanted in (
            ("names-as-text", b"[autorun]\r\nopen=a&b <i>x.exe /q\r\n", ("a&b <i>x.exe",),
             [["Rename \u201ca&b <i>x.exe\u201d as:", "a&b_<i>x.exe", True],
              ["In autorun.inf, write line 2 as:", "open=a&b_<i>x.exe /q", True]]),
            ("names-turned", "[autorun]\r\nopen=\u202egnp.exe\r\n".encode(), ("\u202egnp.exe",),
             [["Rename \u201c\\u{202E}gnp.exe\u201d as:", "gnp.exe", True]]),
            ("step-before", b"open=setup.exe\r\n", (),
             [["In autorun.inf, add before line 1:", "[autorun]", True]]),
            ("step-after", b"[autorun]\r\nshellexecute=setup.exe\r\n", (),
             [["In autorun.inf, add after line 2:", "open=setup.exe", True]]),
            ("step-move", b"open=setup.exe\r\n[autorun]\r\nlabel=Disc\r\n", (),
             [["In autorun.inf, move line 1 to after line 2:", "open=setup.exe", True]]),
            ("step-remove", b"[autorun]\r\nopen=setup.exe\r\nopen=other.exe\r\n", (),
             [["In autorun.inf, remove line 3.", None, False]]),
            ("step-anew", b"\xff\xfe" + "[autorun]\r\nopen=setup.exe\r\n".encode("utf-16-le"), (),
             [["Write autorun.inf anew, as the one to download above.", None, False]]),
            ("step-lines", b"[autorun] open=setup.exe icon=setup.exe,0 label=My Disc\r\n", (),
             [["In autorun.inf, write line 1 as these lines:",
               "[autorun]\nopen=setup.exe\nicon=setup.exe,0\nlabel=My Disc", True]])):
        folder = discs.made(name, settings, files=("setup.exe", "other.exe", *files))
        checked(driver, page, folder)
        wait_for(lambda: is_shown(driver, "fixes"))
        shown = steps_of(driver)
        problems = [f"the step {step} is not among {shown}" for step in wanted if step not in shown]
        problems += [f"a line to type ends in a full stop: {typed!r}"
                     for _, typed, _ in shown if typed and typed.endswith(".")]
        if driver.execute_script("return document.querySelectorAll('#steps i').length"):
            problems.append("elements <i> made of a name")
        results.record(f"{name}: the steps as the author takes them", problems)


def downloads(results, driver, page, discs, host, downloads_folder, work):
    """The fixed autorun.inf, the fixed files as one zip and launch.exe:
    the host's --fix's, byte for byte, and the folder untouched."""
    folder = discs.example("comment-in-value")
    before = sorted(os.listdir(folder))
    checked(driver, page, folder)
    wait_for(lambda: is_shown(driver, "download-fixed"))
    driver.find_element(By.ID, "download-fixed").click()
    got = downloaded(downloads_folder, "autorun.inf")
    fixed = shutil.copytree(folder, os.path.join(work, "fixed-by-host", "comment-in-value"))
    host.fix(fixed, ["--codepage=1252"])
    problems = []
    if got != open(os.path.join(fixed, "autorun.inf"), "rb").read():
        problems.append(f"the autorun.inf downloaded is {got!r}, not the host's --fix's")
    if sorted(os.listdir(folder)) != before:
        problems.append(f"the folder changed: {os.listdir(folder)}")
    results.record("the fixed autorun.inf downloaded is the host's", problems)

    folder = discs.example("name-with-space")
    os.remove(os.path.join(folder, "launch.exe"))
    checked(driver, page, folder)
    wait_for(lambda: is_shown(driver, "download-changes"))
    said = text_of(driver, "fixes-said")
    driver.find_element(By.ID, "download-changes").click()
    got = downloaded(downloads_folder, "name-with-space-fixed.zip")
    fixed = shutil.copytree(folder, os.path.join(work, "fixed-by-host", "name-with-space"))
    host.fix(fixed, ["--codepage=1252"])
    problems = zip_problems(got, fixed,
                            ["autorun.inf", "autorun.inf.bak", "launch.exe", "my_setup.exe"])
    if "remove \u201cmy setup.exe\u201d" not in said:
        problems.append(f"the words do not say to remove the old name: {said!r}")
    results.record("the fixed files as one zip: the host's --fix's, renamed ones under their "
                   "new names", problems)

    launcher_steps = [s for s in steps_of(driver) if "launch.exe" in s[0]]
    driver.find_element(By.ID, "download-launcher").click()
    got = downloaded(downloads_folder, "launch.exe")
    problems = [] if got == open(discs.launcher, "rb").read() else ["launch.exe is not the page's"]
    if not launcher_steps:
        problems.append(f"no step puts launch.exe in the folder: {steps_of(driver)}")
    results.record("a folder without a launcher: launch.exe offered, and a step for it", problems)

    # The JSON downloaded is the host's.
    driver.find_element(By.ID, "download-json").click()
    got = downloaded(downloads_folder, "launch-check.json")
    expected = host.json(folder, ["--codepage=1252"])
    results.record("the JSON downloaded is the host's",
                   [] if got is not None and got.decode() == expected
                   else [f"downloaded {got[:300] if got else got!r}"])


def states(results, driver, page, discs):
    """A clean disc is ready, with no fixes; the verdict is announced, the
    drop zone works by keyboard, and the dark scheme is dark."""
    folder = discs.made("clean", b"[autorun]\r\nopen=setup.exe\r\n")
    checked(driver, page, folder)
    wait_for(lambda: is_shown(driver, "ready"))
    problems = []
    if not is_shown(driver, "ready") or is_shown(driver, "fixes"):
        problems.append(f"ready {is_shown(driver, 'ready')}, fixes {is_shown(driver, 'fixes')}")
    results.record("a clean disc: ready, nothing to do, no fixes", problems)

    roles = driver.execute_script(
        "return [document.getElementById('verdict').getAttribute('aria-live'),"
        "document.getElementById('status').getAttribute('role'),"
        "document.getElementById('drop').getAttribute('role'),"
        "document.getElementById('drop').tabIndex]")
    results.record("the verdict and the status are announced; the drop zone is a button",
                   [] if roles == ["polite", "status", "button", 0] else [f"roles {roles}"])

    driver.get(page)
    driver.execute_script(
        "window.picked = 0; document.getElementById('picker').addEventListener('click',"
        " (e) => { window.picked += 1; e.preventDefault(); });")
    zone = driver.find_element(By.ID, "drop")
    zone.send_keys("\ue007")  # Enter
    zone.send_keys(" ")
    picked = driver.execute_script("return window.picked")
    results.record("the drop zone by keyboard: Enter and Space choose a folder",
                   [] if picked == 2 else [f"the picker opened {picked} times"])

    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    driver.get(page)
    shade = driver.execute_script(
        "const c = getComputedStyle(document.body).backgroundColor.match(/[0-9]+/g).map(Number);"
        "return (c[0] + c[1] + c[2]) / 3")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    results.record("a dark scheme where the system asks for one",
                   [] if shade < 60 else [f"the background's shade is {shade}"])


def code_pages_and_names(results, driver, page, discs, host, site):
    """A code page chosen reads in it, its pairs fetched only then; the
    launcher's name given checks that launcher."""
    folder = discs.example("name-in-code-page-932")
    checked(driver, page, folder)
    fetched_before = "/code-page-932.bin" in site.asked
    driver.execute_script("document.getElementById('status').textContent = ''")
    Select(driver.find_element(By.ID, "codepage")).select_by_value("932")
    problems = report_problems(shown_check(driver, "name-in-code-page-932"),
                               host.run(folder, ["--codepage=932"]))
    if fetched_before or "/code-page-932.bin" not in site.asked:
        problems.append(f"code page 932's pairs fetched before it was chosen: {fetched_before}")
    results.record("code page 932 chosen: its pairs fetched then, the report as the host's",
                   problems)

    folder = discs.example("opens-renamed-launcher")
    checked(driver, page, folder)
    driver.execute_script("document.getElementById('status').textContent = ''")
    name = driver.find_element(By.ID, "launcher")
    name.clear()
    name.send_keys("autorun.exe\n")
    driver.execute_script("document.getElementById('launcher').dispatchEvent(new Event('change'))")
    problems = report_problems(shown_check(driver, "opens-renamed-launcher"),
                               host.run(folder, ["--codepage=1252", "--launcher=autorun.exe"]))
    results.record("the launcher's name given: the report as the host's with --launcher",
                   problems)


def unseen(results, driver, page, discs, host):
    """A drop sees an empty folder, which the picker does not list; a link
    the browser hides is said beside the verdict, only where the name could
    be such a file's."""
    folder = discs.made("empty-folder", b"[autorun]\r\nopen=data\r\n", folders=("data",))
    problems = report_problems(checked(driver, page, folder, drop),
                               host.run(folder, ["--codepage=1252"]))
    if "not listed" in text_of(driver, "status"):
        problems.append("a drop is said not to list empty folders")
    results.record("dropped: an empty folder seen, the report as the host's", problems)
    checked(driver, page, folder)
    status = text_of(driver, "status")
    results.record("chosen: the page says that empty folders are not listed",
                   [] if "empty folders are not listed: drop the folder" in status
                   else [f"the status says {status!r}"])

    folder = discs.made("linked", b"[autorun]\r\nopen=link.exe\r\n", files=("real.exe",))
    os.symlink("real.exe", os.path.join(folder, "link.exe"))
    for how, words in ((drop, "symbolic links: if link.exe is one in your folder"),
                       (choose, "symbolic links, nor, through Choose a folder, empty folders")):
        checked(driver, page, folder, how)
        note = wait_for(lambda: text_of(driver, "unseen") if is_shown(driver, "unseen") else None)
        results.record(f"{how.__name__}: a link the browser hid is said, not judged alone",
                       [] if note and words in note else [f"the page says {note!r}"])
    for name, settings in (("meant-found", None),
                           ("climbing", b"[autorun]\r\nopen=..\\outside.exe\r\n"),
                           ("no-file-name", b"[autorun]\r\nopen=a|b.exe\r\n")):
        folder = (os.path.join(discs.root, "name-with-space") if settings is None
                  else discs.made(name, settings))
        checked(driver, page, folder)
        results.record(f"{name}: nothing said of links",
                       [] if not is_shown(driver, "unseen")
                       else [f"the page says {text_of(driver, 'unseen')!r}"])
    empty = os.path.join(discs.root, "nothing")
    os.makedirs(empty)
    driver.get(page)
    choose(driver, empty)
    status = wait_for(lambda: text_of(driver, "status"))
    results.record("an empty folder chosen: said, not judged",
                   [] if status and "no files the browser lists" in status
                   else [f"the status says {status!r}"])


def logo(path):
    """A logo of 300x200, transparent round its disc, upright only by its EXIF."""
    image = Image.new("RGBA", (300, 200), (0, 0, 0, 0))
    for x in range(300):
        for y in range(200):
            if (x - 150) ** 2 + (y - 100) ** 2 < 90 ** 2:
                image.putpixel((x, y), (200, 30, 30, 255))
    image.save(path)
    return path


def carried(program):
    """What a launcher carries, read by a reader of PE files no one here wrote."""
    pe = pefile.PE(data=program)
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    icons = []
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id == 3:
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    data = pe.get_data(language.data.struct.OffsetToData,
                                       language.data.struct.Size)
                    icons.append(Image.open(io.BytesIO(data)).size if data[:4] == b"\x89PNG"
                                 else (int.from_bytes(data[4:8], "little"),) * 2)
    return pe.verify_checksum(), strings, sorted(icons)


def make_launcher(results, driver, page, discs, downloads_folder, work):
    """Make the launcher in the page: the logo made into the icon's sizes, the
    names and version in it, read back by another reader; a wrong version
    refused in launch-stamp's words."""
    folder = discs.made("to-stamp", b"[autorun]\r\nopen=setup.exe\r\n")
    checked(driver, page, folder)
    driver.find_element(By.ID, "logo").send_keys(logo(os.path.join(work, "logo.png")))
    for field, value in (("company", "ACME Discs"), ("product", "Мой диск"),
                         ("description", "Starts the disc"), ("copyright", "(C) 2027 ACME"),
                         ("version", "2.5.1")):
        driver.find_element(By.ID, field).send_keys(value)
    name = driver.find_element(By.ID, "stamp-name")
    name.clear()
    name.send_keys("Start.exe")
    driver.find_element(By.ID, "stamp").click()
    said = wait_for(lambda: (text_of(driver, "stamp-said") or "").startswith(("Made", "The ")) and
                    text_of(driver, "stamp-said"))
    problems = [] if said and said.startswith("Made Start.exe") else [f"it says {said!r}"]
    if problems:
        results.record("Make the launcher: the logo as its icon, the names in it", problems)
        return
    driver.find_element(By.ID, "download-stamped").click()
    got = downloaded(downloads_folder, "Start.exe")
    valid, strings, icons = carried(got)
    wanted = {"CompanyName": "ACME Discs", "ProductName": "Мой диск",
              "FileDescription": "Starts the disc", "LegalCopyright": "(C) 2027 ACME",
              "FileVersion": "2.5.1", "OriginalFilename": "Start.exe", "InternalName": "launch"}
    problems += [f"{key} is {strings.get(key)!r}" for key, value in wanted.items()
                 if strings.get(key) != value]
    sides = [16, 20, 24, 32, 40, 48, 64, 256]
    if icons != [(side, side) for side in sides]:
        problems.append(f"its icon's images are {icons}")
    if not valid:
        problems.append("its checksum is wrong")
    shown = text_of(driver, "stamped-carries")
    if "CompanyName:      ACME Discs" not in shown or "8 sizes" not in shown:
        problems.append(f"what it carries, as shown: {shown!r}")
    if not driver.execute_script("const i = document.getElementById('stamped-icon');"
                                 "return i.complete && i.naturalWidth === 256"):
        problems.append("the icon is not shown")
    results.record("Make the launcher: the logo as its icon, the names in it, read back", problems)

    version = driver.find_element(By.ID, "version")
    version.clear()
    version.send_keys("two")
    driver.find_element(By.ID, "stamp").click()
    said = wait_for(lambda: (text_of(driver, "stamp-said") or "").startswith("The launcher cannot")
                    and text_of(driver, "stamp-said"))
    results.record("a version that is none: refused in launch-stamp's words",
                   [] if said and "--file-version wants one to four numbers" in said
                   else [f"it says {said!r}"])


def nothing_leaves(results, driver, site, trap):
    """The page asks for its own files alone, its policy says so, and
    refuses a request elsewhere."""
    problems = []
    own = FIRST_FILES | {"/stamp-worker.js", "/launch-stamp.wasm", "/code-page-932.bin"}
    if set(site.asked) - own:
        problems.append(f"the page asked for {sorted(set(site.asked) - own)}")
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] != "Network.requestWillBeSent":
            continue
        url = message["params"]["request"]["url"]
        if not url.startswith((site.origin + "/", "blob:", "data:")):
            problems.append(f"a request for {url}")
    policy = driver.execute_script(
        "const m = document.querySelector('meta[http-equiv=Content-Security-Policy]');"
        "return m && m.content;")
    if policy != POLICY:
        problems.append(f"the policy is {policy!r}")
    refused = driver.execute_async_script(
        "const done = arguments[0];"
        "fetch('http://example.com/elsewhere').then(() => done('fetched'),"
        " (e) => done('refused'));")
    if refused != "refused":
        problems.append("a request elsewhere was not refused")
    asked = [a for a in trap.asked if not any(host in a for host in BROWSER_SERVICES)]
    if asked:
        problems.append(f"requests for other machines: {asked}")
    results.record("nothing leaves the machine: its own files alone, and a policy that says so",
                   problems)


def main():
    parser = argparse.ArgumentParser()
    for option in ("site", "host-check", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    downloads_folder = os.path.join(work, "downloads")
    os.makedirs(downloads_folder)
    launcher = os.path.join(options.site, "launch.exe")
    host = HostCheck(options.host_check, launcher, work)
    discs = Discs(work, launcher)
    site = Site(options.site)
    trap = Trap()
    results = CaseResults()
    page = site.origin + "/index.html"

    driver = chromium(downloads_folder, trap)
    try:
        driver.get(page)
        first = wait_for(lambda: "/launch.exe" in site.asked and "/launch-check.wasm" in site.asked)
        results.record("before a folder is given, the page fetches its checker and its launcher "
                       "alone", [] if first and set(site.asked) <= FIRST_FILES
                       else [f"it asked for {site.asked}"])
        reports(results, driver, page, discs, host)
        files_below(results, driver, page, discs, host, downloads_folder, work)
        steps(results, driver, page, discs)
        downloads(results, driver, page, discs, host, downloads_folder, work)
        states(results, driver, page, discs)
        code_pages_and_names(results, driver, page, discs, host, site)
        unseen(results, driver, page, discs, host)
        make_launcher(results, driver, page, discs, downloads_folder, work)
        nothing_leaves(results, driver, site, trap)
    finally:
        driver.quit()

    # Opened from disk: the same page, the same report, the same launcher made.
    driver = chromium(downloads_folder, trap)
    try:
        disk = "file://" + os.path.abspath(options.site) + "/index.html"
        folder = os.path.join(discs.root, "name-with-space")
        problems = report_problems(checked(driver, disk, folder),
                                   host.run(folder, ["--codepage=1252"]))
        folder = os.path.join(discs.root, "empty-folder")
        problems += report_problems(checked(driver, disk, folder, drop),
                                    host.run(folder, ["--codepage=1252"]))
        folder = os.path.join(discs.root, "name-in-code-page-932")
        checked(driver, disk, folder)
        Select(driver.find_element(By.ID, "codepage")).select_by_value("932")
        driver.execute_script("document.getElementById('status').textContent = ''")
        problems += report_problems(shown_check(driver, "name-in-code-page-932"),
                                    host.run(folder, ["--codepage=932"]))
        driver.find_element(By.ID, "stamp").click()
        said = wait_for(lambda: (text_of(driver, "stamp-said") or "").startswith(("Made", "The "))
                        and text_of(driver, "stamp-said"))
        if not said or not said.startswith("Made launch.exe"):
            problems.append(f"Make the launcher says {said!r}")
        results.record("opened from disk: chosen and dropped, code page 932, a launcher made",
                       problems)
    finally:
        driver.quit()

    # The code page of the machines from the browser's language.
    driver = chromium(downloads_folder, trap, "ja-JP")
    try:
        driver.get(page)
        chosen = wait_for(lambda: driver.find_element(By.ID, "codepage").get_attribute("value"))
        results.record("a Japanese browser: code page 932 at first",
                       [] if chosen == "932" else [f"code page {chosen}"])
    finally:
        driver.quit()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
