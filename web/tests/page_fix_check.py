#!/usr/bin/python3
"""The page's write path in a real Chromium with a window, on an X display
of the test's own: Fix all in the folder chosen through Chromium's own
folder dialog and allowed to edit it, as an author does (the dialog given
the folder's path and Open, the prompt answered Allow once the page behind
it dims); the folder afterwards byte for byte what the host's launch-check
--fix leaves; Undo puts it back byte for byte; the stamped launcher written
into the folder over the launcher there, and taken back; another folder
chosen than the one checked, refused with nothing written."""
import argparse
import collections
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "tests")
sys.path.insert(0, TESTS)
from case_results import CaseResults  # noqa: E402
from page_helpers import (HostCheck, Site, Trap, chromium, choose, copy_tree,  # noqa: E402
                          is_shown, shown_check, text_of, tree_of, wait_for)
from wine.virtual_display import VirtualDisplay  # noqa: E402

from PIL import ImageGrab, ImageStat  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

# More than the 500 ms of a double click.
DOUBLE_CLICK_SECONDS = 0.6
# How long a press of Fix all may take to bring the folder dialog.
PRESS_SECONDS = 20


class Author:
    """Chromium's folder dialog and its prompt, answered as a person would."""

    def __init__(self, display):
        self.display = display

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], capture_output=True, text=True,
                              env=dict(os.environ, DISPLAY=self.display)).stdout.strip()

    def shade(self):
        return ImageStat.Stat(ImageGrab.grab(xdisplay=self.display).convert("L")).mean[0]

    def allow_button(self):
        """The middle of the prompt's Allow button: the run of coloured
        pixels right of the deep blue button, on the row bluest."""
        screen = ImageGrab.grab(xdisplay=self.display).convert("RGB")
        width, height = screen.size
        pixels = screen.load()
        blue = [(x, y) for y in range(0, height // 2, 2) for x in range(0, width, 2)
                if pixels[x, y][2] > 170 and pixels[x, y][0] < 60 and pixels[x, y][1] < 120]
        if not blue:
            return None
        rows = collections.Counter(y for _, y in blue)
        row = max(rows, key=rows.get)
        if rows[row] < 30:  # narrower than a button (every other pixel looked at)
            return None
        x = max(x for x, y in blue if y == row) + 1
        while x < width and pixels[x, row] != (255, 255, 255):
            x += 1
        while x < width and pixels[x, row] == (255, 255, 255):
            x += 1
        begin = x
        while x < width and pixels[x, row] != (255, 255, 255):
            x += 1
        return ((begin + x) // 2, row) if x - begin > 20 else None

    def settled(self):
        """Waits for the screen to stand still: two looks alike."""
        last = None

        def still():
            nonlocal last
            now = ImageGrab.grab(xdisplay=self.display).tobytes()
            same, last = now == last, now
            return same
        wait_for(still)

    def choose_and_allow(self, folder, press, answered, refused):
        """Fix all pressed (`press`), the folder given to the dialog, Open
        pressed, and Allow unless the page has `answered` (Chromium asks once
        a session); why, where a step did not come. A press that brings no
        dialog is pressed again: one the page was too late to take as the
        author's own (`refused`: on a loaded machine Chromium's few seconds
        for it can pass), or one that missed."""
        def dialog_shown():
            return self.xdotool("search", "--onlyvisible", "--name", "Select where this site")
        dialog = None
        for _ in range(3):
            press()
            # A press can miss, too, where the page moved under it meanwhile.
            dialog = wait_for(lambda: dialog_shown() or refused(), PRESS_SECONDS)
            if dialog and dialog_shown():
                break
            dialog = None
        if not dialog:
            return "no folder dialog came"
        dialog = dialog.split()[0]
        bright = self.shade()
        self.xdotool("windowactivate", "--sync", dialog)
        self.xdotool("key", "ctrl+l")
        self.xdotool("type", folder)
        # Open, at the dialog's lower right corner (Return there cancels).
        geometry = dict(line.split("=") for line in
                        self.xdotool("getwindowgeometry", "--shell", dialog).split())
        x = int(geometry["X"]) + int(geometry["WIDTH"]) - 50
        y = int(geometry["Y"]) + int(geometry["HEIGHT"]) - 24
        self.xdotool("mousemove", str(x), str(y))
        self.xdotool("click", "1")
        # The prompt: the page behind it dims.
        if not wait_for(lambda: not self.xdotool("search", "--onlyvisible", "--name",
                                                 "Select where this site")
                        and (self.shade() < bright * 0.75 or answered())):
            return "no prompt to allow the page to edit the folder came"
        if answered():
            return ""
        # Allow, the button to the right of the prominent Don't Allow,
        # clicked until the prompt goes. Chromium takes no press that comes
        # within a double click's time of the prompt showing or of the press
        # before, and each press too soon starts that time again: presses
        # come a double click's time apart.
        def allowed():
            if answered():
                return True
            self.settled()
            where = self.allow_button()
            if where:
                self.xdotool("mousemove", str(where[0]), str(where[1]))
                self.xdotool("click", "1")
            time.sleep(DOUBLE_CLICK_SECONDS)
            return answered()
        if not wait_for(allowed):
            return "the prompt to allow the page to edit the folder did not go on Allow"
        return ""


FIX_ENDS = ("Fixed", "The fixes were not", "You chose")


def answered(driver):
    return lambda: (text_of(driver, "done-said") or "").startswith(FIX_ENDS)


def refused(driver):
    """The page was refused the folder dialog for want of the author's press."""
    return lambda: "did not open its folder dialog" in (text_of(driver, "done-said") or "")


def fix_in_folder(driver):
    def press():
        driver.execute_script("document.getElementById('done-said').textContent = ''")
        driver.find_element(By.ID, "fix-in-folder").click()
    return press


def done_words(driver, starts):
    said = wait_for(lambda: (text_of(driver, "done-said") or "").startswith(starts) and
                    text_of(driver, "done-said"))
    lines = driver.execute_script(
        "return [...document.querySelectorAll('#done-steps li')].map((li) => li.textContent)")
    return said, lines


def main():
    parser = argparse.ArgumentParser()
    for option in ("site", "host-check", "work"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    launcher = os.path.join(options.site, "launch.exe")
    host = HostCheck(options.host_check, launcher, work)
    results = CaseResults()
    display = VirtualDisplay("1280x900x24")
    if not display.start():
        results.record("an X display for Chromium's window", [display.problem])
        return results.finish()
    os.environ["DISPLAY"] = display.display
    author = Author(display.display)
    site = Site(options.site)
    driver = chromium(downloads, Trap(), headless=False)
    page = site.origin + "/index.html"
    try:
        # A disc with a spaced name and no launcher.
        original = os.path.join(work, "original", "disc")
        os.makedirs(original)
        with open(os.path.join(original, "autorun.inf"), "wb") as f:
            f.write(b"[autorun]\r\nopen=my setup.exe /quiet\r\nlabel=My Disc\r\n")
        with open(os.path.join(original, "my setup.exe"), "wb") as f:
            f.write(b"MZ a program\r\n" * 100)
        os.makedirs(os.path.join(original, "docs"))
        with open(os.path.join(original, "docs", "read me.txt"), "wb") as f:
            f.write(b"words\r\n")
        by_host = copy_tree(original, os.path.join(work, "by-host", "disc"))
        host.fix(by_host, ["--codepage=1252"])
        folder = copy_tree(original, os.path.join(work, "discs", "disc"))

        driver.get(page)
        choose(driver, folder)
        shown_check(driver, "disc")
        problem = author.choose_and_allow(folder, fix_in_folder(driver), answered(driver),
                                          refused(driver))
        said, lines = done_words(driver, ("Fixed", "The fixes were not"))
        problems = [problem] if problem else []
        if not said or not said.startswith("Fixed"):
            problems.append(f"it says {said!r}")
        if tree_of(folder) != tree_of(by_host):
            problems.append(f"the folder is {[p for p, _ in tree_of(folder)]}, the host's "
                            f"--fix left {[p for p, _ in tree_of(by_host)]} (or their bytes differ)")
        for words in ("kept autorun.inf as it was, as autorun.inf.bak",
                      "renamed \u201cmy setup.exe\u201d as my_setup.exe", "wrote launch.exe",
                      "wrote autorun.inf"):
            if words not in lines:
                problems.append(f"what it did does not say {words!r}: {lines}")
        if not wait_for(lambda: is_shown(driver, "ready")):
            problems.append(f"checked again, it is not ready: {text_of(driver, 'verdict')!r}")
        results.record("Fix all in the folder: the folder as the host's --fix leaves it", problems)

        driver.find_element(By.ID, "undo").click()
        said, lines = done_words(driver, "Undone")
        results.record("Undo: the folder as it was, byte for byte",
                       [] if tree_of(folder) == tree_of(original)
                       else [f"the folder is {[p for p, _ in tree_of(folder)]}; it says {said!r} "
                             f"{lines}"])

        # Fixed again, then the launcher stamped and written over the one there.
        problem = author.choose_and_allow(folder, fix_in_folder(driver), answered(driver),
                                          refused(driver))
        done_words(driver, ("Fixed", "The fixes were not"))
        fixed = tree_of(folder)
        driver.find_element(By.ID, "product").send_keys("My Disc")
        driver.find_element(By.ID, "stamp").click()
        wait_for(lambda: is_shown(driver, "write-stamped"))
        driver.find_element(By.ID, "write-stamped").click()
        said, lines = done_words(driver, ("Written", "The launcher was not"))
        written = open(os.path.join(folder, "launch.exe"), "rb").read()
        problems = [problem] if problem else []
        if not said or not said.startswith("Written") or written == open(launcher, "rb").read():
            problems.append(f"it says {said!r} {lines}; {text_of(driver, 'stamp-said')!r}")
        if "My Disc".encode("utf-16-le") not in written:
            problems.append("the launcher in the folder does not carry the product's name")
        driver.find_element(By.ID, "undo").click()
        done_words(driver, "Undone")
        if tree_of(folder) != fixed:
            problems.append("Undo did not put the plain launcher back")
        results.record("the stamped launcher written into the folder over the launcher there, "
                       "and taken back", problems)

        # Another folder chosen than the one checked: nothing written.
        other = copy_tree(original, os.path.join(work, "discs", "other"))
        driver.get(page)
        choose(driver, original)
        shown_check(driver, "disc")
        problem = author.choose_and_allow(other, fix_in_folder(driver), answered(driver),
                                          refused(driver))
        said, _ = done_words(driver, "You chose")
        problems = [problem] if problem else []
        if not said or "not \u201cdisc\u201d, the folder checked: nothing is written" not in said:
            problems.append(f"it says {said!r}")
        if tree_of(other) != tree_of(original):
            problems.append("the other folder was written")
        results.record("another folder chosen than the one checked: refused, nothing written",
                       problems)
    finally:
        driver.quit()
        display.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
