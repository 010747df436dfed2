#!/usr/bin/env python3
"""Runs tabulon scripts natively and tabulon.exe under Wine, each in a folder of its own, both in
the look without visual styles, and compares what they show: standard output (the event and
print lines), the error lines and the exit status exactly, and every picture a script saved by
which system colour each pixel has and where the ink of its text lies (pictures.py).

A script is run as a copy that both sides can share: thumb-track positions (`vscroll 4, POS`,
`vscroll 5, POS` and the same of hscroll) are left out, since over Windows the track position
is the scroll bar's own, and pictures are saved as BMP.

    compare_scripts.py --native TABULON --windows TABULON.EXE --work DIR --colours CONFORMANCE_OUTPUT
                       [--accepted FILE] [--open FILE] [--jobs N] [--keep] SCRIPT...

Prints one line per script that differs, then the figures; exits 1 when any script differs. A
picture listed as an open difference (--open) counts apart, and fails when it no longer differs.
The environment must run Wine programs (tests/conformance/wine_prefix.sh).
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictures  # noqa: E402

THUMB_TRACK = re.compile(r"^\s*[vh]scroll\s+[45]\s*,", re.IGNORECASE)
SAVE = re.compile(r"^(\s*save\s+)(.*?)(\.png|\.jpg|\.jpeg|\.bmp)?\s*$", re.IGNORECASE)


def shared_copy(text):
    """The script as both sides run it."""
    lines = []
    for line in text.splitlines():
        if THUMB_TRACK.match(line):
            continue
        save = SAVE.match(line)
        if save:
            line = f"{save.group(1)}{save.group(2)}.bmp"
        lines.append(line)
    return "\n".join(lines) + "\n"


def run(command, folder):
    done = subprocess.run(command, cwd=folder, capture_output=True, timeout=300)
    clean = lambda data: data.decode("utf-8", "replace").replace("\r\n", "\n")
    return done.returncode, clean(done.stdout), clean(done.stderr)


def compare_one(script, args, colours, accepted):
    name = os.path.splitext(os.path.basename(script))[0]
    accepted_used = {}
    opened = []
    folders = {side: os.path.join(args.work, side, name) for side in ("native", "windows")}
    for folder in folders.values():
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    with open(script, encoding="utf-8") as f:
        copy = shared_copy(f.read())
    for folder in folders.values():
        with open(os.path.join(folder, "script.bas"), "w", encoding="utf-8") as f:
            f.write(copy)
    options = ["--no-visual-styles", "--script", "script.bas"]
    ours = run([args.native] + options, folders["native"])
    theirs = run(["wine", args.windows] + options, folders["windows"])
    differences = []
    for what, a, b in (("status", ours[0], theirs[0]), ("output", ours[1], theirs[1]),
                       ("errors", ours[2], theirs[2])):
        if a != b:
            differences.append(f"{what}: {first_difference(str(a), str(b))}")
    saved = sorted(set(f for folder in folders.values() for f in os.listdir(folder) if f.endswith(".bmp")))
    for picture in saved:
        paths = [os.path.join(folders[side], picture) for side in ("native", "windows")]
        missing = [p for p in paths if not os.path.exists(p)]
        if missing:
            differences.append(f"{picture}: saved on one side only")
            continue
        found, used = pictures.compare(paths[0], paths[1], colours, accepted)
        for kind, count in used.items():
            accepted_used[kind] = accepted_used.get(kind, 0) + count
        key = f"{name}/{picture}"
        if key in args.open_differences:
            if found:
                opened.append(key)
            else:
                differences.append(f"{picture}: listed as open but now equal (take it off the list)")
        elif found:
            differences.append(f"{picture}: {found}")
    if not differences and not opened and not args.keep:
        for folder in folders.values():
            shutil.rmtree(folder, ignore_errors=True)
    return name, len(saved), differences, accepted_used, opened


def read_listed(path, key_is_valid, form):
    """The "KEY: text" lines of a list file, blank lines and # comments skipped; a line that is not
    of that form, or whose key `key_is_valid` refuses, ends the run naming `form`."""
    listed = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            key, sep, text = line.partition(": ")
            if not sep or not text.strip() or not key_is_valid(key):
                sys.exit(f"{path}:{number}: each line is {form}")
            listed[key] = text.strip()
    return listed


def read_open(path):
    """The open differences, "SCRIPT/PICTURE: what differs" a line: pictures known to differ and
    not yet mended, each of which must still differ."""
    return read_listed(path, lambda key: "/" in key, "'SCRIPT/PICTURE: what differs'")


def read_accepted(path):
    """The accepted differences, "name: reason" a line; only names the comparison knows."""
    return read_listed(path, lambda name: name in pictures.ACCEPTABLE,
                       f"'NAME: reason', NAME one of {', '.join(pictures.ACCEPTABLE)}")


def first_difference(a, b):
    ours, theirs = a.split("\n"), b.split("\n")
    for number, (x, y) in enumerate(zip(ours, theirs), 1):
        if x != y:
            return f"line {number}: native [{x}] windows [{y}]"
    shorter = "windows" if len(theirs) < len(ours) else "native"
    return f"{shorter} ends at line {min(len(ours), len(theirs))}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--colours", required=True, help="the native conformance output (its syscolour lines)")
    parser.add_argument("--accepted", help="the accepted differences (NAME: reason a line)")
    parser.add_argument("--open", help="the open differences (SCRIPT/PICTURE: what differs a line)")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--keep", action="store_true", help="keep the folders of equal scripts too")
    parser.add_argument("scripts", nargs="+")
    args = parser.parse_args()
    args.native = os.path.abspath(args.native)
    args.windows = os.path.abspath(args.windows)
    args.work = os.path.abspath(args.work)
    colours = pictures.system_colours(args.colours)
    accepted = read_accepted(args.accepted) if args.accepted else {}
    args.open_differences = read_open(args.open) if args.open else {}
    still_open = []
    open_scripts = 0
    pictures_compared = 0
    differing = []
    used = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, saved, differences, accepted_used, opened in pool.map(
                lambda s: compare_one(s, args, colours, accepted), args.scripts):
            pictures_compared += saved
            still_open += opened
            if opened and not differences:
                open_scripts += 1
            for kind, count in accepted_used.items():
                used[kind] = used.get(kind, 0) + count
            if differences:
                differing.append(name)
                for difference in differences:
                    print(f"DIFFERENT {name}: {difference}")
    for kind, reason in accepted.items():
        print(f"accepted {kind}: {used.get(kind, 0)} patches ({reason})")
    for key in sorted(still_open):
        print(f"open {key}: {args.open_differences[key]}")
    print(f"tabulon scripts: {len(args.scripts)} run, {len(args.scripts) - len(differing) - open_scripts} equal, "
          f"{open_scripts} differing only by listed open picture differences, {len(differing)} different; "
          f"{pictures_compared} pictures compared, {len(still_open)} of them open differences")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
