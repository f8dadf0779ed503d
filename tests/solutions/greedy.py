# SPDX-License-Identifier: MIT
# A contestant's greedy solution, wrong: the longest piece first, each into
# the group that still needs the most. Reads vesk.inp, writes vesk.out.
with open("vesk.inp") as f:
    data = f.read().split()
n, m = int(data[0]), int(data[1])
lengths = sorted(map(int, data[2 : 2 + n]), reverse=True)
need = list(map(int, data[2 + n : 2 + n + m]))
groups = [[] for _ in range(m)]
for l in lengths:
    g = need.index(max(need))
    groups[g].append(l)
    need[g] -= l
with open("vesk.out", "w") as f:
    for g in groups:
        f.write(" ".join(map(str, [len(g)] + g)) + "\n")
