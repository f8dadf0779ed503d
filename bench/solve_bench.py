#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""vesk-solve against MiniZinc with Gecode, CBC and clingo, side by side on the same instances.

  solve_bench.py --bin BUILD_DIR [--data DIR] [--seeds K] [--peer-seeds K] [--timeout 60]
                 [--jobs N] [--solvers vesk-solve,gecode,cbc,clingo] [--families a,b] [--reuse]
                 [--solve COMMAND] [--smoke]

Writes the instances (DATA/SET/SEED.inp): vesk-gen's families, and sets made here from
published constructions (Falkenauer's triplets, Korf's perfect multiway partitioning, and
proofs by residues and by subset sums). Runs every solver on every instance
(one run per core, at most --jobs at a time), checks each split vesk-solve writes with
vesk-check ("Correct!"), and checks that every "no split" agrees with every peer that
finished; a peer's "no split" where vesk-check accepts vesk-solve's split is listed as the
peer's wrong answer. Prints one table: per set, how many each solver decided, and the median
and worst wall time (an undecided run counts as the timeout). Results are kept in
DATA/results; --reuse takes the kept ones instead of running again.
Where a set's answer is known (planted, or none by construction), a "no split" on a planted
instance is a problem too, and so is a run that ends in neither a split, a "no split" nor
"unknown" (status 0, 1 or 2). The status is 1 when there is any problem.
Installs minizinc, coinor-cbc and gringo (clingo) with apt-get when they are missing.

