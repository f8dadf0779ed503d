// SPDX-License-Identifier: MIT
// One run of a solution on one test, and its verdict: the checker's, or
// what stopped the run before there was an answer to check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/verdict.hpp"
#include "judge/process.hpp"

namespace vesk::run {

// How the solution is run.
struct Solution {
  std::vector<std::string> argv;  // argv[0] as find_program gives it
  bool stdio = false;             // the test on standard input, the answer on standard output
  Limits limits;
};

enum class Kind {
  Checked,  // the checker judged the answer: `verdict`
  TimeLimit,
  MemoryLimit,
  OutputLimit,
  RuntimeError,  // a status other than 0, or a signal
  NoOutput,      // no vesk.out
};

struct Result {
  Kind kind = Kind::NoOutput;
  Verdict verdict = Verdict::MissingOutput;  // for Checked
  std::string detail;                        // one line of printable ASCII; may be empty
  double cpu_seconds = 0, wall_seconds = 0, peak_mib = 0;
  // Set when there is no verdict: the program cannot start, the folder
  // cannot be written, or the test's input cannot be used.
  std::string fault;
  bool fault_in_test = false;  // the fault is the test's: its input cannot be used
  // The end of the solution's standard error, as it is (whole UTF-8
  // characters, whole lines where it was cut), kept for a failing run; the
  // detail ends with it, made printable.
  std::string stderr_tail;

  bool accepted() const { return kind == Kind::Checked && verdict == Verdict::Correct; }
  // The same kind, and for Checked the same verdict.
  bool same_failure(const Result& other) const {
    return kind == other.kind && (kind != Kind::Checked || verdict == other.verdict);
  }
};

// How much of the end of the solution's standard error a failing run
// keeps: a few lines, such as the end of a Python traceback.
inline constexpr std::size_t kStderrTailBytes = 300;

// The end of the file at `path`, as Result::stderr_tail keeps it: at most
// kStderrTailBytes bytes, cut after a line end where one is there (else
// before a whole UTF-8 character), without its last line ends.
std::string stderr_tail(const std::string& path);

// The verdict's name: "Correct", "WrongSum", ..., "TimeLimit",
// "MemoryLimit", "OutputLimit", "RuntimeError", "NoOutput".
std::string_view result_name(const Result& r);

// The files of a run. `folder` is made fresh, gets the test as vesk.inp,
// and is the solution's working folder; the answer is `folder`/vesk.out
// (standard output goes there with --stdio, to `folder`.stdout without).
// Beside the folder, `folder`.err takes standard error, and `folder`.inp
// keeps a copy of the test. The answer is judged against the test's bytes
// as they were given, whatever the solution does to its vesk.inp.
struct RunFolder {
  std::string folder;
};

// The test a run is given: the file at `path`, read once, or else `bytes`;
// `name` is how messages name its input (empty: the copy beside the folder).
struct TestInput {
  std::string path;
  std::string_view bytes;
  std::string name;
};

// Runs the solution on the test and judges its answer. A test whose file
// cannot be read, or which the checker cannot use, is a fault of the test.
// Where `judged` is given, it gets the test's bytes that the answer was
// judged against, for a picture of the same test.
Result run_test(const Solution& solution, const RunFolder& place, const TestInput& test,
                std::string* judged = nullptr);

// `place`'s answer, whole (a run's files are at most its output limit).
std::string read_answer(const RunFolder& place);

// Moves the files of the run at `from` to `to`, in place of those there.
void keep_as(const RunFolder& from, const RunFolder& to);

}  // namespace vesk::run
