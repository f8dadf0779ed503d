#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A vesk-solve with a fault put in, for the benchmark's own test.

  solve_fault.py drop|none VESK_SOLVE ARGS...

drop: runs VESK_SOLVE ARGS and takes the last length out of the first group of the split it
writes (-o FILE), as a solver that loses a piece would. none: says "no split" at once.
"""
import subprocess
import sys

mode, solve, args = sys.argv[1], sys.argv[2], sys.argv[3:]
if mode == "none":
    print("vesk-solve: no split: a fault put in", file=sys.stderr)
    sys.exit(1)
p = subprocess.run([solve] + args)
if p.returncode == 0:
    out = args[args.index("-o") + 1]
    lines = open(out).read().split("\n")
    first = lines[0].split()
    if int(first[0]) > 0:
        lines[0] = " ".join([str(int(first[0]) - 1)] + first[1:-1])
    open(out, "w").write("\n".join(lines))
sys.exit(p.returncode)
