#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""vesk-solve's time on small instances against the start of an empty program and clingo.

  solve_start.py --bin BUILD_DIR --empty EMPTY_PROGRAM [--data DIR] [--runs 200]
                 [--sets triplets-27,greedy-killer,random-1e2,hard] [--no-clingo]

Takes the instances that solve_bench.py wrote (DATA/SET/SEED.inp; run it first with
--solvers vesk-solve to write them) and runs, per instance, vesk-solve, EMPTY_PROGRAM (a
statically linked program that does nothing: bench/empty.c, target vesk-bench-empty) and clingo
(the model of solve_bench.py) in turn, --runs times each, interleaved so that load changes all
three alike (clingo takes seconds on some `equal` instances: leave such sets out, or pass
--no-clingo). Prints per set the median over its instances of each one's median processor time
(user + system of the child, from wait4), in milliseconds, with the lowest 10th and the highest
90th percentile of the runs, the median wall time and minor page faults, and the ratios of the
processor times to the empty program's and to clingo's.
"""
import argparse
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from solve_bench import ASP, read_instance  # noqa: E402


def run(cmd):
    start = time.monotonic()
    pid = os.posix_spawn(cmd[0], cmd, os.environ, file_actions=[
        (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, ru = os.wait4(pid, 0)
    wall = time.monotonic() - start
    return ru.ru_utime + ru.ru_stime, wall, ru.ru_minflt


def quantile(v, q):
    v = sorted(v)
    return v[min(len(v) - 1, int(q * len(v)))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--empty", required=True)
    ap.add_argument("--data", default=None)
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--sets", default="triplets-27,greedy-killer,random-1e2,hard")
    ap.add_argument("--no-clingo", action="store_true")
    args = ap.parse_args()
    data = args.data or os.path.join(args.bin, "bench-solve-data")
    clingo = None if args.no_clingo else "/usr/bin/clingo"
    work = tempfile.mkdtemp()
    model = os.path.join(work, "v.lp")
    open(model, "w").write(ASP)
    names = ["vesk-solve", "empty"] + ([] if clingo is None else ["clingo"])
    print(f"{'set':16} | " + " | ".join(f"{n} cpu ms (p10-p90) wall faults" for n in names)
          + " | cpu ratio to empty, to clingo")
    for s in args.sets.split(","):
        folder = os.path.join(data, s)
        per = {n: [] for n in names}
        for f in sorted(os.listdir(folder)):
            if not f.endswith(".inp"):
                continue
            inp = os.path.join(folder, f)
            cmds = {"vesk-solve": [os.path.join(args.bin, "vesk-solve"), inp], "empty": [args.empty]}
            if clingo is not None:
                lengths, sums = read_instance(inp)
                facts = os.path.join(work, "f.lp")
                open(facts, "w").write("".join(f"piece({i},{v}).\n" for i, v in enumerate(lengths, 1))
                                       + "".join(f"group({j},{v}).\n" for j, v in enumerate(sums, 1)))
                cmds["clingo"] = [clingo, model, facts]
            runs = {n: [] for n in names}
            for _ in range(args.runs):
                for n in names:
                    runs[n].append(run(cmds[n]))
            for n in names:
                cpu = [r[0] for r in runs[n]]
                wall = [r[1] for r in runs[n]]
                per[n].append((statistics.median(cpu), quantile(cpu, 0.1), quantile(cpu, 0.9),
                               statistics.median(wall), statistics.median(r[2] for r in runs[n])))
        cells = []
        med = {}
        for n in names:
            v = per[n]
            med[n] = statistics.median(x[0] for x in v)
            cells.append(f"{1000 * med[n]:.3f} ({1000 * min(x[1] for x in v):.3f}-"
                         f"{1000 * max(x[2] for x in v):.3f}) {1000 * statistics.median(x[3] for x in v):.3f} "
                         f"{statistics.median(x[4] for x in v):.0f}")
        ratio = f"{med['vesk-solve'] / med['empty']:.2f}"
        if clingo is not None:
            ratio += f", {med['vesk-solve'] / med['clingo']:.3f}"
        print(f"{s:16} | " + " | ".join(cells) + " | " + ratio, flush=True)


if __name__ == "__main__":
    main()
