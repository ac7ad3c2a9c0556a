"""An X server of the tests' own (Xvfb) for Wine's windows, on a display
that Xvfb itself picks free, so that the sockets and servers others left
never stop a test; ended as X servers like to be ended, and what it leaves
removed, however the test ends."""
import contextlib
import os
import select
import signal
import subprocess
import time

# How long a loaded machine may take to start an X server.
START_SECONDS = 60


class VirtualDisplay:
    """One Xvfb server: start() picks the display, stop() ends it."""

    def __init__(self, size="1024x768x24", dpi=None):
        self.size, self.dpi = size, dpi
        self.process = None
        self.display = None
        self.problem = ""

    def start(self):
        """True once the server answers on its display; else `problem` says why."""
        read, write = os.pipe()
        command = ["Xvfb", "-displayfd", str(write), "-screen", "0", self.size, "-nolisten", "tcp"]
        if self.dpi:
            command += ["-dpi", str(self.dpi)]
        try:
            self.process = subprocess.Popen(command, pass_fds=(write,), stdout=subprocess.DEVNULL,
                                            stderr=subprocess.PIPE)
        except OSError as error:
            self.problem = f"Xvfb cannot start: {error}"
            return False
        finally:
            os.close(write)
        # Xvfb writes its display's number once it listens on it.
        number = b""
        deadline = time.monotonic() + START_SECONDS
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                break
            piece = os.read(read, 16)
            if not piece:
                break
            number += piece
        os.close(read)
        if not number.strip().isdigit():
            self.stop()
            self.problem = f"Xvfb gave no display within {START_SECONDS} s: {self.errors()}"
            return False
        self.display = ":" + number.decode().strip()
        return True

    def errors(self):
        if self.process is None or self.process.poll() is None:
            return "it still runs"
        return self.process.stderr.read().decode("utf-8", "replace")[-300:]

    def stop(self):
        """Ends the server with SIGTERM, which has it remove its socket and lock
        file; removes them itself when the server could not."""
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stderr.close()
        if self.display:
            number = self.display[1:]
            for left in (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock"):
                with contextlib.suppress(FileNotFoundError):
                    os.remove(left)
        self.process = None


@contextlib.contextmanager
def virtual_display(**kw):
    """Yields a started VirtualDisplay (or one whose `display` is None, with
    `problem` saying why), and ends it after, also on failure."""
    screen = VirtualDisplay(**kw)
    screen.start()
    try:
        yield screen
    finally:
        screen.stop()


@contextlib.contextmanager
def console_windows(wine, locale, **display):
    """Windows of their own, on an X server of the tests' own: yields (the
    environment to run Wine in, ""), or (None, why) when Xvfb did not start.
    Wine's desktop, started without a display, would open no window: it
    starts again, on this one; and everything left in the prefix is ended
    after."""
    with virtual_display(**display) as screen:
        if screen.display is None:
            yield None, screen.problem
            return
        env = dict(wine.env, DISPLAY=screen.display, LANG=locale + ".UTF-8")
        wine.stop()
        try:
            yield env, ""
        finally:
            subprocess.run(["wineserver", "-k"], env=env)
            subprocess.run(["wineserver", "-w"], env=env)
