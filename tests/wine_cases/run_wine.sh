#!/usr/bin/env bash
# Runs the effects case corpus natively (NATIVE_VIMO) and with vimo.exe and VimoEffects.dll,
# built with mingw-w64 in BUILD_DIR, under 32-bit Wine in the prefix the conformance test keeps
# there; then compares the two outputs case by case. EVERY keeps every Nth case (1: the whole
# corpus). Exit status 77 (skipped) where Wine or the cross compiler is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: run_wine.sh NATIVE_VIMO BUILD_DIR [EVERY [GENERATOR OPTION...]]"
native=${1:?$usage}
build=${2:?$usage}
every=${3:-1}
shift $(($# < 3 ? $# : 3))
for tool in wine wineboot wineserver i686-w64-mingw32-g++; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if ! grep -q 'tools/vimo' "$here/../../cmake/windows/CMakeLists.txt"; then
    echo "skipped: the Windows build makes no vimo.exe yet"
    exit 77
fi
"$here/../conformance/build_windows.sh" "$build" vimo VimoEffects >/dev/null
build=$(cd "$build" && pwd)
export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# A prefix the conformance test made serves as it is; a new one is headless (null graphics driver).
if [[ ! -d "$WINEPREFIX" ]]; then
    wineboot -i >/dev/null 2>&1
    printf 'REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\n"Graphics"="null"\n' >"$build/wine_cases-prefix.reg"
    wine regedit "$build/wine_cases-prefix.reg" >/dev/null 2>&1
    wineserver -w
fi

work="$build/wine_cases"
mkdir -p "$work"
python3 "$here/generate.py" --every "$every" "$@" >"$work/cases.txt"
"$native" --cases "$work/cases.txt" >"$work/native.txt"
exe=$(find "$build" -name vimo.exe -print -quit)
dll=$(find "$build" -name VimoEffects.dll -print -quit)
wine "$exe" --plugin "$(winepath -w "$dll")" --cases "$(winepath -w "$work/cases.txt")" 2>"$work/wine.log" |
    tr -d '\r' >"$work/wine.txt"
wineserver -w
python3 "$here/compare_cases.py" "$work/native.txt" "$work/wine.txt" --accepted "$here/accepted_differences.txt"
