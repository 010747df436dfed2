#!/usr/bin/env bash
# Runs the runtime's Windows build under 32-bit Wine beside the native one and compares them
# byte for byte: the native-call check (libffi here, the cdecl word shim there; each side must
# report its own path), the runtime check (picture graphics, refused locks, number text), then
# every vimo command line of CALLS_FILE in a fresh folder of samples (standard output, standard
# error, exit status and every file made). Last, vimo.exe must refuse PNG and JPEG with its
# message and name why a plug-in does not load. Exit status 77 (skipped) where Wine or the
# cross compiler is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: compare_wine.sh BUILD_DIR NATIVE_CONFORMANCE NATIVE_CALLS_CHECK NATIVE_RUNTIME_CHECK NATIVE_VIMO CALLS_FILE"
build=${1:?$usage}
conformance=${2:?$usage}
calls_check=${3:?$usage}
runtime_check=${4:?$usage}
vimo=${5:?$usage}
calls_file=${6:?$usage}
for tool in wine wineboot wineserver i686-w64-mingw32-g++; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
"$here/../conformance/build_windows.sh" "$build" vimo VimoEffects native_calls_check runtime_check >/dev/null
build=$(cd "$build" && pwd)
work="$build/wine_runtime_comparison"
rm -rf "$work"
mkdir -p "$work"
"$conformance" >"$work/conformance-native.txt"
source "$here/../conformance/wine_prefix.sh" "$build" "$work/conformance-native.txt"
status=0
fail() {
    echo "DIFFERENT $*"
    status=1
}

# Native calls and callbacks of many signatures.
"$calls_check" >"$work/calls-native.txt" || fail "native_calls_check reports mismatches natively"
wine "$build/wine_runtime/native_calls_check.exe" 2>"$work/calls-wine.log" | tr -d '\r' >"$work/calls-wine.txt" ||
    fail "native_calls_check.exe reports mismatches under Wine"
[[ "$(head -1 "$work/calls-native.txt")" == "path: libffi" ]] || fail "the native build calls through $(head -1 "$work/calls-native.txt")"
[[ "$(head -1 "$work/calls-wine.txt")" == "path: cdecl words" ]] || fail "the Windows build calls through $(head -1 "$work/calls-wine.txt")"
diff <(tail -n +2 "$work/calls-native.txt") <(tail -n +2 "$work/calls-wine.txt") || fail "native calls"
echo "native calls: $(($(wc -l <"$work/calls-native.txt") - 2)) cases"

# Picture graphics, refused locks and number text.
"$runtime_check" >"$work/runtime-native.txt"
wine "$build/wine_runtime/runtime_check.exe" 2>"$work/runtime-wine.log" | tr -d '\r' >"$work/runtime-wine.txt"
diff "$work/runtime-native.txt" "$work/runtime-wine.txt" || fail "runtime check"
echo "runtime check: $(wc -l <"$work/runtime-native.txt") lines"

# vimo's command lines. vimo.exe finds VimoEffects.dll beside itself.
exe="$build/vimo/vimo.exe"
python3 "$here/make_samples.py" "$work/samples"
run() {  # SIDE PROGRAM...: runs in the case's SIDE folder with the case's standard input
    local side=$1
    shift
    mkdir -p "$case/$side"
    cp "$work/samples/"* "$case/$side/"
    local rc=0
    (cd "$case/$side" && "$@" "${args[@]}" <"$input" >"../$side.out" 2>"../$side.err") || rc=$?
    echo "$rc" >"$case/$side.status"
}
count=0
while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    count=$((count + 1))
    case="$work/case$count"
    mkdir -p "$case"
    eval "args=($line)"
    input=/dev/null
    if [[ "${args[0]}" == stdin:* ]]; then
        input="$work/samples/${args[0]#stdin:}"
        args=("${args[@]:1}")
    fi
    run native "$vimo"
    run wine wine "$exe"
    for part in out err status; do
        cmp -s "$case/native.$part" "$case/wine.$part" || fail "case $count ($line): standard ${part/status/exit status}"
    done
    diff -r "$case/native" "$case/wine" >/dev/null || fail "case $count ($line): files"
done <"$calls_file"
echo "vimo: $count command lines"

# The Windows build reads and writes BMP alone.
for output in out.png out.jpg; do
    rc=0
    message=$(cd "$work/samples" && wine "$exe" s24.bmp -o "$output" 2>&1 >/dev/null) || rc=$?
    [[ $rc == 2 && "$message" == *"is not supported by this build of the host (it reads and writes BMP only)"* ]] ||
        fail "vimo.exe -o $output: status $rc, $message"
done
# A plug-in that cannot be loaded is named with the system's reason.
rc=0
message=$(cd "$work/samples" && wine "$exe" --plugin absent.dll s24.bmp -o out.bmp 2>&1 >/dev/null) || rc=$?
[[ $rc == 2 && "$message" == "vimo: cannot load absent.dll: "*"(Windows error 126)"* ]] ||
    fail "vimo.exe --plugin absent.dll: status $rc, $message"
wineserver -w
exit $status