--smoke is the quick check that CI runs: vesk-solve only, the first 2 seeds of each set, 1 s
each. --solve runs COMMAND (split into words) in place of BUILD_DIR/vesk-solve.
"""
import argparse
import concurrent.futures
import json
import os
import random
import shlex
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
    p, t = run_timed(args.solve + ["--time-limit", str(args.timeout), "-o", out, inp], args.timeout + 30)
    if p is not None and p.returncode not in (0, 1, 2):
        return {"outcome": "unknown", "time": t,
                "error": f"status {p.returncode}: {p.stderr.strip()[:200]}"}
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


# Each piece in exactly one group; each group's lengths add up to its sum.
ASP = """1 { in(I,J) : group(J,_) } 1 :- piece(I,_).
:- group(J,S), #sum { L,I : in(I,J), piece(I,L) } != S.
#show in/2.
"""


def run_clingo(args, inp, work):
    lengths, sums = read_instance(inp)
    model, facts = os.path.join(work, "v.lp"), os.path.join(work, "f.lp")
    open(model, "w").write(ASP)
    open(facts, "w").write("".join(f"piece({i},{v}).\n" for i, v in enumerate(lengths, 1))
                           + "".join(f"group({j},{v}).\n" for j, v in enumerate(sums, 1)))
    p, t = run_timed(["clingo", f"--time-limit={args.timeout}", model, facts], args.timeout + 30)
    if p is None:
        return {"outcome": "unknown", "time": t}
    lines = p.stdout.splitlines()
    if "UNSATISFIABLE" in lines:
        return {"outcome": "none", "time": t}
    if "SATISFIABLE" in lines:
        return {"outcome": "found", "time": t}
    return {"outcome": "unknown", "time": t, "error": (p.stderr.strip().splitlines() or [""])[-1]}


RUNNERS = {"vesk-solve": run_vesk, "gecode": run_gecode, "cbc": run_cbc, "clingo": run_clingo}

def triplets(n, rng):
    """Falkenauer's triplets: bins of 1000, each filled by exactly three items of 250 to 499."""
    items = []
    for _ in range(n // 3):
        a = rng.randint(380, 490)
        b = rng.randint(250, (1000 - a) // 2)
        items += [a, b, 1000 - a - b]
    rng.shuffle(items)
    return items, [1000] * (n // 3)


def partition(seed, rng):
    """Korf's perfect multiway partitioning: random lengths of up to 31 bits (fewer where the
    total would pass 4294967295) into M equal sums; some have a perfect partition, some not."""
    n = [20, 32, 48, 64, 80, 99][seed % 6]
    m = [2, 3, 4, 5, 7, 9][(seed // 6) % 6]
    bits = min(31, (4294967295 // n).bit_length() - 1)
    lengths = [rng.randint(1 << (bits - 1), (1 << bits) - 1) for _ in range(n)]
    lengths[0] -= sum(lengths) % m
    return lengths, [sum(lengths) // m] * m


def near_equal(rng):
    """1000 near-equal lengths (about 2 10^5 to 2 10^6, 2% apart), one sum between what k and
    k + 1 of them can make: no set of pieces makes it, and the counts of pieces fit."""
    lo = rng.choice([200000, 500000, 1000000, 2000000])
    w, k, m = lo // 50, rng.randint(20, 40), rng.randint(5, 20)
    lengths = [rng.randint(lo, lo + w) for _ in range(1000)]
    gap = (k * (lo + w) + (k + 1) * lo) // 2
    rest = sum(lengths) - gap
    sums = [rest // (m - 1)] * (m - 1)
    sums[0] += rest % (m - 1)
    return lengths, sums + [gap]


def subset_sums(lengths, top):
    bits = 1
    for v in lengths:
        bits |= (bits << v) & ((1 << (top + 1)) - 1)
    return bits


def even_lengths(rng):
    """45 even lengths in two groups, the smaller sum out of reach of every set of pieces."""
    lengths = [2 * rng.randint(100000, 300000) for _ in range(45)]
    reach = subset_sums(lengths, 700000)
    small = next(v for v in range(600000, 700000, 2) if not reach >> v & 1)
    return lengths, [sum(lengths) - small, small]


def residues(rng):
    """k lengths of residue 1 modulo d, the rest multiples of d; each sum can take its residue
    from those k alone, but together they need more: no split, and every sum reachable alone."""
    while True:
        d, k, m, n = rng.randint(5, 13), rng.randint(3, 4), rng.randint(6, 9), rng.randint(60, 99)
        need = [rng.randint(0, k) for _ in range(m)]
        if sum(need) > k and sum(need) % d == k % d:
            break
    lengths = [d * rng.randint(1, 10 ** 6) + 1 for _ in range(k)]
    lengths += [d * rng.randint(1, 10 ** 6) for _ in range(n - k)]
    sums = [d * rng.randint(k, 10 ** 6) + r for r in need]
    sums[0] += sum(lengths) - sum(sums)  # a multiple of d, so the residues stay
    return lengths, sums


# The benchmark's sets, with their seeds: vesk-gen's families at the task's limits (N <= 99,
# M <= 9), larger ones, and sets made from published constructions.
SETS = {
    "random-1e2": (["random", "--n", "99", "--m", "9", "--max-length", "100"], 10),
    "random-1e4": (["random", "--n", "99", "--m", "9", "--max-length", "10000"], 10),
    "random-1e7": (["random", "--n", "99", "--m", "9", "--max-length", "10000000"], 100),
    "max": (["max"], 200),
    "equal": (["equal", "--n", "99", "--m", "9"], 10),
    "duplicates": (["duplicates", "--n", "99", "--m", "9"], 10),
    "greedy-killer": (["greedy-killer", "--n", "99", "--m", "9"], 10),
    "hard": (["hard", "--n", "99", "--m", "9"], 10),
    "unsolvable": (["unsolvable", "--n", "99", "--m", "9"], 10),
    "large-1000x20": (["random", "--n", "1000", "--m", "20", "--max-length", "10000"], 10),
    "large-10000x1000": (["random", "--n", "10000", "--m", "1000", "--max-length", "429496"], 10),
    "triplets-27": (lambda seed, rng: triplets(27, rng), 8),
    "triplets-60": (lambda seed, rng: triplets(60, rng), 8),
    "triplets-120": (lambda seed, rng: triplets(120, rng), 8),
    "triplets-249": (lambda seed, rng: triplets(249, rng), 8),
    "triplets-501": (lambda seed, rng: triplets(501, rng), 8),
    "partition": (partition, 36),
    "even-45": (lambda seed, rng: even_lengths(rng), 8),
    "residues": (lambda seed, rng: residues(rng), 8),
    "near-equal-1000": (lambda seed, rng: near_equal(rng), 8),
}


# The sets whose answer is known without a solver: every other one is planted but for these.
NO_SPLIT = {"unsolvable", "even-45", "residues", "near-equal-1000"}
UNKNOWN = {"partition"}


def seeds_of(args, family, solver):
    count = args.seeds or SETS[family][1]
    return range(1, (count if solver == "vesk-solve" else min(count, args.peer_seeds)) + 1)


def generate(args, families):
    for f in families:
        os.makedirs(os.path.join(args.data, f), exist_ok=True)
        make = SETS[f][0]
        for seed in seeds_of(args, f, "vesk-solve"):
            path = os.path.join(args.data, f, f"{seed}.inp")
            if callable(make):
                lengths, sums = make(seed, random.Random(f"{f}-{seed}"))
                open(path, "w").write(f"{len(lengths)} {len(sums)}\n{' '.join(map(str, lengths))}\n"
                                      f"{' '.join(map(str, sums))}\n")
                continue
            with open(path, "wb") as out:
                subprocess.run([os.path.join(args.bin, "vesk-gen")] + make + ["--seed", str(seed)],
                               stdout=out, check=True)


def ensure_peers(solvers):
    need = [pkg for name, prog, pkg in (("gecode", "minizinc", "minizinc"), ("cbc", "cbc", "coinor-cbc"),
                                        ("clingo", "clingo", "gringo"))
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
    ap.add_argument("--seeds", type=int, default=0, help="seeds a set (default: the set's own)")
    ap.add_argument("--peer-seeds", type=int, default=1000,
                    help="the peers run on the first K seeds of each set only")
    ap.add_argument("--timeout", type=int, default=60)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    ap.add_argument("--solvers", default="vesk-solve,gecode,cbc,clingo")
    ap.add_argument("--families", default="")
    ap.add_argument("--reuse", action="store_true")
    ap.add_argument("--solve", default=None, help="the command run in place of vesk-solve")
    ap.add_argument("--smoke", action="store_true", help="vesk-solve only, 2 seeds a set, 1 s each")
    args = ap.parse_args()
    if args.smoke:
        args.seeds, args.timeout, args.solvers = 2, 1, "vesk-solve"
        args.jobs = min(args.jobs, 4)
    args.bin = os.path.abspath(args.bin)
    args.solve = shlex.split(args.solve) if args.solve else [os.path.join(args.bin, "vesk-solve")]
    args.check = os.path.join(args.bin, "vesk-check")
    args.data = os.path.abspath(args.data or os.path.join(args.bin, "bench-solve"))
    solvers = args.solvers.split(",")
    ensure_peers(solvers)
    families = args.families.split(",") if args.families else list(SETS)
    generate(args, families)
    # The slow peers first, so that the pool stays full to the end.
    tasks = [(s, f, seed) for s in reversed(solvers) for f in families for seed in seeds_of(args, f, s)]
    res = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for solver, family, seed, r in pool.map(lambda t: job(args, *t), tasks):
            res[solver, family, seed] = r
    problems, peer_faults = [], []
    peers = [s for s in solvers if s != "vesk-solve"]
    head = f"{'set':<16}" + "".join(f" | {s:>10} decided  median   worst" for s in solvers)
    if "vesk-solve" in solvers and len(solvers) > 1:
        head += " | ratio"
    print(head)
    print("-" * len(head))
    all_ratios = []
    # A peer's "no split" where vesk-check accepts vesk-solve's split is a wrong answer, and
    # counts as undecided.
    wrong = {(s, f, seed) for f in families for seed in seeds_of(args, f, "vesk-solve") for s in peers
             if res.get(("vesk-solve", f, seed), {}).get("verdict") == "Correct!"
             and res.get((s, f, seed), {}).get("outcome") == "none"}
    for f in families:
        line = f"{f:<16}"
        for s in solvers:
            rs = [res[s, f, seed] if (s, f, seed) not in wrong else {"outcome": "unknown"}
                  for seed in seeds_of(args, f, s)]
            decided = [r for r in rs if r["outcome"] != "unknown"]
            times = [r["time"] if r["outcome"] != "unknown" else args.timeout for r in rs]
            worst_s = fmt(max(times)) if len(decided) == len(rs) else f">{args.timeout}"
            count = f"{len(decided)}/{len(rs)}"
            line += f" | {count:>16} {fmt(statistics.median(times)):>7} {worst_s:>7}"
        ratios = []
        for seed in seeds_of(args, f, "vesk-solve"):
            v = res.get(("vesk-solve", f, seed))
            if v is None:
                continue
            if v["outcome"] == "found" and v.get("verdict") != "Correct!":
                problems.append(f"{f} {seed}: vesk-check says {v.get('verdict')!r}")
            if "error" in v:
                problems.append(f"{f} {seed}: vesk-solve ended with {v['error']}")
            if v["outcome"] == "none" and f not in NO_SPLIT | UNKNOWN:
                problems.append(f"{f} {seed}: vesk-solve says no split, but one was planted")
            done = []
            for s in peers:
                p = res.get((s, f, seed))
                if p is None or p["outcome"] == "unknown":
                    continue
                if v["outcome"] == "found" and p["outcome"] == "none" and v.get("verdict") == "Correct!":
                    peer_faults.append(f"{f} {seed}: {s} says no split, but vesk-check accepts one")
                    continue  # a wrong answer is no decision
                done.append(p["time"])
                if v["outcome"] != "unknown" and v["outcome"] != p["outcome"]:
                    problems.append(f"{f} {seed}: vesk-solve says {v['outcome']}, {s} says {p['outcome']}")
                elif v["outcome"] == "unknown":
                    problems.append(f"{f} {seed}: {s} decides it, vesk-solve does not")
            if v["outcome"] != "unknown" and done:
                ratios.append(v["time"] / min(done))
        all_ratios += ratios
        if "vesk-solve" in solvers and len(solvers) > 1:
            line += f" | {statistics.median(ratios):.4f}" if ratios else " |     -"
        print(line)
    if all_ratios:
        print(f"median time of vesk-solve over the best peer's, on instances both decide: "
              f"{statistics.median(all_ratios):.4f} ({len(all_ratios)} instances)")
    if peer_faults:
        print(f"wrong answers of the peers ({len(peer_faults)}):\n  " + "\n  ".join(peer_faults))
    print("no wrong answer, no disagreement, no instance a peer decides and vesk-solve does not"
          if not problems else "PROBLEMS:\n  " + "\n  ".join(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
