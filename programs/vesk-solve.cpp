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
#include "solve/solver.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace {

constexpr std::uint64_t kMaxMib = std::uint64_t{1} << 40;

constexpr const char* kUsage =
    "usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB] [-o FILE] [FILE]\n";

constexpr const char* kHelp =
    "Usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB] [-o FILE] [FILE]\n"
    "Reads a task input (N M, N lengths, M sums) from FILE or standard input and\n"
    "writes a split of the pieces into the groups, one line per group: the count,\n"
    "then the lengths.\n"
    "\n"
    "Options:\n"
    "  --time-limit SECONDS  give up after this long (status 2); default: none\n"
    "  --memory-limit MIB    memory bound, in MiB; default: 256\n"
    "  --work-limit UNITS    give up after this much work (status 2), at the same\n"
    "                        place on every machine (for tests); default: none\n"
    "  -o FILE               write the split to FILE instead of standard output\n"
    "  --help                print this help and exit\n"
    "  --version             print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  a split was found\n"
    "  1  no split exists (the reason on standard error)\n"
    "  2  unknown (the time or work limit ran out)\n"
    "  3  the input, an argument or the output file cannot be used\n"
    "\n"
    "Examples:\n"
    "  vesk-solve vesk.inp > vesk.out\n"
    "  vesk-gen hard --n 60 | vesk-solve --time-limit 10\n"
    "  vesk-solve --memory-limit 64 -o vesk.out vesk.inp\n";

int fail(const std::string& message, int status) {
  vesk::write_stderr("vesk-solve: " + message + "\n");
  return status;
}

int usage_error(const std::string& message) {
  vesk::write_stderr("vesk-solve: " + vesk::with_help_hint(message, "vesk-solve") + "\n" + kUsage);
  return 3;
}

// The limits and files of the command line; `error` set when they are wrong.
struct Request {
  vesk::solve::Limits limits;
  std::optional<std::string_view> input, output;  // none: standard input, standard output
  std::string error;
};

Request read_request(const vesk::CommandLine& c) {
  Request r;
  r.error = c.error;
  for (const vesk::CommandLine::Option& o : c.options) {
    if (o.name == "-o") {
      r.output = o.value;
      continue;
    }
    const bool seconds = o.name == "--time-limit", work = o.name == "--work-limit";
    if (seconds) {
      if (const auto v = vesk::parse_seconds(o.value)) {
        r.limits.seconds = *v;
        continue;
      }
    } else if (work) {
      if (const auto v = vesk::parse_decimal(o.value); v && *v > 0) {
        r.limits.work = *v;
        continue;
      }
    } else if (const auto v = vesk::parse_decimal(o.value); v && *v > 0 && *v <= kMaxMib) {
      r.limits.memory_bytes = static_cast<std::size_t>(*v) << 20;
      continue;
    }
    if (r.error.empty()) {
      r.error = std::string(o.name) + ": \"" + vesk::quote_bytes(o.value) + "\" is not " +
                (seconds ? "a number of seconds above 0"
                 : work  ? "a whole number of units above 0"
                         : "a whole number of MiB above 0");
    }
  }
  if (c.operands.size() > 1 && r.error.empty()) r.error = "one input file at most";
  if (!c.operands.empty() && c.operands[0] != "-") r.input = c.operands[0];
  return r;
}

int run(int argc, char** argv, std::chrono::steady_clock::time_point start) {
  const vesk::CommandLine c = vesk::parse_command_line(
      std::vector<std::string_view>(argv + 1, argv + argc),
      {{"--time-limit", true}, {"--memory-limit", true}, {"--work-limit", true}, {"-o", true}});
  if (c.action == vesk::CommandLine::Help) {
    vesk::write_stdout(kHelp);
    return 0;
  }
  if (c.action == vesk::CommandLine::Version) {
    vesk::write_stdout(vesk::version_line("vesk-solve"));
    return 0;
  }
  Request request = read_request(c);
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
