#!/usr/bin/python3
"""The page in a real headless Chromium (Debian's, driven through Debian's
chromedriver and python3-selenium), worked as a person would: a folder
chosen and one dropped, a code page chosen, the fixed autorun.inf and the
JSON downloaded, an empty folder opened, the page opened from disk and in
a Japanese browser; what it shows is held to the host's launch-check on the
same folder. And the rule that nothing leaves the machine: the page asks
for its own files alone, and its policy refuses any other request."""
import argparse
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "tests")
sys.path.insert(0, TESTS)
from case_results import CaseResults  # noqa: E402
from launch_check.check_cases import lay_out_disc  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

CASES = os.path.join(TESTS, "launch_check", "cases")
WAIT_SECONDS = 30
# The page's policy, as it must stand.
POLICY = ("default-src 'none'; script-src 'self' file: 'wasm-unsafe-eval'; worker-src 'self' "
          "blob:; connect-src 'self'; style-src 'self' file:; img-src 'self' data:; "
          "base-uri 'none'; form-action 'none'")


class Site:
    """The page's files served, every path asked for noted."""

    def __init__(self, folder):
        self.asked = []
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                site.asked.append(self.path)
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.server.server_port}"


class Trap:
    """Where every request for another machine goes (the browser's proxy):
    noted, and answered with nothing."""

    def __init__(self):
        self.asked = []
        trap = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def answer(self):
                trap.asked.append(f"{self.command} {self.path}")
                self.send_error(502)

            do_GET = do_POST = do_PUT = do_HEAD = do_CONNECT = do_OPTIONS = answer

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.address = f"127.0.0.1:{self.server.server_port}"


TRAP = Trap()
# What Chromium asks of its makers' machines by itself, whatever the page.
BROWSER_SERVICES = (".google.com", ".googleapis.com", ".gstatic.com", ".gvt1.com")


def browser(downloads, language="en-US"):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-pings",
                     "--disable-domain-reliability", "--disable-client-side-phishing-detection",
                     "--disable-features=AutofillServerCommunication,NetworkTimeServiceQuerying,"
                     "OptimizationHints,MediaRouter,Translate",
                     f"--lang={language}",
                     # A request for another machine, from the page or its
                     # worker, goes to the trap (this machine's own do not).
                     f"--proxy-server=http://{TRAP.address}"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": language,
                                              "download.default_directory": downloads})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver


def wait_for(what, seconds=WAIT_SECONDS):
    """What `what` gives once it gives something, or None in time."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(0.02)
    return None


def text_of(driver, element_id):
    return driver.execute_script(f"return document.getElementById('{element_id}').textContent")


def shown_check(driver, name):
    """Waits for the page to show the check of the folder `name` whole: the
    report, the JSON and the fixes; gives the report's text, or None."""
    done = wait_for(lambda: text_of(driver, "status").startswith(f"Checked {name} in") and
                    driver.execute_script(
                        "return !document.getElementById('download-json').disabled"))
    return text_of(driver, "report") if done else None


def host(check, folder, args, env):
    """The host's launch-check on `folder`: exit code and output, the
    folder's path as the page names it (/disc/NAME)."""
    run = subprocess.run([check, folder, *args], capture_output=True, env=env, timeout=60)
    page_path = "/disc/" + os.path.basename(folder)
    return (run.returncode, run.stdout.decode().replace(folder, page_path),
            run.stderr.decode().replace(folder, page_path))


def choose(driver, folder):
    driver.find_element(By.ID, "picker").send_keys(folder)


def drop(driver, folder):
    """A folder dropped onto the page, as from a file manager."""
    x, y = driver.execute_script(
        "const r = document.getElementById('drop').getBoundingClientRect();"
        "return [r.x + r.width / 2, r.y + r.height / 2];")
    data = {"items": [], "files": [folder], "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        driver.execute_cdp_cmd("Input.dispatchDragEvent",
                               {"type": kind, "x": x, "y": y, "data": data})


