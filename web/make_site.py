#!/usr/bin/env python3
"""Makes the web page's files and launch-VERSION-web.zip from the page's
sources, the modules emscripten built (launch-check.js and launch-stamp.js,
each with its .wasm), the rows of the double-byte code pages and launch.exe:
each worker as one file (a module's glue and the page's code for it), and,
for a page opened from disk, a script of each part the page loads, which is
all a browser lets such a page take. The zip is the same bytes each time:
its names in order, one date, one mode."""
import argparse
import base64
import json
import os
import shutil
import zipfile

PAGE_FILES = ("index.html", "page.js", "page.css")
ZIP_DATE = (1980, 1, 1, 0, 0, 0)


def disk_script(name, comment, fields):
    """A script that sets self.NAME to `fields`: texts as they are, bytes in base64."""
    parts = []
    for key, value in fields.items():
        if isinstance(value, bytes):
            parts.append(f"  {key}: \"{base64.b64encode(value).decode('ascii')}\"")
        else:
            parts.append(f"  {key}: {json.dumps(value)}")
    return (f"// {comment}\nself.{name} = {{\n" + ",\n".join(parts) + "\n};\n").encode("utf-8")


def main():
    parser = argparse.ArgumentParser()
    for option in ("page", "glue", "stamp-glue", "launcher", "rows", "version", "site", "zip"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    read = lambda path: open(path, encoding="utf-8").read()  # noqa: E731
    wasm_of = lambda glue: open(os.path.splitext(glue)[0] + ".wasm", "rb").read()  # noqa: E731
    page = lambda name: read(os.path.join(options.page, name))  # noqa: E731
    worker = "\n".join([read(options.glue), page("check_folder.js"), page("worker.js")])
    stamp_worker = "\n".join([read(options.stamp_glue), page("check_folder.js"),
                              page("stamp_worker.js")])
    wasm, stamp_wasm = wasm_of(options.glue), wasm_of(options.stamp_glue)
    launcher = open(options.launcher, "rb").read()

    files = {name: open(os.path.join(options.page, name), "rb").read() for name in PAGE_FILES}
    files["worker.js"] = worker.encode("utf-8")
    files["launch-check.wasm"] = wasm
    files["stamp-worker.js"] = stamp_worker.encode("utf-8")
    files["launch-stamp.wasm"] = stamp_wasm
    files["launch.exe"] = launcher
    files["launch-check-disk.js"] = disk_script(
        "LaunchCheckDisk", "launch-check for a page opened from disk: the worker, the "
        "WebAssembly and the launcher.", {"worker": worker, "wasm": wasm, "launcher": launcher})
    files["launch-stamp-disk.js"] = disk_script(
        "LaunchStampDisk", "launch-stamp for a page opened from disk: its worker and its "
        "WebAssembly.", {"worker": stamp_worker, "wasm": stamp_wasm})
    for name in sorted(os.listdir(options.rows)):
        number = os.path.splitext(name)[0]
        rows = open(os.path.join(options.rows, name), "rb").read()
        files[f"code-page-{number}.bin"] = rows
        files[f"code-page-{number}-disk.js"] = disk_script(
            f"LaunchCodePage{number}", f"Code page {number}'s pairs, for a page opened from "
            "disk.", {"rows": rows})
    files["README.txt"] = page("README.txt").replace("@VERSION@", options.version).encode("utf-8")

    shutil.rmtree(options.site, ignore_errors=True)
    os.makedirs(options.site)
    for name, data in files.items():
        with open(os.path.join(options.site, name), "wb") as f:
            f.write(data)
    top = f"launch-{options.version}-web/"
    made = options.zip + ".part"
    with zipfile.ZipFile(made, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in sorted(files):
            info = zipfile.ZipInfo(top + name, ZIP_DATE)
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, files[name])
    os.replace(made, options.zip)


if __name__ == "__main__":
    main()
