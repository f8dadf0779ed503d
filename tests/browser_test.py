#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The pages and pictures as a real browser shows them: headless Chromium
loads each one with scripts switched off, and

 - its DOM holds a picture per failing answer, with the thing at fault
   marked (class "fault"), and a row per test in a report's table;
 - a screenshot of it is made, is not blank, and shows the fault's red
   where there is a fault.

  browser_test.py --chromium PATH --work DIR --explain VESK-EXPLAIN [--report PAGE]...
                  [--stress-report PAGE]...

Each --report is a page of vesk-judge made beforehand, with its CSV beside
it as PAGE.csv: the page must hold a row per test of the CSV, and a
picture for each failing verdict of the checker there, of that verdict.
Each --stress-report is a page of vesk-stress that found a wrong answer:
one row, and the picture of that answer with its fault marked. Status 77 (skipped) when Chromium cannot run
here, with the reason; under CI=true that is a failure instead."""

import argparse
import csv
import html.parser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# Generous: a guard against a browser that hangs, never a bound on speed.
HANG_SECONDS = 180


def skip(reason):
    if os.environ.get("CI") == "true":
        print(f"Chromium cannot run, and CI=true: {reason}", file=sys.stderr)
        sys.exit(1)
    print(f"skipped: {reason}")
    sys.exit(77)


class Browser:
    def __init__(self, path, work):
        self.path = path
        self.work = work
        self.runs = 0

    def run(self, url, *extra):
        # A fresh profile every time, so that nothing one run leaves behind
        # (a cache, a crash report) changes the next.
        self.runs += 1
        profile = tempfile.mkdtemp(prefix="profile-", dir=self.work)
        # Scripts off, as the profile's own setting: the page runs none,
        # while the browser can still hand over its DOM and a screenshot.
        os.makedirs(os.path.join(profile, "Default"))
        with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
            f.write('{"profile":{"default_content_setting_values":{"javascript":2}}}')
        argv = [self.path, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--hide-scrollbars", f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            argv.append("--no-sandbox")
        argv += list(extra) + [url]
        try:
            done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=HANG_SECONDS)
        finally:
            shutil.rmtree(profile, ignore_errors=True)
        return done

    def dom(self, path):
        done = self.run("file://" + os.path.abspath(path), "--dump-dom")
        if done.returncode != 0 or not done.stdout:
            raise AssertionError(f"{path}: no DOM (status {done.returncode}):\n"
                                 + done.stderr.decode(errors="replace")[-2000:])
        return done.stdout.decode("utf-8", errors="replace")

    def screenshot(self, path, png):
        done = self.run("file://" + os.path.abspath(path), f"--screenshot={png}",
                        "--window-size=1000,700")
        if done.returncode != 0 or not os.path.exists(png):
            raise AssertionError(f"{path}: no screenshot (status {done.returncode}):\n"
                                 + done.stderr.decode(errors="replace")[-2000:])


class Dom(html.parser.HTMLParser):
    """What the tests ask of a DOM: its pictures, the elements at fault in
    each, its table rows, and any script."""

    def __init__(self, text):
        super().__init__()
        self.pictures = []  # [verdict, elements at fault]
        self.rows = 0
        self.scripts = 0
        self.links = set()  # the pages' targets of links within the page
        self.ids = set()
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        classes = (a.get("class") or "").split()
        if tag == "script":
            self.scripts += 1
        if tag == "tr" and "test" in classes:
            self.rows += 1
        if tag == "a" and (a.get("href") or "").startswith("#"):
            self.links.add(a["href"][1:])
        if a.get("id"):
            self.ids.add(a["id"])
        if tag == "svg" and "answer" in classes:
            self.pictures.append([a.get("data-verdict"), 0])
        if self.pictures and "fault" in classes and tag == "g":
            self.pictures[-1][1] += 1


def png_pixels(path):
    """Width, height and the RGB of each pixel of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), f"{path}: depth {depth}, colour type {colour}"
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * step
    prev = bytearray(stride)
    pixels = []
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = prev[i]
            corner = prev[i - step] if i >= step else 0
            if f == 1:
                line[i] = (line[i] + left) & 255
            elif f == 2:
                line[i] = (line[i] + up) & 255
            elif f == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif f == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        pixels.extend(tuple(line[i:i + 3]) for i in range(0, stride, step))
        prev = line
    return width, height, pixels


def fault_red(r, g, b):
    return r > 170 and g < 80 and b < 80


def failing_cell(r, g, b):
    return (r, g, b) == (0xfb, 0xe3, 0xe1)


def look_at(png, marked=None):
    """The screenshot is not blank: a share of its pixels is not the
    background; and where `marked` says what a fault looks like (the
    picture's red, a failing cell's pink), some pixels are that."""
    width, height, pixels = png_pixels(png)
    background = max(set(pixels[:2000]), key=pixels[:2000].count)
    inked = sum(1 for p in pixels if p != background)
    assert inked > width * height // 100, f"{png}: blank ({inked} pixels not background)"
    if marked is not None:
        seen = sum(1 for p in pixels if marked(*p))
        assert seen > 50, f"{png}: the fault is not to be seen ({seen} pixels of its colour)"