def downloaded(folder, name):
    path = os.path.join(folder, name)
    if wait_for(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload")):
        data = open(path, "rb").read()
        os.remove(path)
        return data
    return None


def fixes_of(driver, page, folder):
    """The folder chosen afresh: what went wrong, and the fixes the page shows."""
    driver.get(page)
    choose(driver, folder)
    problems = [] if shown_check(driver, os.path.basename(folder)) else ["no whole check"]
    wait_for(lambda: not driver.find_element(By.ID, "fixes").get_attribute("hidden"))
    return problems, text_of(driver, "fixes")


def report_problems(shown, expected):
    code, out, _ = expected
    if shown is None:
        return ["the page showed no whole check in time"]
    if shown != out:
        return [f"the report differs from the host's:\n  page: {shown[:500]!r}\n"
                f"  host: {out[:500]!r}"]
    return []


def main():
    parser = argparse.ArgumentParser()
    for option in ("site", "host-check", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))

    def disc(name, source=None, files=(), folders=(), settings=None):
        folder = os.path.join(work, "discs", name)
        if source:
            with open(os.path.join(CASES, source, "expected.json")) as f:
                lay_out_disc(os.path.join(CASES, source), folder, json.load(f))
        else:
            os.makedirs(folder)
            shutil.copy(os.path.join(TESTS, "data", "launch.exe"), folder)
            with open(os.path.join(folder, "autorun.inf"), "wb") as f:
                f.write(settings)
            for each in files:
                open(os.path.join(folder, each), "wb").write(b"a program\r\n")
            for each in folders:
                os.makedirs(os.path.join(folder, each))
        return folder

    site = Site(options.site)
    results = CaseResults()
    driver = browser(downloads)
    try:
        page = site.origin + "/index.html"

        # Chosen through the picker: the report is the host's, its verdict plain on top,
        # shown as the state it is (all well, warned, nothing launched).
        for case in ("name-with-space", "comment-in-value", "name-in-code-page-1252",
                     "letter-case", "empty-open"):
            folder = disc(case, source=case)
            driver.get(page)
            choose(driver, folder)
            expected = host(options.host_check, folder, ["--codepage=1252"], env)
            problems = report_problems(shown_check(driver, case), expected)
            verdict = [line for line in expected[1].splitlines() if line.startswith("Verdict:")]
            if verdict and text_of(driver, "verdict") != verdict[0]:
                problems.append(f"the verdict on top is {text_of(driver, 'verdict')!r}")
            state = {0: "well", 1: "warned"}.get(expected[0], "none")
            shown_state = driver.find_element(By.ID, "verdict").get_attribute("class")
            if shown_state != state:
                problems.append(f"exit code {expected[0]} shown as {shown_state!r}")
            results.record(f"chosen: {case}, as the host reports it", problems)

        # Names from the folder are text on the page, never markup.
        folder = disc("names-as-text", settings=b"[autorun]\r\nopen=a&b <i>x.exe /q\r\n",
                      files=("a&b <i>x.exe",))
        problems, fixes = fixes_of(driver, page, folder)
        problems += report_problems(text_of(driver, "report"),
                                    host(options.host_check, folder, ["--codepage=1252"], env))
        for words in ("Rename \u201ca&b <i>x.exe\u201d as \u201ca&b_<i>x.exe\u201d.",
                      "In autorun.inf, write line 2 as: open=a&b_<i>x.exe /q."):
            if words not in fixes:
                problems.append(f"the fixes do not say {words!r}: {fixes!r}")
        marked = driver.execute_script("return document.querySelectorAll('i').length")
        if marked:
            problems.append(f"{marked} elements <i> made of a name")
        results.record("names with & and < are text in the report and the steps", problems)

        # A mark that turns text around, in a name the steps name: written out.
        folder = disc("names-turned", settings="[autorun]\r\nopen=\u202egnp.exe\r\n".encode(),
                      files=("\u202egnp.exe",))
        problems, fixes = fixes_of(driver, page, folder)
        if "\u202e" in fixes or "\\u{202E}" not in fixes:
            problems.append(f"the steps name it as {fixes!r}")
        results.record("a mark that turns text around is written out in the steps", problems)

        # Each kind of step, in the author's words.
        for name, settings, step in (
                ("step-before", b"open=setup.exe\r\n",
                 "In autorun.inf, add before line 1: [autorun]."),
                ("step-after", b"[autorun]\r\nshellexecute=setup.exe\r\n",
                 "In autorun.inf, add after line 2: open=setup.exe."),
                ("step-move", b"open=setup.exe\r\n[autorun]\r\nlabel=Disc\r\n",
                 "In autorun.inf, move line 1 to after line 2: open=setup.exe."),
                ("step-remove", b"[autorun]\r\nopen=setup.exe\r\nopen=other.exe\r\n",
                 "In autorun.inf, remove line 3."),
                ("step-anew", b"\xff\xfe" + "[autorun]\r\nopen=setup.exe\r\n".encode("utf-16-le"),
                 "Write autorun.inf anew, as the one to download below.")):
            folder = disc(name, settings=settings, files=("setup.exe", "other.exe"))
            problems, fixes = fixes_of(driver, page, folder)
            if step not in fixes:
                problems.append(f"the fixes do not say {step!r}: {fixes!r}")
            results.record(f"a step to do: {step}", problems)

        # The fixes: a new autorun.inf alone to download; renames as steps, never done.
        folder = disc("fix-lines", source="comment-in-value")
        problems, fixes = fixes_of(driver, page, folder)
        if "Rename" in fixes or "for after the steps" in fixes:
            problems.append(f"steps for a fix that needs no rename: {fixes!r}")
        driver.find_element(By.ID, "download-fixed").click()
        got = downloaded(downloads, "autorun.inf")
        fixed = os.path.join(work, "fixed-by-host")
        shutil.copytree(folder, fixed)
        subprocess.run([options.host_check, fixed, "--fix", "--codepage=1252"], env=env,
                       capture_output=True, timeout=60)
        if got != open(os.path.join(fixed, "autorun.inf"), "rb").read():
            problems.append(f"the autorun.inf downloaded is {got!r}, not the host's --fix's")
        laid_out = set(os.listdir(os.path.join(CASES, "comment-in-value"))) - {"expected.json"}
        if set(os.listdir(folder)) != laid_out | {"launch.exe"}:
            problems.append(f"the folder changed: {os.listdir(folder)}")
        results.record("a fix with no rename: the fixed autorun.inf downloaded is the host's",
                       problems)

        folder = disc("fix-rename", source="name-with-space")
        problems, fixes = fixes_of(driver, page, folder)
        for words in ("Rename \u201cmy setup.exe\u201d as \u201cmy_setup.exe\u201d.",
                      "In autorun.inf, write line 2 as: open=my_setup.exe.",
                      "has changed none of your files",
                      "Download the fixed autorun.inf (for after the steps above)"):
            if words not in fixes:
                problems.append(f"the fixes do not say {words!r}: {fixes!r}")
        if any(done in fixes.lower() for done in ("renamed", "wrote", "kept")) or \
                not os.path.exists(os.path.join(folder, "my setup.exe")):
            problems.append("the page says it renamed, or the file was renamed")
        results.record("a fix with a rename: steps for the author, nothing said done", problems)

        # The JSON downloaded is the host's.
        driver.find_element(By.ID, "download-json").click()
        got = downloaded(downloads, "launch-check.json")
        expected = host(options.host_check, folder, ["--codepage=1252", "--json"], env)
        results.record("the JSON downloaded is the host's",
                       [] if got is not None and got.decode() == expected[1]
                       else [f"downloaded {got[:300] if got else got!r}"])

        # A code page chosen: the check again, read in it.
        folder = disc("name-in-code-page-932", source="name-in-code-page-932")
        driver.get(page)
        choose(driver, folder)
        shown_check(driver, "name-in-code-page-932")
        driver.execute_script("document.getElementById('status').textContent = ''")
        Select(driver.find_element(By.ID, "codepage")).select_by_value("932")
        problems = report_problems(shown_check(driver, "name-in-code-page-932"),
                                   host(options.host_check, folder, ["--codepage=932"], env))
        results.record("code page 932 chosen: the report as the host's in 932", problems)

        # The launcher's name given: the check again, of that launcher.
        folder = disc("opens-renamed-launcher", source="opens-renamed-launcher")
        driver.get(page)
        choose(driver, folder)
        shown_check(driver, "opens-renamed-launcher")
        driver.execute_script("document.getElementById('status').textContent = ''")
        name = driver.find_element(By.ID, "launcher")
        name.clear()
        name.send_keys("autorun.exe\n")
        driver.execute_script("document.getElementById('launcher').dispatchEvent("
                              "new Event('change'))")
        problems = report_problems(
            shown_check(driver, "opens-renamed-launcher"),
            host(options.host_check, folder, ["--codepage=1252", "--launcher=autorun.exe"], env))
        results.record("the launcher's name given: the report as the host's with --launcher",
                       problems)

        # A drop sees an empty folder, which the picker does not list.
        folder = disc("empty-folder", settings=b"[autorun]\r\nopen=data\r\n", folders=("data",))
        expected = host(options.host_check, folder, ["--codepage=1252"], env)
        driver.get(page)
        drop(driver, folder)
        problems = report_problems(shown_check(driver, "empty-folder"), expected)
        if "not listed" in text_of(driver, "status"):
            problems.append("a drop is said not to list empty folders")
        results.record("dropped: an empty folder seen, the report as the host's", problems)
        driver.get(page)
        choose(driver, folder)
        shown_check(driver, "empty-folder")
        status = text_of(driver, "status")
        results.record("chosen: the page says that empty folders are not listed",
                       [] if "empty folders are not listed: drop the folder" in status
                       else [f"the status says {status!r}"])
        # A symbolic link the browser hides: said beside the verdict, which
        # then may not hold; and, chosen, an empty folder that may be meant.
        folder = disc("linked", settings=b"[autorun]\r\nopen=link.exe\r\n", files=("real.exe",))
        os.symlink("real.exe", os.path.join(folder, "link.exe"))
        for how, words in ((drop, "symbolic links: if link.exe is one in your folder"),
                           (choose, "symbolic links, nor, through Choose a folder, empty folders")):
            driver.get(page)
            how(driver, folder)
            shown_check(driver, "linked")
            note = wait_for(lambda: text_of(driver, "unseen")
                            if not driver.find_element(By.ID, "unseen").get_attribute("hidden")
                            else None)
            results.record(f"{how.__name__}: a link the browser hid is said, not judged alone",
                           [] if note and words in note else [f"the page says {note!r}"])
        folder = os.path.join(work, "discs", "name-with-space")
        driver.get(page)
        choose(driver, folder)
        shown_check(driver, "name-with-space")
        results.record("the file meant found: nothing said of links",
                       [] if driver.find_element(By.ID, "unseen").get_attribute("hidden")
                       else [f"the page says {text_of(driver, 'unseen')!r}"])
        empty = os.path.join(work, "discs", "nothing")
        os.makedirs(empty)
        driver.get(page)
        choose(driver, empty)
        status = wait_for(lambda: text_of(driver, "status"))
        results.record("an empty folder chosen: said, not judged",
                       [] if status and "no files the browser lists" in status
                       else [f"the status says {status!r}"])

        # Nothing leaves the machine: the page asks for its own files alone,
        # its policy says so, and refuses a request elsewhere.
        problems = []
        own = {"/index.html", "/page.js", "/page.css", "/worker.js", "/launch-check.wasm"}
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
        # The browser's own services ask on their own, page or none.
        asked = [a for a in TRAP.asked if not any(
            host in a for host in BROWSER_SERVICES)]
        if asked:
            problems.append(f"requests for other machines: {asked}")
        # And the page's files name no other machine at all.
        for name in sorted(os.listdir(options.site)):
            text = open(os.path.join(options.site, name), "rb").read()
            for scheme in (b"http://", b"https://", b"ws://", b"wss://"):
                if scheme in text:
                    problems.append(f"{name} names {scheme.decode()}...")
        results.record("nothing leaves the machine: its own files alone, and a policy that "
                       "says so", problems)
    finally:
        driver.quit()

    # Opened from disk: the same page, the same report.
    driver = browser(downloads)
    try:
        folder = os.path.join(work, "discs", "name-with-space")
        driver.get("file://" + os.path.abspath(options.site) + "/index.html")
        choose(driver, folder)
        problems = report_problems(shown_check(driver, "name-with-space"),
                                   host(options.host_check, folder, ["--codepage=1252"], env))
        folder = os.path.join(work, "discs", "empty-folder")
        driver.get("file://" + os.path.abspath(options.site) + "/index.html")
        drop(driver, folder)
        problems += report_problems(shown_check(driver, "empty-folder"),
                                    host(options.host_check, folder, ["--codepage=1252"], env))
        results.record("opened from disk: chosen and dropped, the reports as the host's",
                       problems)
    finally:
        driver.quit()

    # The code page of the machines from the browser's language.
    driver = browser(downloads, "ja-JP")
    try:
        driver.get(site.origin + "/index.html")
        chosen = wait_for(lambda: driver.find_element(By.ID, "codepage").get_attribute("value"))
        results.record("a Japanese browser: code page 932 at first",
                       [] if chosen == "932" else [f"code page {chosen}"])
    finally:
        driver.quit()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
