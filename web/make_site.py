#!/usr/bin/env python3
"""Makes the web page's files and launch-VERSION-web.zip from the page's
sources and the module emscripten built (launch-check.js and its .wasm):
the worker as one file (the module's glue, check_folder.js, worker.js), and
a bundle for a page opened from disk. The zip is the same bytes each time:
its names in order, one date, one mode."""
import argparse
import base64
import json
import os
import shutil
import zipfile

PAGE_FILES = ("index.html", "page.js", "page.css")
ZIP_DATE = (1980, 1, 1, 0, 0, 0)


def main():
    parser = argparse.ArgumentParser()
    for option in ("page", "glue", "version", "site", "zip"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    read = lambda path: open(path, encoding="utf-8").read()  # noqa: E731
    glue = read(options.glue)
    wasm = open(os.path.splitext(options.glue)[0] + ".wasm", "rb").read()
    worker = "\n".join([glue, read(os.path.join(options.page, "check_folder.js")),
                        read(os.path.join(options.page, "worker.js"))])
    files = {name: open(os.path.join(options.page, name), "rb").read() for name in PAGE_FILES}
    files["worker.js"] = worker.encode("utf-8")
    files["launch-check.wasm"] = wasm
    files["launch-check-disk.js"] = (
        "// launch-check for a page opened from disk: the worker and the WebAssembly,\n"
        "// which a browser lets such a page take from a script alone.\n"
        "self.LaunchCheckDisk = {\n  worker: " + json.dumps(worker) + ",\n  wasm: \"" +
        base64.b64encode(wasm).decode("ascii") + "\"\n};\n").encode("utf-8")
    files["README.txt"] = read(os.path.join(options.page, "README.txt")).replace(
        "@VERSION@", options.version).encode("utf-8")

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
