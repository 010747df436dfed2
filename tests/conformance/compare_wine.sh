#!/usr/bin/env bash
# Runs the conformance program natively (NATIVE_PROGRAM) and, built with mingw-w64 in BUILD_DIR,
# under 32-bit Wine: headless (null graphics driver), in a private prefix kept in BUILD_DIR
# between runs; then compares the two outputs line by line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=${1:?usage: compare_wine.sh NATIVE_PROGRAM BUILD_DIR}
build=${2:?usage: compare_wine.sh NATIVE_PROGRAM BUILD_DIR}
"$here/build_windows.sh" "$build" conformance >/dev/null
build=$(cd "$build" && pwd)

export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f "$WINEPREFIX/vimo-ready" ]]; then
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine' /v Version /d winxp /f >/dev/null 2>&1
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v 'MS Sans Serif' /d 'Liberation Sans' /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/vimo-ready"
fi

"$native" >"$build/conformance-ours.txt"
wine "$build/conformance/conformance.exe" 2>"$build/conformance-wine.log" | tr -d '\r' >"$build/conformance-windows.txt"
wineserver -w
python3 "$here/compare.py" "$build/conformance-ours.txt" "$build/conformance-windows.txt" \
    "$here/accepted_differences.txt"
