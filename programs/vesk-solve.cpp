// SPDX-License-Identifier: MIT
// vesk-solve: finds a split of a task input's pieces into its groups, or
// proves that none exists. Status 0: a split, written in the layout of
// vesk.out; 1: no split, with the reason on standard error; 2: unknown, the
// time limit ran out (or the memory limit is too small); 3: the input or the
// arguments cannot be used, memory ran out, or the answer cannot be written.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solve/instance_reader.hpp"
#include "solve/options.hpp"
#include "solve/solver.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace {

int fail(const std::string& message, int status) {
  vesk::write_stderr("vesk-solve: " + message + "\n");
  return status;
}

int usage_error(const std::string& message) {
  vesk::write_stderr("vesk-solve: " + vesk::with_help_hint(message, "vesk-solve") + "\n" +
                     vesk::solve::kUsage);
  return 3;
}

int run(int argc, char** argv, std::chrono::steady_clock::time_point start) {
  vesk::solve::Request request =
      vesk::solve::parse_request(std::vector<std::string_view>(argv + 1, argv + argc));
  if (request.action == vesk::CommandLine::Help) {
    vesk::write_stdout(vesk::solve::kHelp);
    return 0;
  }
  if (request.action == vesk::CommandLine::Version) {
    vesk::write_stdout(vesk::version_line("vesk-solve"));
    return 0;
  }
  if (!request.error.empty()) return usage_error(request.error);
  vesk::solve::Limits& limits = request.limits;
  limits.start = start;
  const bool from_stdin = !request.input;
  const std::string input(request.input.value_or("")), output(request.output.value_or(""));
  const std::string name = from_stdin ? "standard input" : input;

  vesk::FileSource file(0);
  if (!from_stdin && !file.open(input.c_str()))
    return fail(name + ": " + std::string(vesk::error_text(file.error())), 3);
  vesk::solve::InstanceLoad load = vesk::solve::read_instance(file);
  if (load.error.kind != vesk::solve::ReadError::None) {
    if (load.error.kind == vesk::solve::ReadError::Unreadable && file.error() != 0)
      load.error.error = file.error();
    return fail(name + ": " + load.error.message(), 3);
  }

  const vesk::solve::Result result = vesk::solve::solve(load.instance, limits);
  if (result.status == vesk::solve::Status::NoSplit) return fail("no split: " + result.reason, 1);
  if (result.status == vesk::solve::Status::Unknown) return fail("unknown: " + result.reason, 2);

  const std::string text = vesk::solve::answer_text(result.groups);
  const int error = request.output ? vesk::write_file(output, text) : vesk::write_stdout(text);
  if (error != 0)
    return fail((request.output ? vesk::quote_bytes(output, 120, 480) : "standard output") + ": " +
                    std::string(vesk::error_text(error)),
                3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The time limit counts from here: reading and the quick proofs too.
  const auto start = std::chrono::steady_clock::now();
  vesk::prepare_standard_streams();
  try {
    return run(argc, argv, start);
  } catch (const std::bad_alloc&) {
    vesk::write_stderr("vesk-solve: out of memory\n");
    return 3;
  }
}
