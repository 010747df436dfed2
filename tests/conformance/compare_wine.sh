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

export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
"$native" >"$build/conformance-ours.txt"

# The prefix is a Windows XP with the classic colour scheme, which is ours: the colours come
# from our own output, so a prefix made for other colours is made again.
names=(Scrollbar Background ActiveTitle InactiveTitle Menu Window WindowFrame MenuText WindowText TitleText
       ActiveBorder InactiveBorder AppWorkSpace Hilight HilightText ButtonFace ButtonShadow GrayText ButtonText
       InactiveTitleText ButtonHilight ButtonDkShadow ButtonLight InfoText InfoWindow ButtonAlternateFace
       HotTrackingColor GradientActiveTitle GradientInactiveTitle MenuHilight MenuBar)
colours=$(grep '^syscolour\.' "$build/conformance-ours.txt")
if [[ ! -f "$WINEPREFIX/vimo-ready" || "$(cat "$WINEPREFIX/vimo-ready")" != "$colours" ]]; then
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    {
        echo 'REGEDIT4'
        echo '[HKEY_CURRENT_USER\Software\Wine\Drivers]'
        echo '"Graphics"="null"'
        echo '[HKEY_CURRENT_USER\Software\Wine]'
        echo '"Version"="winxp"'
        echo '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]'
        echo '"MS Sans Serif"="Liberation Sans"'
        echo '[HKEY_CURRENT_USER\Control Panel\Colors]'
        while read -r name _ hex; do
            index=${name#syscolour.}
            echo "\"${names[$index]}\"=\"$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2}))\""
        done <<<"$colours"
    } >"$build/conformance-prefix.reg"
    wine regedit "$build/conformance-prefix.reg" >/dev/null 2>&1
    wineserver -w
    echo "$colours" >"$WINEPREFIX/vimo-ready"
fi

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
