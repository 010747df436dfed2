#!/usr/bin/env bash
# Runs the conformance program natively (NATIVE_PROGRAM) and, built with mingw-w64 in BUILD_DIR,
# under 32-bit Wine: headless (null graphics driver), in a private prefix kept in BUILD_DIR
# between runs; the registration lister likewise on each plug-in (the native library, the DLL
# of the same name); then compares the two outputs line by line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: compare_wine.sh NATIVE_PROGRAM BUILD_DIR NATIVE_LISTER NATIVE_PLUGIN..."
native=${1:?$usage}
build=${2:?$usage}
lister=${3:?$usage}
shift 3
"$here/build_windows.sh" "$build" conformance registration VimoEffects TabulonControl >/dev/null
build=$(cd "$build" && pwd)

"$native" >"$build/conformance-ours.txt"
source "$here/wine_prefix.sh" "$build" "$build/conformance-ours.txt"

wine "$build/conformance/conformance.exe" 2>"$build/conformance-wine.log" | tr -d '\r' >"$build/conformance-windows.txt"
for plugin in "$@"; do
    name=$(basename "$plugin" .so)
    name=${name#lib}
    "$lister" "$name" "$plugin" >>"$build/conformance-ours.txt"
    dll=$(find "$build" -name "$name.dll" -print -quit)
    wine "$build/conformance/registration.exe" "$name" "$dll" 2>>"$build/conformance-wine.log" | tr -d '\r' \
        >>"$build/conformance-windows.txt"
done
wineserver -w
python3 "$here/compare.py" "$build/conformance-ours.txt" "$build/conformance-windows.txt" \
    "$here/accepted_differences.txt"
