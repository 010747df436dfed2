# What the peer scripts' Python shares: timing OpenCV calls, and reading back the rounds that
# peer_setup.sh's peer_rounds left in the scratch folder.
import json, os, statistics, time


def time_calls(calls, repeats):
    """Each call once to warm up, then the median of `repeats` timed calls; prints "name seconds"
    lines, spaces in a name written as underscores."""
    for name, call in calls.items():
        call()
        times = []
        for _ in range(repeats):
            start = time.perf_counter()
            out = call()
            times.append(time.perf_counter() - start)
            del out
        print(name.replace(" ", "_"), statistics.median(times))


def our_benchmarks(work, rounds):
    """Every benchmark entry of every round's JSON, round by round."""
    for r in range(1, rounds + 1):
        yield from json.load(open(f"{work}/ours-{r}.json"))["benchmarks"]


def peer_rates(work, rounds, megapixels):
    """Each OpenCV call's MP/s in every round, by name (underscores read back as spaces)."""
    peer = {}
    for r in range(1, rounds + 1):
        for line in open(f"{work}/peer-{r}.txt"):
            name, seconds = line.split()
            peer.setdefault(name.replace("_", " "), []).append(megapixels / float(seconds))
    return peer


def summary_row(operation, bits, ours, peer, peer_call):
    """Appends one row (operation, bits, ours and the peer in MP/s, the peer's call) to the file
    that peers_all.sh names in PEERS_SUMMARY, when it names one."""
    path = os.environ.get("PEERS_SUMMARY")
    if path:
        with open(path, "a") as out:
            out.write(f"{operation}\t{bits}\t{ours:.1f}\t{peer:.1f}\t{peer_call}\n")
