"""pandas.read_csv on the same file, as tabulon_bench loads it: the best of three runs in
seconds, and the bytes the DataFrame holds per row (memory_usage with deep=True)."""
import sys
import time

import pandas

def main(path):
    best = None
    frame = None
    for _ in range(3):
        frame = None
        start = time.perf_counter()
        frame = pandas.read_csv(path)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    held = int(frame.memory_usage(deep=True).sum())
    print(f"pandas.read_csv {pandas.__version__}: {best * 1000:.0f} ms, {held / len(frame):.1f} bytes per row, "
          f"{len(frame)} rows x {len(frame.columns)} columns")

if __name__ == "__main__":
    main(sys.argv[1])
