#!/usr/bin/env bash
# The comparison itself, natively: a share of the corpus run twice gives equal outputs, and the
# same share with one parameter changed by one is reported as that case, and only it, differing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
vimo=${1:?usage: check_native.sh VIMO WORK_DIR}
work=${2:?usage: check_native.sh VIMO WORK_DIR}
mkdir -p "$work"
python3 "$here/generate.py" --every 7 --no-wide >"$work/cases.txt"
# One case of our own whose copy below moves a delta by one: a changed byte in its result.
changed=99999-changed
echo "$changed pic(24, 7, 5, 4242).Vimo_AdjustRGB(nil, 20, 0, -20)" >>"$work/cases.txt"
"$vimo" --cases "$work/cases.txt" >"$work/first.txt"
"$vimo" --cases "$work/cases.txt" >"$work/second.txt"
python3 "$here/compare_cases.py" "$work/first.txt" "$work/second.txt" --names first,second

sed "s/^$changed \(.*\)(nil, 20, /$changed \1(nil, 21, /" "$work/cases.txt" >"$work/changed.txt"
"$vimo" --cases "$work/changed.txt" >"$work/changed-out.txt"
if report=$(python3 "$here/compare_cases.py" "$work/first.txt" "$work/changed-out.txt" --names first,changed); then
    echo "error: a changed delta in $changed went unnoticed" >&2
    exit 1
fi
echo "$report"
differing=$(grep -c '^DIFFERENT ' <<<"$report")
if [[ "$differing" != 1 ]] || ! grep -q "^DIFFERENT $changed\$" <<<"$report"; then
    echo "error: expected $changed alone to differ" >&2
    exit 1
fi
