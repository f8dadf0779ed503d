# SPDX-License-Identifier: MIT
"""vesk-check-themis through a real online judge's client for the offline graders' checkers.

    themis_client_test.py CLIENT CHECKER WORK_DIR
    themis_client_test.py --package CLIENT WORK_DIR CXX -- VESK_PACKAGE [ITS ARGUMENTS]

Writes the case table below as the client's case folders in WORK_DIR/cases, runs CLIENT (the
themis-client tool) on CHECKER over them, and holds every row's verdict, points and feedback, as
the client reports them, to the table; then prints the table as the client saw it.

With --package, runs VESK_PACKAGE WORK_DIR/vesk --themis ..., compiles the package's
vesk-check-themis.cpp with CXX as a host compiles it, and runs the client on it over every test
of the package with its planted answer: each must get its full point, with "Correct!".

Status 0 when every row holds, 1 when one does not, 77 (skipped) when the client cannot run on
this machine, with the reason; under CI=true that is a failure instead.
"""
import os
import re
import shutil
import subprocess
import sys

TASK = b"3 2\n5 3 2\n8 2\n"  # pieces 5, 3 and 2; sums 8 and 2
POINTS = 5
HUGE = 40 << 20  # bytes of one word after the last group
FAILURE = "checker exited with nonzero code 1 with feedback Exit code 1"

# name, {file: bytes}, the test's file names in the client's init.yml (None: the client's
# default, from the task input's name), expected points, expected feedback. None for the points
# is a checker failure, with FAILURE as the feedback. The contestant's file is absent where the
# table has none: the client then writes it empty.
CASES = [
    ("correct", {"vesk.inp": TASK, "vesk.out": b"2 5 3\n1 2\n"}, None, POINTS, "Correct!\n1"),
    ("wrong-sum", {"vesk.inp": TASK, "vesk.out": b"2 5 2\n1 3\n"}, None, 0,
     "Wrong sum!\nLine 1, column 5: group 1 adds up to 7.\n0"),
    ("length-not-found", {"vesk.inp": TASK, "vesk.out": b"2 5 4\n1 2\n"}, None, 0,
     "Wrong number!\nLine 1, column 5: length 2 of group 1 is 4.\n0"),
    ("missing-number", {"vesk.inp": TASK, "vesk.out": b"2 5 3\n1 x\n"}, None, 0,
     'Wrong number of lines!\nLine 2, column 3: length 1 of group 2 is due, but "x" stands there.\n0'),
    ("extra-word", {"vesk.inp": TASK, "vesk.out": b"2 5 3\n1 2\n9\n"}, None, 0,
     'Wrong number of lines!\nLine 3, column 1: "9" follows the last group.\n0'),
    ("wrong-length-count", {"vesk.inp": TASK, "vesk.out": b"3 5 3 0\n1 2\n"}, None, 0,
     "Wrong number of lengths\nThe group counts add up to 4.\n0"),
    ("no-output", {"vesk.inp": TASK}, None, 0,
     "Wrong number of lines!\nThe count of group 1 is due, but the answer ends.\n0"),
    ("empty-output", {"vesk.inp": TASK, "vesk.out": b""}, None, 0,
     "Wrong number of lines!\nThe count of group 1 is due, but the answer ends.\n0"),
    ("upper-case", {"VESK.INP": TASK, "VESK.OUT": b"2 5 3\n1 2\n"}, None, POINTS, "Correct!\n1"),
    ("mixed-case", {"Vesk.Inp": TASK, "Vesk.Out": b"2 5 2\n1 3\n"}, None, 0,
     "Wrong sum!\nLine 1, column 5: group 1 adds up to 7.\n0"),
    ("answers-named-ans", {"vesk.inp": TASK, "vesk.out": b"2 5 3\n1 2\n"}, ("vesk.inp", "vesk.ans"),
     POINTS, "Correct!\n1"),
    ("answers-named-ans-upper-case", {"VESK.INP": TASK, "VESK.OUT": b"2 5 2\n1 3\n"},
     ("VESK.INP", "VESK.ANS"), 0, "Wrong sum!\nLine 1, column 5: group 1 adds up to 7.\n0"),
    ("crlf", {"vesk.inp": b"3 2\r\n5 3 2\r\n8 2\r\n", "vesk.out": b"2 5 3\r\n1 2\r\n"}, None, POINTS,
     "Correct!\n1"),
    ("crlf-wrong-sum", {"vesk.inp": b"3 2\r\n5 3 2\r\n8 2", "vesk.out": b"1 5\r\n2 3 2\r\n"}, None, 0,
     "Wrong sum!\nLine 1, column 3: group 1 adds up to 5.\n0"),
    ("task-input-missing", {"vesk.inp": TASK, "vesk.out": b"2 5 3\n1 2\n"}, ("vesk.txt", "vesk.out"),
     None, FAILURE),
    ("task-input-empty", {"vesk.inp": b"", "vesk.out": b"2 5 3\n1 2\n"}, None, None, FAILURE),
    ("task-input-short-of-sums", {"vesk.inp": b"3 2\n5 3 2\n8\n", "vesk.out": b"2 5 3\n1 2\n"}, None,
     None, FAILURE),
    ("huge-answer", {"vesk.inp": TASK, "vesk.out": b"2 5 3\n1 2\n" + b"x" * HUGE}, None, 0,
     'Wrong number of lines!\nLine 3, column 1: "' + "x" * 32 + '..." follows the last group.\n0'),
]