CHECKER_FAILURES = {"MissingOutput", "MissingNumber", "LengthNotFound", "WrongSum", "ExtraWord",
                    "WrongLengthCount"}

# An answer for each verdict, against the pieces 5 3 2 and the sums 8 2.
TASK = "3 2\n5 3 2\n8 2\n"
ANSWERS = {
    "Correct": "2 5 3\n1 2\n",
    "MissingNumber": "2 5 3\n",
    "LengthNotFound": "2 5 5\n1 2\n",
    "WrongSum": "2 5 2\n1 3\n",
    "ExtraWord": "2 5 3\n1 2\n7\n",
    "WrongLengthCount": "3 5 3 0\n1 2\n",
    "MissingOutput": None,
}


def explain_pages(explain, work):
    pages = []
    for verdict, answer in ANSWERS.items():
        folder = os.path.join(work, "explain", verdict)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "vesk.inp"), "w") as f:
            f.write(TASK)
        if answer is not None:
            with open(os.path.join(folder, "vesk.out"), "w") as f:
                f.write(answer)
        done = subprocess.run([explain, "--html", "answer.html", "--svg", "answer.svg"],
                              cwd=folder, stdin=subprocess.DEVNULL, capture_output=True)
        assert done.returncode == (0 if verdict == "Correct" else 1), \
            f"vesk-explain on {verdict}: status {done.returncode}: {done.stderr!r}"
        for name in ("answer.html", "answer.svg"):
            pages.append((os.path.join(folder, name), verdict))
    return pages


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--chromium", default="")
    ap.add_argument("--work", required=True)
    ap.add_argument("--explain", required=True)
    ap.add_argument("--report", action="append", default=[])
    ap.add_argument("--stress-report", action="append", default=[])
    args = ap.parse_args()
    if not args.chromium or not os.access(args.chromium, os.X_OK):
        skip("no chromium found (Debian: apt-get install chromium); set VESK_CHROMIUM")
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    browser = Browser(args.chromium, args.work)
    probe = browser.run("about:blank", "--dump-dom")
    if probe.returncode != 0:
        skip("chromium --headless does not start here: "
             + probe.stderr.decode(errors="replace").strip()[-500:])
    # Scripts are off indeed: a page's script does not run.
    script = os.path.join(args.work, "script.html")
    with open(script, "w") as f:
        f.write("<!DOCTYPE html><p id=x>static</p>"
                "<script>document.getElementById('x').textContent='ran'</script>")
    assert ">static<" in browser.dom(script), "scripts are not switched off"

    for path, verdict in explain_pages(args.explain, args.work):
        dom = Dom(browser.dom(path))
        assert dom.scripts == 0, f"{path}: {dom.scripts} scripts"
        assert len(dom.pictures) == 1, f"{path}: {len(dom.pictures)} pictures, not 1"
        shown, faults = dom.pictures[0]
        assert shown == verdict, f"{path}: the picture says {shown}, not {verdict}"
        want = 0 if verdict == "Correct" else 1
        assert faults == want, f"{path}: {faults} marked at fault, not {want}"
        look_at_png = path + ".png"
        browser.screenshot(path, look_at_png)
        look_at(look_at_png, fault_red if verdict != "Correct" else None)
        print(f"ok: {path}: {verdict}, {faults} at fault")

    for path in args.report:
        with open(path + ".csv", newline="") as f:
            table = list(csv.DictReader(f))
        tests = {row["test"] for row in table}
        failing = sorted(row["verdict"] for row in table if row["verdict"] in CHECKER_FAILURES)
        start = time.monotonic()
        dom = Dom(browser.dom(path))
        seconds = time.monotonic() - start
        assert dom.scripts == 0, f"{path}: {dom.scripts} scripts"
        assert dom.rows == len(tests), f"{path}: {dom.rows} test rows, not {len(tests)}"
        shown = sorted(verdict for verdict, _ in dom.pictures)
        assert shown == failing, f"{path}: pictures of {shown}, not of {failing}"
        for verdict, faults in dom.pictures:
            assert faults == 1, f"{path}: a picture of {verdict} with {faults} marked at fault"
        assert dom.links <= dom.ids, f"{path}: links to nothing: {sorted(dom.links - dom.ids)}"
        png = os.path.join(args.work, os.path.basename(path) + ".png")
        browser.screenshot(path, png)
        look_at(png, failing_cell if failing else None)
        # Said, never held against a bound: the machine may be busy.
        print(f"ok: {path}: {dom.rows} rows, {len(dom.pictures)} pictures,"
              f" {os.path.getsize(path)} bytes, loaded and dumped in {seconds:.2f} s")


    for path in args.stress_report:
        dom = Dom(browser.dom(path))
        assert dom.scripts == 0, f"{path}: {dom.scripts} scripts"
        assert dom.rows == 1, f"{path}: {dom.rows} rows, not 1"
        assert len(dom.pictures) == 1 and dom.pictures[0][0] in CHECKER_FAILURES \
            and dom.pictures[0][1] == 1, f"{path}: pictures {dom.pictures}"
        png = os.path.join(args.work, os.path.basename(path) + ".png")
        browser.screenshot(path, png)
        look_at(png, fault_red)
        print(f"ok: {path}: {dom.pictures[0][0]}")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(1)
