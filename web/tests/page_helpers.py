"""What the page's tests share: its files served with every request noted,
the trap for requests to other machines, Chromium driven by Debian's
chromedriver, waits for what the page shows, the host's launch-check with
the page's launcher beside it (as the kit holds one), and the host's words
named as the page names them."""
import http.server
import io
import os
import re
import shutil
import subprocess
import threading
import time
import zipfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

WAIT_SECONDS = 60
# What Chromium asks of its makers' machines by itself, whatever the page.
BROWSER_SERVICES = (".google.com", ".googleapis.com", ".gstatic.com", ".gvt1.com")
DRIVE = "E:\\"


class QuietServer(http.server.ThreadingHTTPServer):
    """A server that says nothing of a browser gone before its answer."""

    def handle_error(self, request, client_address):
        pass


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

        self.server = QuietServer(("127.0.0.1", 0), Handler)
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


def chromium(downloads, trap, language="en-US", headless=True, more=()):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-pings",
                     "--disable-domain-reliability", "--disable-client-side-phishing-detection",
                     "--disable-features=AutofillServerCommunication,NetworkTimeServiceQuerying,"
                     "OptimizationHints,MediaRouter,Translate",
                     "--enable-precise-memory-info",
                     f"--lang={language}",
                     # A request for another machine, from the page or its
                     # worker, goes to the trap (this machine's own do not).
                     f"--proxy-server=http://{trap.address}", *more):
        options.add_argument(argument)
    if headless:
        options.add_argument("--headless=new")
    options.add_experimental_option("prefs", {"intl.accept_languages": language,
                                              "download.default_directory": downloads,
                                              "download.prompt_for_download": False})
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
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]); return e ? e.textContent : null",
        element_id)


def is_shown(driver, element_id):
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]); return !!e && !e.closest('[hidden]')",
        element_id)


def shown_check(driver, name, seconds=WAIT_SECONDS):
    """Waits for the page to show the check of the folder `name` whole: the
    report, the JSON and the fixes; gives the report's text, or None."""
    done = wait_for(lambda: (text_of(driver, "status") or "").startswith(f"Checked {name} ")
                    and driver.execute_script(
                        "return !document.getElementById('download-json').disabled && "
                        "!document.getElementById('make').hidden"), seconds)
    return text_of(driver, "report") if done else None


def choose(driver, folder):
    from selenium.webdriver.common.by import By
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


def downloaded(folder, name, seconds=WAIT_SECONDS):
    path = os.path.join(folder, name)
    if wait_for(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload")
                and not os.path.exists(path + ".part"), seconds):
        time.sleep(0.1)
        data = open(path, "rb").read()
        os.remove(path)
        return data
    return None


class HostCheck:
    """The host's launch-check, with the page's launcher beside it."""

    def __init__(self, check, launcher, work):
        folder = os.path.join(work, "host")
        os.makedirs(folder, exist_ok=True)
        self.path = os.path.join(folder, "launch-check")
        shutil.copy(check, self.path)
        self.launcher = os.path.join(folder, "launch.exe")
        shutil.copy(launcher, self.launcher)
        self.env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))

    def run(self, folder, args):
        """Exit code, output and errors, the folder named as the page names it."""
        run = subprocess.run([self.path, folder, *args], capture_output=True, env=self.env,
                             timeout=120)
        return (run.returncode, as_on_disc(run.stdout.decode(), folder),
                as_on_disc(run.stderr.decode(), folder))

    def json(self, folder, args):
        """The JSON report, its paths as the page's module has them."""
        run = subprocess.run([self.path, folder, "--json", *args], capture_output=True,
                             env=self.env, timeout=120)
        return (run.stdout.decode().replace(folder, "/disc/" + os.path.basename(folder))
                .replace(self.launcher, "/kit/launch.exe"))

    def fix(self, folder, args):
        subprocess.run([self.path, folder, "--fix", *args], capture_output=True, env=self.env,
                       timeout=120)


def as_on_disc(text, folder):
    """`text` with the folder's path as the page shows it: E:\\, the path
    after it with backslashes (the page's asOnDisc)."""
    pattern = re.compile(re.escape(folder) + r"(/[^\s\"',;)]*)?(?=$|[\s\"',:;)])")
    return pattern.sub(lambda m: DRIVE + (m.group(1) or "")[1:].replace("/", "\\"), text)


def zip_problems(got, fixed, wanted):
    """What is wrong with the zip `got` (its bytes, or None) of the fixed
    files: its names are not `wanted`, or a file in it is not the one the
    host's --fix left in the folder `fixed`."""
    if got is None:
        return ["no zip downloaded"]
    problems = []
    archive = zipfile.ZipFile(io.BytesIO(got))
    names = sorted(archive.namelist())
    if names != wanted:
        problems.append(f"the zip holds {names}, not {wanted}")
    for name in set(names) & set(wanted):
        if archive.read(name) != open(os.path.join(fixed, name), "rb").read():
            problems.append(f"{name} in the zip is not the host's --fix's")
    return problems


def tree_of(folder):
    """Each file's path and bytes, each folder's path, in order."""
    found = []
    for top, folders, files in os.walk(folder):
        folders.sort()
        for name in sorted(folders + files):
            path = os.path.join(top, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            found.append((relative, None if os.path.isdir(path) else open(path, "rb").read()))
    return sorted(found)


def copy_tree(source, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target, symlinks=True)
    return target

