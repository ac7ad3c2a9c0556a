#!/usr/bin/env python3
"""Signing the kit: makes a throwaway certificate with openssl, builds the
win32 kit in a tree of its own that is told to sign, and checks that every
program in the zip carries a signature that osslsigncode verifies, that
SHA256SUMS.txt matches the signed bytes, that the password is in no file of the
tree, that the signed launch.exe still launches under Wine, and that
launch-stamp refuses a signed launcher unless told to drop the signature."""
import argparse
import hashlib
import os
import secrets
import shutil
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_results import CaseResults  # noqa: E402
import kit_programs  # noqa: E402
from pe_check import PeFile  # noqa: E402
from wine_run import Wine, fresh_folder, launch_problems  # noqa: E402

PROGRAMS = kit_programs.PROGRAMS
SECURITY_DIRECTORY = 4


def run(command, log, **kwargs):
    subprocess.run(command, check=True, stdout=log, stderr=subprocess.STDOUT, **kwargs)


def make_certificate(folder, password, log):
    with open(os.path.join(folder, "password.txt"), "w") as f:
        f.write(password)
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=launch signing test", "-keyout", os.path.join(folder, "key.pem"),
         "-out", os.path.join(folder, "cert.pem")], log)
    run(["openssl", "pkcs12", "-export", "-inkey", os.path.join(folder, "key.pem"),
         "-in", os.path.join(folder, "cert.pem"), "-out", os.path.join(folder, "signer.p12"),
         "-passout", "file:" + os.path.join(folder, "password.txt")], log)


def signed(path):
    return PeFile(open(path, "rb").read()).directories[SECURITY_DIRECTORY][1] != 0


def files_holding(folder, needle):
    found = []
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                if needle in f.read():
                    found.append(os.path.relpath(path, folder))
    return found


def main():
    parser = argparse.ArgumentParser()
    for option in ("source", "work", "prefix", "package"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    work = fresh_folder(options.work)
    keys = fresh_folder(os.path.join(work, "keys"))
    tree = os.path.join(work, "build")
    password = secrets.token_hex(12)
    results = CaseResults()
    log_path = os.path.join(work, "build.log")
    with open(log_path, "w") as log:
        make_certificate(keys, password, log)
        run(["cmake", "--preset", "win32", "-B", tree,
             "-DLAUNCH_SIGN_PKCS12=" + os.path.join(keys, "signer.p12"),
             "-DLAUNCH_SIGN_PASSWORD_FILE=" + os.path.join(keys, "password.txt")], log,
            cwd=options.source)
        run(["cmake", "--build", tree, "--target", "package", "--verbose"], log)
    kit = fresh_folder(os.path.join(work, "kit"))
    with zipfile.ZipFile(os.path.join(tree, options.package)) as archive:
        archive.extractall(kit)

    for program in PROGRAMS:
        got = subprocess.run(["osslsigncode", "verify", "-CAfile", os.path.join(keys, "cert.pem"),
                              "-in", os.path.join(kit, program)], capture_output=True, text=True)
        results.record(f"{program} is signed",
                       [] if got.returncode == 0 else [got.stdout.strip()[-300:]])
    sums = open(os.path.join(kit, "SHA256SUMS.txt")).read().splitlines()
    wanted = [f"{hashlib.sha256(open(os.path.join(kit, n), 'rb').read()).hexdigest()}  {n}"
              for n in sorted(os.listdir(kit)) if n != "SHA256SUMS.txt"]
    results.record("SHA256SUMS.txt matches the signed files", [] if sums == wanted else [str(sums)])
    holding = files_holding(tree, password.encode()) + files_holding(kit, password.encode())
    if password in open(log_path).read():
        holding.append("build.log")
    results.record("the password is in no file", [] if not holding else [f"in {holding}"])

    wine = Wine(options.prefix)
    wine.start()
    try:
        results.record("the signed launcher launches",
                       launch_problems(wine, os.path.join(kit, "launch.exe"), "/signed", work))

        wine.map_drive("s", kit)
        stamp = os.path.join(kit, "launch-stamp.exe")
        code, _ = wine.run([stamp, "--company=X", "S:\\launch.exe", "S:\\refused.exe"])
        problems = [] if code == 1 else [f"exit code {code}, wanted 1"]
        if os.path.exists(os.path.join(kit, "refused.exe")):
            problems.append("it wrote refused.exe")
        results.record("launch-stamp refuses a signed launcher", problems)
        code, _ = wine.run([stamp, "--drop-signature", "--company=X", "S:\\launch.exe",
                            "S:\\dropped.exe"])
        problems = [] if code == 0 else [f"exit code {code}, wanted 0"]
        if code == 0 and signed(os.path.join(kit, "dropped.exe")):
            problems.append("dropped.exe still names a signature")
        results.record("launch-stamp --drop-signature", problems)
    finally:
        wine.stop()
    return results.finish()


if __name__ == "__main__":
    sys.exit(main())
