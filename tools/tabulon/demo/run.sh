#!/usr/bin/env bash
# The tabulon demo: the sample of every kind of cell, the gallery of VimoEffects results in a
# grid, and a CSV file drawn by the viewer, each as a PNG in OUT_DIR/tabulon (default out/).
#
#   bash tools/tabulon/demo/run.sh BUILD_DIR [OUT_DIR]      (BUILD_DIR holds tools/tabulon/tabulon)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ $# -ge 1 ]] || { echo "usage: bash tools/tabulon/demo/run.sh BUILD_DIR [OUT_DIR]" >&2; exit 2; }
tabulon=$(cd "$1" && pwd)/tools/tabulon/tabulon
out=${2:-out}/tabulon
[[ -x $tabulon ]] || { echo "run.sh: no $tabulon (build the target tabulon first)" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

python3 "$here/make_photo.py" "$out/photo.png"
# The scripts save their pictures (and read photo.png) in the folder they run in.
(cd "$out" && "$tabulon" --script "$here/sample.bas" && "$tabulon" --script "$here/gallery.bas")
"$tabulon" "$here/cities.csv" --png "$out/cities.png" --size 720x240

echo "pictures in $out:"
ls "$out"/*.png
echo "the live window: $tabulon $here/cities.csv   (any CSV file; close the window to end)"
