#!/usr/bin/env bash
# Runs the floating-point check program natively (NATIVE_PROGRAM) and, built with mingw-w64 in
# BUILD_DIR, under 32-bit Wine in the comparisons' prefix (whose colours NATIVE_CONFORMANCE, the
# native conformance program, gives), and compares their lines: every line must be equal but
# those of the C libraries' own functions ("libm."), which are only counted. Exits 77 (skipped)
# where Wine or the cross compiler is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: compare_math_wine.sh NATIVE_PROGRAM BUILD_DIR NATIVE_CONFORMANCE"
native=${1:?$usage}
build=${2:?$usage}
conformance=${3:?$usage}
for tool in wine wineboot wineserver i686-w64-mingw32-g++; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
"$here/build_windows.sh" "$build" math_bits >/dev/null
build=$(cd "$build" && pwd)
"$conformance" >"$build/math-colours.txt"
source "$here/wine_prefix.sh" "$build" "$build/math-colours.txt"
"$native" --library >"$build/math-ours.txt"
wine "$build/conformance/math_bits.exe" --library 2>"$build/math-wine.log" | tr -d '\r' >"$build/math-windows.txt"
wineserver -w
python3 - "$build/math-ours.txt" "$build/math-windows.txt" <<'PY'
import collections
import sys


def read(path):
    lines = {}
    for raw in open(path, encoding="utf-8"):
        name, sep, value = raw.rstrip("\n").partition(" = ")
        if not sep or name in lines:
            sys.exit(f"{path}: bad or repeated line {raw!r}")
        lines[name] = value
    return lines


ours, theirs = read(sys.argv[1]), read(sys.argv[2])
different = [n for n in ours.keys() | theirs.keys() if not n.startswith("libm.") and ours.get(n) != theirs.get(n)]
library = collections.Counter(n.split(".")[1] for n in ours if n.startswith("libm.") and ours[n] != theirs.get(n))
compared = sum(1 for n in ours if not n.startswith("libm."))
print(f"{compared - len(different)} of {compared} lines equal natively and under Wine")
print("the C libraries' own functions differ in: " +
      (", ".join(f"{name} {count} of 400" for name, count in sorted(library.items())) or "none"))
for name in sorted(different)[:20]:
    print(f"differs: {name}: {ours.get(name, '<missing>')} natively, {theirs.get(name, '<missing>')} under Wine")
sys.exit(1 if different or compared == 0 else 0)
PY
