#!/usr/bin/env python3
"""Puts the finished web page together in one folder: the page's files, the program, its data, the icons,
and the service worker stamped with a digest of everything it caches.

    assemble.py --web web --wasm BUILD --icon-tool mumbo_icon --assets assets --out DIR
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

PAGE_FILES = ["index.html", "page.js", "manifest.webmanifest"]
PROGRAM_FILES = ["mumbo.js", "mumbo.wasm", "mumbo.data"]
ICON_SIZES = [192, 512]
FONT_COPYRIGHT = "/usr/share/doc/fonts-dejavu-core/copyright"


def fail(message):
    sys.exit(f"assemble: {message}")


def draw_icons(tool, recipe, folder):
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([tool, recipe, scratch] + [str(s) for s in ICON_SIZES], check=True)
        for size in ICON_SIZES:
            shutil.copyfile(os.path.join(scratch, f"{size}x{size}", "apps", "mumbo.png"),
                            os.path.join(folder, f"icon-{size}.png"))


def main():
    parser = argparse.ArgumentParser()
    for name in ("web", "wasm", "icon-tool", "assets", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    # Built beside the destination and moved into place whole: a server never sees half a page.
    out = os.path.abspath(args.out)
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".page-", dir=parent)
    try:
        for name in PAGE_FILES:
            shutil.copyfile(os.path.join(args.web, name), os.path.join(work, name))
        for name in PROGRAM_FILES:
            source = os.path.join(args.wasm, name)
            if not os.path.isfile(source):
                fail(f"{source} is missing: the WebAssembly build did not finish")
            shutil.copyfile(source, os.path.join(work, name))
        draw_icons(args.icon_tool, os.path.join(args.assets, "sprites", "ball_00.json"), work)
        if os.path.isfile(FONT_COPYRIGHT):
            shutil.copyfile(FONT_COPYRIGHT, os.path.join(work, "fonts-dejavu-copyright.txt"))

        digest = hashlib.sha256()
        for name in sorted(os.listdir(work)):
            with open(os.path.join(work, name), "rb") as f:
                digest.update(name.encode() + b"\0" + f.read())
        with open(os.path.join(args.web, "sw.js")) as f:
            worker = f.read().replace("@MUMBO_WEB_VERSION@", digest.hexdigest()[:16])
        with open(os.path.join(work, "sw.js"), "w") as f:
            f.write(worker)
        os.chmod(work, 0o755)

        if os.path.isdir(out):
            old = out + ".old"
            shutil.rmtree(old, ignore_errors=True)
            os.rename(out, old)
            os.rename(work, out)
            shutil.rmtree(old)
        else:
            os.rename(work, out)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise


if __name__ == "__main__":
    main()
