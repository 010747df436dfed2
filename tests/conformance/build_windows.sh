#!/usr/bin/env bash
# Builds the 32-bit Windows side in BUILD_DIR with mingw-w64: the plug-in DLLs (checked to
# export REALPluginMain alone and to need no compiler runtime DLL) and vimo.exe (checked to need
# no compiler runtime DLL), or the targets named after it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:?usage: build_windows.sh BUILD_DIR [TARGET...]}
shift
"$here/install_cross.sh"
# Configured every time: a target added since the last run is known before it is asked for.
cmake -S "$root/cmake/windows" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
if (($#)); then
    cmake --build "$build" -j"$(nproc)" --target "$@"
    exit 0
fi
cmake --build "$build" -j"$(nproc)" --target VimoEffects TabulonControl vimo

# Compiler runtime DLLs are named lib*.dll (libgcc_s_*, libstdc++-6, libwinpthread-1).
needs_compiler_runtime() { grep -qiE '^lib' <<<"$1"; }

status=0
for dll in "$build/effects/VimoEffects.dll" "$build/grid/TabulonControl.dll"; do
    dump=$(i686-w64-mingw32-objdump -p "$dll")
    exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | awk 'NR > 1 && NF { print $NF }')
    imports=$(awk '/DLL Name:/ { print $3 }' <<<"$dump")
    echo "$(basename "$dll"): exports [$(echo $exports)], imports [$(echo $imports)]"
    if [[ "$exports" != "REALPluginMain" ]]; then
        echo "error: $(basename "$dll") must export REALPluginMain alone" >&2
        status=1
    fi
    if needs_compiler_runtime "$imports"; then
        echo "error: $(basename "$dll") needs a compiler runtime DLL" >&2
        status=1
    fi
done
imports=$(i686-w64-mingw32-objdump -p "$build/vimo/vimo.exe" | awk '/DLL Name:/ { print $3 }')
echo "vimo.exe: imports [$(echo $imports)]"
if needs_compiler_runtime "$imports"; then
    echo "error: vimo.exe needs a compiler runtime DLL" >&2
    status=1
fi
exit $status
