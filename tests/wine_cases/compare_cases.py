#!/usr/bin/env python3
"""Compares two outputs of `vimo --cases` (one line "ID: outputs" per case) case by case:
prints every case whose outputs differ, or that one side lacks, with both lines, and the
figures; a difference passes only when the accepted file names its case pattern with a reason.
Exit status 0 when every case is equal or accepted."""
import argparse
import fnmatch
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "conformance"))
from compare import read_accepted, read_checks  # noqa: E402  (the conformance test's readers)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--accepted", help="file of 'case pattern: reason' lines")
    parser.add_argument("--names", default="native,wine", help="what the two outputs are, for the report")
    args = parser.parse_args()
    first_name, second_name = args.names.split(",")
    first, order = read_checks(args.first, ": ")
    second, second_order = read_checks(args.second, ": ")
    accepted = read_accepted(args.accepted) if args.accepted else []
    order += [case for case in second_order if case not in first]
    equal = accepted_count = 0
    failures = 0
    for case in order:
        a, b = first.get(case), second.get(case)
        if a == b:
            equal += 1
            continue
        reason = next((r for p, r in accepted if fnmatch.fnmatchcase(case, p)), None)
        print(f"{'accepted' if reason else 'DIFFERENT'} {case}" + (f" ({reason})" if reason else ""))
        print(f"  {first_name}: {a if a is not None else '(missing)'}")
        print(f"  {second_name}: {b if b is not None else '(missing)'}")
        if reason:
            accepted_count += 1
        else:
            failures += 1
    print(f"cases run {len(order)}, equal {equal}, accepted {accepted_count}, different {failures}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
