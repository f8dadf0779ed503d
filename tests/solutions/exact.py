# SPDX-License-Identifier: MIT
# A contestant's exact search, right but exponential: each piece in the
# order given tried in each group that still has room for it, backtracking.
# Reads vesk.inp, writes vesk.out. With the argument "set" it keeps the
# lengths in a set, so that a repeated length is used once (wrong).
import sys

sys.setrecursionlimit(10000)
with open("vesk.inp") as f:
    data = f.read().split()
n, m = int(data[0]), int(data[1])
lengths = list(map(int, data[2 : 2 + n]))
if sys.argv[1:] == ["set"]:
    lengths = sorted(set(lengths))
room = list(map(int, data[2 + n : 2 + n + m]))
where = [0] * len(lengths)


def place(i):
    if i == len(lengths):
        return all(r == 0 for r in room)
    for g in range(m):
        if room[g] >= lengths[i]:
            room[g] -= lengths[i]
            where[i] = g
            if place(i + 1):
                return True
            room[g] += lengths[i]
    return False


if place(0):
    with open("vesk.out", "w") as f:
        for g in range(m):
            mine = [l for l, w in zip(lengths, where) if w == g]
            f.write(" ".join(map(str, [len(mine)] + mine)) + "\n")
