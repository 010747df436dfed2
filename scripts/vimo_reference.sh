#!/usr/bin/env bash
# Writes `vimo --help all` into README.md between its two reference markers, so that the README's
# reference is the text vimo itself prints. Usage: bash scripts/vimo_reference.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
vimo=${1:-build}/tools/vimo/vimo
[[ -x $vimo ]] || { echo "vimo_reference.sh: no $vimo (build the target vimo first)" >&2; exit 2; }
reference=$(mktemp)
trap 'rm -f "$reference"' EXIT
"$vimo" --help all >"$reference"
python3 - "$reference" <<'PY'
import sys
begin, end = "<!-- vimo --help all -->\n", "<!-- end of vimo --help all -->\n"
readme = open("README.md").read()
start, stop = readme.index(begin) + len(begin), readme.index(end)
open("README.md", "w").write(readme[:start] + open(sys.argv[1]).read() + readme[stop:])
PY
