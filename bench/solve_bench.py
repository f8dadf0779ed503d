#!/usr/bin/env python3
"""vesk-solve against MiniZinc with Gecode and CBC, side by side on the same instances.

  solve_bench.py --bin BUILD_DIR [--data DIR] [--seeds 10] [--timeout 60] [--jobs N]
                 [--solvers vesk-solve,gecode,cbc] [--families a,b] [--reuse]

Writes the instances with vesk-gen (DATA/FAMILY/SEED.inp), runs every solver on every instance
(one run per core, at most --jobs at a time), checks each split vesk-solve writes with
vesk-check ("Correct!"), and checks that every "no split" agrees with every peer that
finished. Prints one table: per family, how many each solver decided, and the median
and worst wall time (an undecided run counts as the timeout). Results are kept in
DATA/results; --reuse takes the kept ones instead of running again.
Installs minizinc and coinor-cbc with apt-get when they are missing.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MODEL = """include "bin_packing_load.mzn";
int: n; int: m;
array[1..n] of int: l;
array[1..m] of int: s;
array[1..n] of var 1..m: g;
constraint bin_packing_load(s, g, l);
solve satisfy;
"""


def read_instance(path):
    nums = [int(t) for t in open(path).read().split()]
    n, m = nums[0], nums[1]
    return nums[2:2 + n], nums[2 + n:2 + n + m]


def write_lp(path, lengths, sums):
    """Binary x_i_j: piece i in group j; each piece in one group; each group adds up to its sum."""
    n, m = len(lengths), len(sums)
    out = ["Minimize", " obj: 0 x_1_1", "Subject To"]
    for i in range(1, n + 1):
        out.append(f" p{i}: " + " + ".join(f"x_{i}_{j}" for j in range(1, m + 1)) + " = 1")
    for j in range(1, m + 1):
        out.append(f" g{j}: " + " + ".join(f"{lengths[i - 1]} x_{i}_{j}" for i in range(1, n + 1))
                   + f" = {sums[j - 1]}")
    out.append("Binary")
    out.extend(f" x_{i}_{j}" for i in range(1, n + 1) for j in range(1, m + 1))
    out.append("End")
    open(path, "w").write("\n".join(out) + "\n")


def run_timed(cmd, timeout, **kw):
    start = time.monotonic()
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, **kw)
        return p, time.monotonic() - start
    except subprocess.TimeoutExpired:
        return None, time.monotonic() - start


def run_vesk(args, inp, work):
    out = os.path.join(work, "vesk.out")
    p, t = run_timed([args.solve, "--time-limit", str(args.timeout), "-o", out, inp], args.timeout + 30)
    if p is None or p.returncode not in (0, 1):
        return {"outcome": "unknown", "time": t}
    if p.returncode == 1:
        return {"outcome": "none", "time": t, "reason": p.stderr.strip()}
    shutil.copy(inp, os.path.join(work, "vesk.inp"))
    c = subprocess.run([args.check], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    return {"outcome": "found", "time": t, "verdict": c.stdout.strip()}


def run_gecode(args, inp, work):
    lengths, sums = read_instance(inp)
    model, data = os.path.join(work, "v.mzn"), os.path.join(work, "v.dzn")
    open(model, "w").write(MODEL)
    open(data, "w").write(f"n = {len(lengths)}; m = {len(sums)};\nl = {lengths};\ns = {sums};\n")
    p, t = run_timed(["minizinc", "--solver", "gecode", "--time-limit", str(args.timeout * 1000),
                      model, data], args.timeout + 30)
    if p is None:
        return {"outcome": "unknown", "time": t}
    if "=====UNSATISFIABLE=====" in p.stdout:
        return {"outcome": "none", "time": t}
    if "----------" in p.stdout:
        return {"outcome": "found", "time": t}
    return {"outcome": "unknown", "time": t, "error": (p.stderr.strip().splitlines() or [""])[-1]}


def run_cbc(args, inp, work):
    lengths, sums = read_instance(inp)
    lp, sol = os.path.join(work, "v.lp"), os.path.join(work, "v.sol")
    write_lp(lp, lengths, sums)
    p, t = run_timed(["cbc", lp, "sec", str(args.timeout), "solve", "solu", sol], args.timeout + 30)
    if p is None or not os.path.exists(sol):
        return {"outcome": "unknown", "time": t}
    head = open(sol).readline()
    if head.startswith("Optimal"):
        return {"outcome": "found", "time": t}
    if "nfeasible" in head:
        return {"outcome": "none", "time": t}
    return {"outcome": "unknown", "time": t, "head": head.strip()}


RUNNERS = {"vesk-solve": run_vesk, "gecode": run_gecode, "cbc": run_cbc}

# The benchmark's sets: at the task's limits (N <= 99, M <= 9), and one larger.
SETS = {
    "random-1e2": ["random", "--n", "99", "--m", "9", "--max-length", "100"],
    "random-1e4": ["random", "--n", "99", "--m", "9", "--max-length", "10000"],
    "random-1e7": ["random", "--n", "99", "--m", "9", "--max-length", "10000000"],
    "equal": ["equal", "--n", "99", "--m", "9"],
    "duplicates": ["duplicates", "--n", "99", "--m", "9"],
    "greedy-killer": ["greedy-killer", "--n", "99", "--m", "9"],
    "hard": ["hard", "--n", "99", "--m", "9"],
    "unsolvable": ["unsolvable", "--n", "99", "--m", "9"],
    "large-1000x20": ["random", "--n", "1000", "--m", "20", "--max-length", "10000"],
}


def generate(args, families):
    for f in families:
        os.makedirs(os.path.join(args.data, f), exist_ok=True)
        for seed in range(1, args.seeds + 1):
            with open(os.path.join(args.data, f, f"{seed}.inp"), "wb") as out:
                subprocess.run([os.path.join(args.bin, "vesk-gen")] + SETS[f] + ["--seed", str(seed)],
                               stdout=out, check=True)


def ensure_peers(solvers):
    need = [pkg for name, prog, pkg in (("gecode", "minizinc", "minizinc"), ("cbc", "cbc", "coinor-cbc"))
            if name in solvers and shutil.which(prog) is None]
    if need:
        print("installing", " ".join(need), file=sys.stderr)
        subprocess.run(["apt-get", "install", "-y"] + need, check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def job(args, solver, family, seed):
    inp = os.path.join(args.data, family, f"{seed}.inp")
    kept = os.path.join(args.data, "results", solver, family, f"{seed}.json")
    if args.reuse and os.path.exists(kept):
        return solver, family, seed, json.load(open(kept))
    with tempfile.TemporaryDirectory() as work:
        r = RUNNERS[solver](args, inp, work)
    os.makedirs(os.path.dirname(kept), exist_ok=True)
    json.dump(r, open(kept, "w"))
    return solver, family, seed, r


def fmt(t):
    return f"{t:.3f}" if t < 10 else f"{t:.1f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="the build folder with vesk-solve, vesk-check, vesk-gen")
    ap.add_argument("--data", default=None)
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--timeout", type=int, default=60)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    ap.add_argument("--solvers", default="vesk-solve,gecode,cbc")
    ap.add_argument("--families", default="")
    ap.add_argument("--reuse", action="store_true")
    args = ap.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.solve = os.path.join(args.bin, "vesk-solve")
    args.check = os.path.join(args.bin, "vesk-check")
    args.data = os.path.abspath(args.data or os.path.join(args.bin, "bench-solve"))
    solvers = args.solvers.split(",")
    ensure_peers(solvers)
    families = args.families.split(",") if args.families else list(SETS)
    generate(args, families)
    # The slow peers first, so that the pool stays full to the end.
    tasks = [(s, f, seed) for s in reversed(solvers) for f in families for seed in range(1, args.seeds + 1)]
    res = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for solver, family, seed, r in pool.map(lambda t: job(args, *t), tasks):
            res[solver, family, seed] = r
    problems = []
    head = f"{'family':<14}" + "".join(f" | {s:>10} solved  median   worst" for s in solvers)
    if "vesk-solve" in solvers and len(solvers) > 1:
        head += " | ratio"
    print(head)
    print("-" * len(head))
    all_ratios = []
    for f in families:
        line = f"{f:<14}"
        for s in solvers:
            rs = [res[s, f, seed] for seed in range(1, args.seeds + 1)]
            decided = [r for r in rs if r["outcome"] != "unknown"]
            times = [r["time"] if r["outcome"] != "unknown" else args.timeout for r in rs]
            worst = max(times)
            worst_s = fmt(worst) if len(decided) == len(rs) else f">{args.timeout}"
            line += f" | {len(decided):>10}/{len(rs):<5} {fmt(statistics.median(times)):>7} {worst_s:>7}"
        ratios = []
        for seed in range(1, args.seeds + 1):
            v = res.get(("vesk-solve", f, seed))
            peers = [res[s, f, seed] for s in solvers if s != "vesk-solve"]
            if v is None:
                continue
            if v["outcome"] == "found" and v.get("verdict") != "Correct!":
                problems.append(f"{f} {seed}: vesk-check says {v.get('verdict')!r}")
            for s, p in zip([s for s in solvers if s != "vesk-solve"], peers):
                if v["outcome"] != "unknown" and p["outcome"] != "unknown" and v["outcome"] != p["outcome"]:
                    problems.append(f"{f} {seed}: vesk-solve says {v['outcome']}, {s} says {p['outcome']}")
                if v["outcome"] == "unknown" and p["outcome"] != "unknown":
                    problems.append(f"{f} {seed}: {s} decides it, vesk-solve does not")
            done = [p["time"] for p in peers if p["outcome"] != "unknown"]
            if v["outcome"] != "unknown" and done:
                ratios.append(v["time"] / min(done))
        all_ratios += ratios
        if "vesk-solve" in solvers and len(solvers) > 1:
            line += f" | {statistics.median(ratios):.4f}" if ratios else " |     -"
        print(line)
    if all_ratios:
        print(f"median time of vesk-solve over the best peer's, on instances both decide: "
              f"{statistics.median(all_ratios):.4f} ({len(all_ratios)} instances)")
    print("no wrong answer, no disagreement, no instance a peer decides and vesk-solve does not"
          if not problems else "PROBLEMS:\n  " + "\n  ".join(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
