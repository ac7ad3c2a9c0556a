"""What the scripts that picture a window of Wine's share: the windows drawn
by Wine itself, frame and caption, as no window manager runs under xvfb-run;
and the picture of the first window whose line in xwininfo's tree holds some
words, once it has appeared and finished drawing."""
import contextlib
import subprocess
import time

X11_DRIVER = r"HKCU\Software\Wine\X11 Driver"


@contextlib.contextmanager
def unmanaged_windows(wine):
    """Wine started, drawing its windows' frames itself, and stopped after."""
    wine.start()
    try:
        wine.set_registry(X11_DRIVER, "Managed", "N")
        yield
    finally:
        wine.set_registry(X11_DRIVER, "Managed", "Y")
        wine.stop()


def save_window(words, picture, settle):
    """Waits up to 30 s for a window whose line holds `words`, lets it draw
    for `settle` seconds and saves it as `picture`; False when none came."""
    window = None
    deadline = time.monotonic() + 30
    while window is None and time.monotonic() < deadline:
        found = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True)
        for line in found.stdout.splitlines():
            if words in line:
                window = line.split()[0]
        time.sleep(0.3)
    if window is None:
        return False
    time.sleep(settle)
    subprocess.run(["import", "-window", window, picture], check=True)
    return True
