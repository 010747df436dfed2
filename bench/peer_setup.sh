# What every peer script starts with, sourced as `source peer_setup.sh TARGET ROUNDS BUILD_DIR`:
# sets here, build (default build/ beside bench/), bench (the benchmark binary TARGET), rounds
# (PEERS_ROUNDS, default ROUNDS), py and work (a scratch folder removed on exit), and installs
# python3-opencv when it is missing. Python run by $py finds bench/support/peer_runs.py; peer_rounds
# runs the rounds.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${3:-$here/../build}" && pwd)
bench=$build/bench/$1
rounds=${PEERS_ROUNDS:-$2}
py=/usr/bin/python3  # Debian's, which python3-opencv installs into (not a python3 found earlier on PATH)
[[ -x $bench ]] || { echo "$(basename "$0"): no $bench (build the target $1 first)" >&2; exit 2; }

if ! $py -c 'import cv2, numpy' 2>/dev/null; then
    echo "$(basename "$0"): installing python3-opencv" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends python3 python3-opencv python3-numpy >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PYTHONPATH=$here/support${PYTHONPATH:+:$PYTHONPATH}

# `peer_rounds SCRIPT BENCHMARK_FLAG...`: each round, the benchmark with the flags given (its JSON in
# $work/ours-ROUND.json), then $work/SCRIPT (its lines in $work/peer-ROUND.txt).
peer_rounds() {
    local script=$1 round
    shift
    for ((round = 1; round <= rounds; round++)); do
        echo "$(basename "$0"): round $round of $rounds" >&2
        "$bench" "$@" --benchmark_format=json --benchmark_out_format=json \
            --benchmark_out="$work/ours-$round.json" >/dev/null
        $py "$work/$script" >"$work/peer-$round.txt"
    done
}
