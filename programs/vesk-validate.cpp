// SPDX-License-Identifier: MIT
// vesk-validate: the strict validator of the task input, under the
// conventions of the judge systems that run input validators.
//
//   vesk-validate [--testset T] [--group G] [options] < input   testlib, Polygon: 0 or 3
//   vesk-validate --icpc [flags] < input                         ICPC packages: 42 or 43
//   vesk-validate [options] FILE...                              one line per file
//
// See usage_text() for the options. Built with VESK_NO_SOLVABLE (as its
// single file is, for judge systems, which never ask for it), it refuses
// --solvable and holds no solver.
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "support/arguments.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"
#include "validate/options.hpp"
#include "validate/overview.hpp"
#include "validate/validate.hpp"
#ifndef VESK_NO_SOLVABLE
#include "solve/solver.hpp"
#endif

namespace {

using vesk::validate::Convention;
using vesk::validate::Result;

// Whether a valid input has a split; empty when the solver finds one, else
// why not.
#ifndef VESK_NO_SOLVABLE
std::string unsolvable_because(vesk::validate::Numbers numbers, double seconds) {
  vesk::solve::Instance instance;
  instance.lengths = std::move(numbers.lengths);
  instance.sums = std::move(numbers.sums);
  vesk::solve::Limits limits;
  limits.seconds = seconds;
  vesk::solve::Result r;
  try {
    r = vesk::solve::solve(instance, limits);
  } catch (const std::bad_alloc&) {  // undecided, as when the time runs out
    return "no split of the lengths into the sums was found before memory ran out";
  }
  switch (r.status) {
    case vesk::solve::Status::Found:
      return "";
    case vesk::solve::Status::NoSplit:
      return "no split of the lengths into the sums exists: " + r.reason;
    case vesk::solve::Status::Unknown:
      break;
  }
  return "no split of the lengths into the sums was found within the time given: " + r.reason;
}
#endif

// The verdict on one source, as one line without a line end: empty for a
// valid input, else the fault.
// With `overview`, a valid input's testlib overview goes there.
std::string fault_of(vesk::FileSource& source, const vesk::validate::Invocation& inv,
                     std::string* overview = nullptr) {
  vesk::validate::Numbers numbers;
  const Result r = vesk::validate::validate_input(source, inv.bounds, vesk::validate::kDefaultChunk,
                                                  inv.solvable || overview ? &numbers : nullptr);
  if (r.status == Result::ReadFailed)
    return "cannot read the input: " + std::string(vesk::error_text(source.error()));
  if (r.valid() && overview) *overview = vesk::validate::overview_log(numbers, inv.bounds);
#ifndef VESK_NO_SOLVABLE
  if (r.valid() && inv.solvable) return unsolvable_because(std::move(numbers), inv.solve_seconds);
#endif
  return r.message();
}

int run_batch(const vesk::validate::Invocation& inv) {
  bool all_valid = true;
  for (const std::string& name : inv.files) {
    std::string fault;
    vesk::FileSource file;
    if (!file.open(name.c_str()))
      fault = "cannot open the file: " + std::string(vesk::error_text(file.error()));
    else
      fault = fault_of(file, inv);
    all_valid = all_valid && fault.empty();
    // A line that cannot be written ends the run: an "ok" that no one
    // sees must not pass for one.
    if (const int e = vesk::write_stdout(vesk::quote_bytes(name, name.size(), 4 * name.size()) +
                                         ": " + (fault.empty() ? "ok" : fault) + "\n");
        e != 0) {
      vesk::write_stderr("vesk-validate: cannot write standard output: " +
                         std::string(vesk::error_text(e)) + "\n");
      return 2;
    }
  }
  return all_valid ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  const vesk::validate::Invocation inv =
      vesk::validate::parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
  const Convention c = inv.convention;
  std::string error = inv.error;
#ifdef VESK_NO_SOLVABLE
  if (error.empty() && inv.solvable)
    error = "this build leaves out --solvable, which the full vesk-validate has";
#endif
  if (!error.empty()) {
    const std::string why = vesk::with_help_hint(error, "vesk-validate");
    if (c == Convention::Testlib) {
      vesk::write_stderr("FAIL " + why + "\n");
      return 3;
    }
    vesk::write_stderr("vesk-validate: " + why + "\n");
    return c == Convention::Icpc ? 1 : 2;
  }
  if (inv.help) {
    vesk::write_stdout(vesk::validate::usage_text());
    return 0;
  }
  if (inv.version) {
    vesk::write_stdout(vesk::version_line("vesk-validate"));
    return 0;
  }
  if (c == Convention::Batch) return run_batch(inv);

  vesk::FileSource input(0);
  std::string overview;
  std::string fault = fault_of(input, inv, inv.overview_file.empty() ? nullptr : &overview);
  // As testlib's writer: only for a valid input (an invalid one leaves the
  // file as it was), and the names "stdout" and "stderr" are those streams.
  if (!inv.overview_file.empty() && fault.empty()) {
    const std::string& to = inv.overview_file;
    const int e = to == "stdout"   ? vesk::write_stdout(overview)
                  : to == "stderr" ? vesk::write_stderr(overview)
                                   : vesk::write_file(to, overview);
    if (e != 0)
      fault = "cannot write \"" + vesk::quote_path(to) + "\": " + std::string(vesk::error_text(e));
  }
  if (c == Convention::Icpc) {
    if (fault.empty()) return 42;
    vesk::write_stderr(fault + "\n");
    return 43;
  }
  if (fault.empty()) return 0;
  vesk::write_stderr("FAIL " + fault + "\n");
  return 3;
}
