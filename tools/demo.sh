#!/usr/bin/env bash
# Runs vimo on the bundled samples: Vimo_AdjustRGB over a rectangle and through a mask, on a PNG
# and on a BMP of every depth, and one before/after picture per family of calls, writing pictures
# a person can open into OUT_DIR (default out/).
#
#   bash tools/demo.sh BUILD_DIR [OUT_DIR]      (BUILD_DIR holds tools/vimo/vimo)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ $# -ge 1 ]] || { echo "usage: bash tools/demo.sh BUILD_DIR [OUT_DIR]" >&2; exit 2; }
vimo=$1/tools/vimo/vimo
out=${2:-out}
[[ -x $vimo ]] || { echo "demo.sh: no $vimo (build the target vimo first)" >&2; exit 2; }

samples=$out/samples
python3 "$here/samples/make_samples.py" "$samples"
mask=$samples/mask.bmp

run() {  # prints the command, runs it, and shows what it printed
    echo "+ vimo ${*@Q}"
    "$vimo" "$@" | sed 's/^/    /'
}

for input in "$samples"/colours.png "$samples"/colours-{1,4,8,16,24,32}.bmp; do
    name=$(basename "${input%.*}")
    # Warmer inside a rectangle, the rest converted to the result's depth (printed after the call).
    run "$input" "Vimo_AdjustRGB(rect(40, 30, 160, 80), 80, 10, -60)" Vimo_BitDepth -o "$out/$name-rect.png"
    # Cooler where the mask is white, fading out toward its dark edges.
    run "$input" "Vimo_AdjustRGBWithMask(@$mask, -60, 20, 100)" -o "$out/$name-mask.png"
done
# The two forms chained, the result kept as the BMP it is.
run "$samples/colours-24.bmp" "Vimo_AdjustRGB(rect(0, 0, 120, 160), 0, -255, -255)" \
    "Vimo_AdjustRGBWithMask(@$mask, 0, 0, 255)" -o "$out/colours-24-chained.bmp"
# Sepia through a colour matrix (row = input channel, column = output channel).
run "$samples/colours.png" \
    "Vimo_AdjustRGB(nil, matrix(0.393, 0.349, 0.272, 0.769, 0.686, 0.534, 0.189, 0.168, 0.131))" \
    -o "$out/colours-sepia.png"
# An empty selection: vimo reports the plug-in's error and writes nothing.
run "$samples/colours-24.bmp" "Vimo_AdjustRGB(rect(-50, 0, 10, 10), 1, 1, 1)" -o "$out/never-written.png" ||
    echo "    (exit status $?)"
run "$samples/colours-24.bmp" "Vimo_GetErrorMessage(29)"

# One picture per family of calls, the sample before and after side by side (the README shows
# them): the after picture is laid to the right of the before one, padded out by Vimo_Trim.
mkdir -p "$out/families"
side_by_side() {  # NAME CALL...: the sample and what the calls make of it
    local name=$1
    shift
    "$vimo" "$samples/colours.png" "$@" -o "$out/families/$name-after.png"
    run "$samples/colours.png" "Vimo_Trim(rect(0, 0, 488, 160), &hFFFFFF)" \
        "Vimo_Composite(@$out/families/$name-after.png, 1.0, 248, 0)" -o "$out/families/$name.png"
    rm "$out/families/$name-after.png"
}
side_by_side colour "Vimo_AdjustHSV(rect(0, 0, 240, 140), 150, 1.0, 1.0, false)" \
    "Vimo_AdjustContrast(nil, &h808080, 1.6, 1.6, 1.6)"
side_by_side compose "Vimo_Pixelate(rect(110, 15, 120, 90), 10)" \
    "Vimo_CrawlingAnts(rect(110, 15, 120, 90), &h000000, &hFFFFFF, 4, 0)" \
    "Vimo_Threshold(rect(0, 140, 240, 20), false, true, &h808080, &hFF00FF)"
side_by_side geometry "Vimo_ShearHorizontal(240, 160, 0.35, &hFFFFFF)" \
    "Vimo_FlipRotate(false, true, 0)"
side_by_side masked "Vimo_Downsample(2)" "Vimo_AverageRGBWithMask(@$mask, &h0000FF, 1.0, 1.0, 1.0)"

echo "pictures in $out:"
ls "$out"/*.png "$out"/*.bmp "$out"/families/*.png
