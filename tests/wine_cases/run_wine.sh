#!/usr/bin/env bash
# Runs the effects case corpus natively (NATIVE_VIMO) and with vimo.exe and VimoEffects.dll,
# built with mingw-w64 in BUILD_DIR, under 32-bit Wine; then compares the two outputs case by
# case. Wine draws on a private Xvfb display of the native desktop's size, in a prefix of its own
# kept in BUILD_DIR (the screen captures read the display, which the null driver of the other
# Wine comparisons cannot give). EVERY keeps every Nth case (1: the whole corpus); further
# options go to the generator. Exit status 77 (skipped) where Wine, Xvfb or the cross compiler
# is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: run_wine.sh NATIVE_VIMO BUILD_DIR [EVERY [GENERATOR OPTION...]]"
native=${1:?$usage}
build=${2:?$usage}
every=${3:-1}
shift $(($# < 3 ? $# : 3))
for tool in wine wineboot wineserver Xvfb i686-w64-mingw32-g++; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
"$here/../conformance/build_windows.sh" "$build" vimo VimoEffects >/dev/null
build=$(cd "$build" && pwd)
work="$build/wine_cases"
mkdir -p "$work"

rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
export WINEPREFIX="$build/wineprefix-display" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || { echo "error: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
if [[ ! -d "$WINEPREFIX" ]]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi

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
