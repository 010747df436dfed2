# Sourced: the private 32-bit Wine prefix of the Windows build in BUILD_DIR, headless (null
# graphics driver), made (again) when missing or made with other settings, and the environment
# that runs programs in it.   source wine_prefix.sh BUILD_DIR NATIVE_CONFORMANCE_OUTPUT
# The prefix is a Windows XP with the classic colour scheme, which is ours: the colours are the
# "syscolour.N = RRGGBB" lines of the native conformance program's output.
wine_prefix_build=$(cd "${1:?usage: source wine_prefix.sh BUILD_DIR NATIVE_CONFORMANCE_OUTPUT}" && pwd)
wine_prefix_colours=$(grep '^syscolour\.' "${2:?usage: source wine_prefix.sh BUILD_DIR NATIVE_CONFORMANCE_OUTPUT}")
export WINEPREFIX="$wine_prefix_build/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine's own theme ("Light") is turned off: the comparisons are made in the look without visual
# styles, which both sides can have. Scroll bars are Windows XP's 16 pixels (Wine's own are 17).
# The faces Windows names are drawn with the ones the platform here takes for them.
wine_prefix_names=(Scrollbar Background ActiveTitle InactiveTitle Menu Window WindowFrame MenuText WindowText
    TitleText ActiveBorder InactiveBorder AppWorkSpace Hilight HilightText ButtonFace ButtonShadow GrayText
    ButtonText InactiveTitleText ButtonHilight ButtonDkShadow ButtonLight InfoText InfoWindow
    ButtonAlternateFace HotTrackingColor GradientActiveTitle GradientInactiveTitle MenuHilight MenuBar)
wine_prefix_settings=$(
    echo 'REGEDIT4'
    echo '[HKEY_CURRENT_USER\Software\Wine\Drivers]'
    echo '"Graphics"="null"'
    echo '[HKEY_CURRENT_USER\Software\Wine]'
    echo '"Version"="winxp"'
    echo '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]'
    echo '"ThemeActive"="0"'
    echo '[HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics]'
    echo '"ScrollWidth"="-240"'
    echo '"ScrollHeight"="-240"'
    echo '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]'
    echo '"MS Sans Serif"="Liberation Sans"'
    echo '"Courier New"="Liberation Mono"'
    echo '[HKEY_CURRENT_USER\Control Panel\Colors]'
    while read -r name _ hex; do
        index=${name#syscolour.}
        echo "\"${wine_prefix_names[$index]}\"=\"$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2}))\""
    done <<<"$wine_prefix_colours"
)
# Made again whenever these settings are not the ones it was made with.
if [[ ! -f "$WINEPREFIX/vimo-ready" || "$(cat "$WINEPREFIX/vimo-ready")" != "$wine_prefix_settings" ]]; then
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    echo "$wine_prefix_settings" >"$wine_prefix_build/conformance-prefix.reg"
    wine regedit "$wine_prefix_build/conformance-prefix.reg" >/dev/null 2>&1
    wineserver -w
    echo "$wine_prefix_settings" >"$WINEPREFIX/vimo-ready"
fi
