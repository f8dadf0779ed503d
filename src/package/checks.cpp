// SPDX-License-Identifier: MIT
#include "package/checks.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "package/folder.hpp"
#include "package/spawn.hpp"
#include "support/platform.hpp"

namespace vesk::package {

namespace {

// Tries a package's tests by running its validators and solutions on them, passing data through
// files in one scratch folder. start has to succeed first, because the runs put their files there.
// Most steps answer with a reason for failure, empty when all is well; check chains them and stops
// at the first reason, while catches asks whether a wrong solution fails. The scratch files have
// fixed names that later runs reuse, so calls on one checker must not overlap.
constexpr int kAccepted = 42;  // the ICPC validators' statuses
constexpr int kRejected = 43;
// A run is ended after this many time limits of wall time: far past the
// tenth it must keep, with room for a busy machine.
constexpr double kWallBound = 3;
// The runs of the accepted solution on a test that takes longer than its
// budget, before it is refused.
constexpr int kRunsOverBudget = 3;

// Milliseconds: a run just past its budget shows as past it.
std::string seconds_text(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

std::string why_failed(const char* who, const RunResult& r) {
  // An error from the run itself takes precedence, since the status is consulted only without one.
  if (!r.error.empty()) return std::string(who) + ": " + r.error;
  return std::string(who) + " ended with status " + std::to_string(r.status);
}

}  // namespace

std::string TestChecker::start() {
  std::string error;
  return scratch_.create("vesk-package", error) ? "" : error;
}

std::string TestChecker::first_line_of(const std::string& path) {
  std::string text;
  if (!read_or_why(path, text).empty()) return "";
  const std::size_t end = text.find('\n');
  // Without a line end the search gives npos, and substr then returns the whole text.
  return text.substr(0, end);
}

std::string TestChecker::judged(const std::string& in, const std::string& ans,
                                const std::string& team_output) {
  const std::string feedback = scratch_.path() + "/feedback";
  std::error_code ec;
  // The last call's folder is removed so that its judgemessage.txt cannot be quoted as the reason
  // for this one.
  std::filesystem::remove_all(feedback, ec);
  std::filesystem::create_directory(feedback, ec);
  if (ec) return "cannot make " + shown(feedback) + ": " + ec.message();
  Command l;
  l.argv = {judges_.output_validator, in, ans, feedback + "/"};
  l.stdin_path = team_output;
  l.stderr_path = scratch_.path() + "/output-validator.err";
  const RunResult r = run_program(l, kWallBound * judges_.time_limit_seconds);
  // The status counts only when the run had no error of its own; any status other than these two
  // is reported as a failure of the validator, not as a judgement.
  if (r.error.empty() && r.status == kAccepted) return "";
  if (r.error.empty() && r.status == kRejected)
    return "the output validator rejects it: " + first_line_of(feedback + "/judgemessage.txt");
  return why_failed("the output validator", r);
}

std::string TestChecker::validate(const std::string& in) {
  const std::string err = scratch_.path() + "/program.err";
  Command v;
  v.argv = {judges_.input_validator};
  v.argv.insert(v.argv.end(), judges_.validator_flags.begin(), judges_.validator_flags.end());
  v.stdin_path = in;
  v.stderr_path = err;
  const RunResult valid = run_program(v, kWallBound * judges_.time_limit_seconds);
  if (valid.error.empty() && valid.status == kRejected)
    return "the input validator rejects it: " + first_line_of(err);
  if (!valid.error.empty() || valid.status != kAccepted)
    return why_failed("the input validator", valid);
  return "";
}

std::string TestChecker::solve(const std::string& in, const std::string& out, double* cpu_seconds) {
  const std::string err = scratch_.path() + "/program.err";
  Command s;
  s.argv = {judges_.solver};
  s.stdin_path = in;
  s.stdout_path = out;
  s.stderr_path = err;
  const RunResult solved = run_program(s, kWallBound * judges_.time_limit_seconds);
  // The time is handed over before the outcome is looked at, so the caller gets it for a failed
  // run too.
  if (cpu_seconds != nullptr) *cpu_seconds = solved.cpu_seconds;
  if (solved.error.empty() && solved.status == 0) return "";
  const std::string said = first_line_of(err);
  return why_failed("the accepted solution", solved) + (said.empty() ? "" : ": " + said);
}

std::string TestChecker::check(const std::string& in, const std::string& ans) {
  if (std::string why = validate(in); !why.empty()) return why;
  // The planted answer is judged against itself first, so that a bad one is not blamed on the
  // accepted solution later.
  if (std::string why = judged(in, ans, ans); !why.empty()) return "its planted answer: " + why;

  const std::string out = scratch_.path() + "/solution.out";
  // A busy machine slows a run down, never speeds it up: a run over the
  // budget is run again, and the least time counts.
  const double budget = judges_.time_limit_seconds / 10;
  double least = 0;
  // The first run needs its own condition because the least time starts at 0. With a limit of 2 s
  // the budget is 0.2 s: runs of 0.25 s and 0.18 s leave 0.18 s, so the third is skipped and the
  // test passes.
  for (int run = 0; run < kRunsOverBudget && (run == 0 || least > budget); ++run) {
    double cpu = 0;
    if (std::string why = solve(in, out, &cpu); !why.empty()) return why;
    least = run == 0 ? cpu : std::min(least, cpu);
  }
  if (least > budget)
    return "the accepted solution takes " + seconds_text(least) +
           " of CPU time, more than a tenth of the time limit (" + seconds_text(budget) + ")";
  // Each run overwrites the output, so the answer judged is the last run's, which need not be the
  // fastest.
  if (std::string why = judged(in, ans, out); !why.empty())
    return "the accepted solution's answer: " + why;
  return "";
}

bool TestChecker::catches(const std::string& wrong, const std::string& in, const std::string& ans) {
  const std::string out = scratch_.path() + "/wrong.out";
  Command w;
  w.argv = {wrong};
  w.stdin_path = in;
  w.stdout_path = out;
  w.stderr_path = scratch_.path() + "/program.err";
  const RunResult r = run_program(w, kWallBound * judges_.time_limit_seconds);
  // The run may last three time limits of wall time, so CPU time is compared here as well: with a
  // limit of 2 s, a program that finishes after 2.5 s of CPU time is caught whatever it wrote.
  if (!r.error.empty() || r.status != 0 || r.cpu_seconds > judges_.time_limit_seconds) return true;
  return !judged(in, ans, out).empty();
}

}  // namespace vesk::package
