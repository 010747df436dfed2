#!/usr/bin/env bash
# Loading a 1 000 000-row, 10-column CSV file in one run: tabulon's viewer (the table and the
# grid, then scrolling it by line and by page) beside pandas.read_csv (Debian's python3-pandas,
# installed here when missing, run by the system's /usr/bin/python3 it belongs to).
#
#   bash bench/tabulon_load.sh [BUILD_DIR] [ROWS]      (BUILD_DIR holds bench/tools/tabulon_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rows=${2:-1000000}
bench=$build/bench/tools/tabulon_bench
[[ -x $bench ]] || { echo "tabulon_load.sh: no $bench (build the target tabulon_bench first)" >&2; exit 2; }
if ! dpkg-query -W -f='${Status}' python3-pandas 2>/dev/null | grep -q 'install ok installed'; then
    echo "installing: python3-pandas"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends python3-pandas
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/tools/make_csv.py "$work/rows.csv" "$rows"
echo "file: $rows rows x 10 columns, $(stat -c %s "$work/rows.csv") bytes"
TABULON_BENCH_CSV=$work/rows.csv "$bench" --benchmark_counters_tabular=true
/usr/bin/python3 bench/tools/pandas_load.py "$work/rows.csv"
