#!/usr/bin/env python3
"""Instructions per call of named functions, from a callgrind output file.

Usage: callgrind_calls.py CALLGRIND_OUT NAME...

For every function whose name contains NAME it sums the calls made to it and the
inclusive instruction count (Ir) of those calls, and prints the count per call. The
instruction count does not depend on how busy the machine is, unlike a timing.
"""
import re
import sys


def main():
    path, names = sys.argv[1], sys.argv[2:]
    fn_names = {}          # compressed id -> name
    calls = {n: 0 for n in names}
    cost = {n: 0 for n in names}
    target = None          # the NAME the current calls= line belongs to
    pending = False        # the next cost line is the inclusive cost of a call
    events = None
    with open(path) as f:
        for line in f:
            if line.startswith("events:"):
                events = line.split()[1:]
                continue
            m = re.match(r"^c?fn=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
            if m:
                if m.group(2) is not None:
                    fn_names[m.group(1)] = m.group(2)
                if line.startswith("cfn="):
                    name = fn_names.get(m.group(1), "")
                    target = next((n for n in names if n in name), None)
                continue
            if line.startswith("calls=") and target is not None:
                calls[target] += int(line.split("=")[1].split()[0])
                pending = True
                continue
            if pending:
                parts = line.split()
                ir_index = events.index("Ir") + 1 if events else 1
                cost[target] += int(parts[ir_index])
                pending = False
    for n in names:
        per = cost[n] / calls[n] if calls[n] else 0
        print(f"{n}: {calls[n]} calls, {per:,.0f} instructions per call")


if __name__ == "__main__":
    main()
