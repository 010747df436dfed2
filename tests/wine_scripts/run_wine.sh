#!/usr/bin/env bash
# Runs tabulon's scripts natively (NATIVE_TABULON) and with tabulon.exe and TabulonControl.dll,
# built with mingw-w64 in BUILD_DIR, under 32-bit Wine in the comparisons' prefix, and compares
# them (compare_scripts.py): the project's own scripts and COUNT scripts generated from SEED.
# NATIVE_CONFORMANCE is the native conformance program, whose colours the prefix takes.
# Exit status 77 (skipped) where Wine or the cross compiler is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
usage="usage: run_wine.sh NATIVE_TABULON NATIVE_CONFORMANCE BUILD_DIR [COUNT [SEED]]"
native=${1:?$usage}
conformance=${2:?$usage}
build=${3:?$usage}
count=${4:-400}
seed=${5:-1}
for tool in wine wineboot wineserver i686-w64-mingw32-g++; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
"$root/tests/conformance/build_windows.sh" "$build" tabulon >/dev/null
build=$(cd "$build" && pwd)
work="$build/wine_scripts"
rm -rf "$work"
mkdir -p "$work/generated"
"$conformance" >"$work/colours.txt"
source "$root/tests/conformance/wine_prefix.sh" "$build" "$work/colours.txt"

python3 "$here/generate.py" "$seed" "$count" "$work/generated"
shopt -s nullglob
scripts=("$root"/tests/tools/tabulon/*.bas "$root"/tools/tabulon/demo/*.bas "$work"/generated/*.bas)
status=0
python3 "$here/compare_scripts.py" --native "$native" --windows "$build/tabulon/tabulon.exe" --work "$work" \
    --colours "$work/colours.txt" --accepted "$here/accepted_differences.txt" --open "$here/open_differences.txt" --jobs "$(nproc)" "${scripts[@]}" || status=$?
wineserver -w
exit $status
