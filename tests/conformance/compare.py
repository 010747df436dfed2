#!/usr/bin/env python3
"""Compares the conformance program's lines from our Win32 subset with those from Windows'
own (under Wine); a difference passes only when accepted_differences.txt names it with a reason."""
import fnmatch
import sys


def read_checks(path, separator=" = "):
    """Lines "name<separator>value" in order; the case comparison reads "ID: outputs" with it."""
    checks = {}
    order = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if not line:
                continue
            name, sep, value = line.partition(separator)
            if not sep:
                sys.exit(f"{path}: not a 'name{separator}value' line: {line[:120]!r}")
            if name in checks:
                sys.exit(f"{path}: check {name} printed twice")
            checks[name] = value
            order.append(name)
    return checks, order


def read_accepted(path):
    accepted = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            pattern, sep, reason = line.partition(": ")
            if not sep or not reason.strip():
                sys.exit(f"{path}:{number}: each line is 'pattern: reason'")
            accepted.append((pattern, reason.strip()))
    return accepted


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: compare.py OURS.txt WINDOWS.txt ACCEPTED.txt")
    ours, order = read_checks(sys.argv[1])
    theirs, their_order = read_checks(sys.argv[2])
    accepted = read_accepted(sys.argv[3])
    if len(accepted) > 10:
        sys.exit(f"{sys.argv[3]}: at most ten accepted differences")
    names = order + [n for n in their_order if n not in ours]
    used = set()
    unexpected = []
    agree = 0
    accepted_count = 0
    for name in names:
        a = ours.get(name, "<missing>")
        b = theirs.get(name, "<missing>")
        if a == b:
            agree += 1
            continue
        match = next((p for p, _ in accepted if fnmatch.fnmatchcase(name, p)), None)
        if match is None:
            unexpected.append(f"{name}: ours [{a}] windows [{b}]")
        else:
            used.add(match)
            accepted_count += 1
    stale = [p for p, _ in accepted if p not in used]
    for line in unexpected:
        print("DIFFERENT", line)
    for pattern in stale:
        print("STALE accepted difference (nothing differs):", pattern)
    print(f"conformance: {len(names)} checks, {agree} agree, {accepted_count} accepted differences, "
          f"{len(unexpected)} unexpected")
    return 1 if unexpected or stale else 0


if __name__ == "__main__":
    sys.exit(main())
