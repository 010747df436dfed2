#!/usr/bin/env bash
# Runs the effects case corpus natively (NATIVE_VIMO) and with vimo.exe and VimoEffects.dll,
# built with mingw-w64 in BUILD_DIR, under 32-bit Wine in the prefix the Wine comparisons share
# there (its colours from the native CONFORMANCE program); then compares the two outputs case
# by case. EVERY keeps every Nth case (1: the whole corpus); further options go to the
# generator. Exit status 77 (skipped) where Wine or the cross compiler is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: run_wine.sh NATIVE_VIMO CONFORMANCE BUILD_DIR [EVERY [GENERATOR OPTION...]]"
native=${1:?$usage}
conformance=${2:?$usage}
build=${3:?$usage}
every=${4:-1}
shift $(($# < 4 ? $# : 4))
for tool in wine wineboot wineserver i686-w64-mingw32-g++; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
"$here/../conformance/build_windows.sh" "$build" vimo VimoEffects >/dev/null
build=$(cd "$build" && pwd)
work="$build/wine_cases"
mkdir -p "$work"
"$conformance" >"$work/conformance-ours.txt"
source "$here/../conformance/wine_prefix.sh" "$build" "$work/conformance-ours.txt"

# Wine's drive Z: is the root of the file system; winepath would start Wine once more per path.
WindowsPath() { local path; path=$(realpath "$1"); echo "Z:${path//\//\\}"; }

python3 "$here/generate.py" --every "$every" "$@" >"$work/cases.txt"
"$native" --cases "$work/cases.txt" >"$work/native.txt"
exe=$(find "$build" -name vimo.exe -print -quit)
dll=$(find "$build" -name VimoEffects.dll -print -quit)
wine "$exe" --plugin "$(WindowsPath "$dll")" --cases "$(WindowsPath "$work/cases.txt")" 2>"$work/wine.log" |
    tr -d '\r' >"$work/wine.txt"
wineserver -w
python3 "$here/compare_cases.py" "$work/native.txt" "$work/wine.txt" --accepted "$here/accepted_differences.txt"