def skip(why):
    if os.environ.get("CI") == "true":
        print("the themis client cannot run, and CI=true: " + why, file=sys.stderr)
        sys.exit(1)
    print("skipped: " + why)
    sys.exit(77)


def quoted(text):
    """A YAML double-quoted scalar (JSON's escapes, which YAML reads alike)."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def write_cases(folder):
    for i, (name, files, names, points, feedback) in enumerate(CASES, 1):
        case = os.path.join(folder, "%02d-%s" % (i, name))
        os.makedirs(case)
        for file, data in files.items():
            with open(os.path.join(case, file), "wb") as f:
                f.write(data)
        lines = ["points: %d" % POINTS, "expect: %s" % ("checker-error" if points is None else points),
                 "message: " + quoted(feedback)]
        if names:
            lines += ["in: " + names[0], "out: " + names[1]]
        with open(os.path.join(case, "case.yml"), "w") as f:
            f.write("\n".join(lines) + "\n")


def expected_row(points, feedback):
    if points is None:
        return "WA 0  feedback=%r  extended=%r" % ("Checker exitcode 1", feedback)
    return "%s %g  feedback=%r  extended=%r" % ("AC" if points > 0 else "WA", points, "", feedback)


def package_cases(package, cases):
    """The package's tests as the client's cases, each with its planted answer, and the list of
    (case, points, feedback) that they must get. Fails on a layout other than the grader's."""
    top = sorted(os.listdir(package))
    if top != ["README.md", "VESK", "init.yml", "vesk-check-themis.cpp"]:
        sys.exit("the package holds %s, not README.md, VESK, init.yml and vesk-check-themis.cpp" % top)
    expected = []
    tests = sorted(os.listdir(os.path.join(package, "VESK")))
    for test in tests:
        folder = os.path.join(package, "VESK", test)
        if not re.fullmatch(r"Test\d{2,}", test) or sorted(os.listdir(folder)) != ["VESK.INP", "VESK.OUT"]:
            sys.exit("%s is not a test folder with VESK.INP and VESK.OUT alone" % folder)
        shutil.copytree(folder, os.path.join(cases, test))
        with open(os.path.join(cases, test, "case.yml"), "w") as f:
            f.write("points: 1\nexpect: 1\nmessage: %s\n" % quoted("Correct!\n1"))
        expected.append((test, 1, "Correct!\n1"))
    with open(os.path.join(package, "init.yml")) as f:
        listed = re.findall(r"^- \{in: VESK/(Test\d+)/VESK.INP, out: VESK/\1/VESK.OUT, points: 1\}$",
                            f.read(), re.M)
    if listed != tests:
        sys.exit("init.yml lists the tests %s, not the folders %s" % (listed, tests))
    return expected


def main():
    args = sys.argv[1:]
    if args[:1] == ["--package"] and len(args) >= 6 and args[4] == "--":
        client, work, cxx = args[1:4]
        package_command = args[5:]
    elif len(args) == 3:
        client, checker, work = args
        package_command = None
    else:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    if not client or not os.path.isfile(client):
        skip("no themis client at %r; set VESK_THEMIS_CLIENT to its path" % client)
    shutil.rmtree(work, ignore_errors=True)
    cases = os.path.join(work, "cases")
    if package_command:
        package = os.path.join(work, "vesk")
        os.makedirs(cases)
        if subprocess.run(package_command[:1] + [package, "--themis"] + package_command[1:]).returncode:
            print("vesk-package failed", file=sys.stderr)
            return 1
        expected = package_cases(package, cases)
        checker = os.path.join(work, "vesk-check-themis")
        # As the host compiles it (VNOJ: C++17, with THEMIS defined).
        compile_command = [cxx, "-std=c++17", "-O2", "-DTHEMIS", "-o", checker,
                           os.path.join(package, "vesk-check-themis.cpp")]
        if subprocess.run(compile_command).returncode:
            print("cannot compile the package's checker: %s" % " ".join(compile_command), file=sys.stderr)
            return 1
    else:
        write_cases(cases)
        expected = [("%02d-%s" % (i, c[0]), c[3], c[4]) for i, c in enumerate(CASES, 1)]
    run = subprocess.run([client, checker, cases], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         stdin=subprocess.DEVNULL, universal_newlines=True)
    if run.returncode == 77:
        skip(run.stderr.strip())
    got = dict(re.findall(r"^(?:ok  |FAIL) (\S+) .*\n.*\n     got:      (.*)$", run.stdout, re.M))
    bad = 0
    print("%-34s %6s  %s" % ("case", "points", "feedback"))
    for case, points, feedback in expected:
        row = got.get(case)
        want = expected_row(points, feedback)
        shown = row if row is not None else "(no row)"
        print("%-34s %s" % (case, shown[:200] + ("..." if len(shown) > 200 else "")))
        if row != want:
            bad += 1
            print("  expected: %s" % want[:300])
    if run.returncode != 0 or bad:
        print(run.stdout[-4000:])
        print(run.stderr[-2000:], file=sys.stderr)
        print("the client's status: %d; rows that differ from the table: %d" % (run.returncode, bad),
              file=sys.stderr)
        return 1
    shutil.rmtree(cases, ignore_errors=True)
    print("every row holds (client status 0)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
