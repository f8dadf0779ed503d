// SPDX-License-Identifier: MIT
// vesk-solve: finds a split of a task input's pieces into its groups, or
// proves that none exists. Status 0: a split, written in the layout of
// vesk.out; 1: no split, with the reason on standard error; 2: unknown, the
// time limit ran out (or the memory limit is too small); 3: the input or the
// arguments cannot be used, memory ran out, or the answer cannot be written.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "judge/explain.hpp"
#include "solve/instance_reader.hpp"
#include "solve/solver.hpp"
#include "text/platform.hpp"
#include "version.hpp"

namespace {

constexpr const char* kUsage =
    "usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB] [-o FILE] [FILE]\n";

constexpr const char* kHelp =
    "Reads a task input (N M, N lengths, M sums) from FILE or standard input and\n"
    "writes a split of the pieces into the groups, one line per group: the count,\n"
    "then the lengths.\n"
    "\n"
    "  --time-limit SECONDS  give up after this long (status 2); default: none\n"
    "  --memory-limit MIB    memory bound, in MiB; default: 256\n"
    "  -o FILE               write the split to FILE instead of standard output\n"
    "  --help, --version\n"
    "\n"
    "Status: 0 a split was found; 1 no split exists (the reason on standard error);\n"
    "2 unknown (the time limit ran out); 3 the input cannot be used.\n";

int fail(const std::string& message, int status) {
  vesk::write_stderr("vesk-solve: " + message + "\n");
  return status;
}

int usage_error(const std::string& message) {
  vesk::write_stderr("vesk-solve: " + message + "\n" + kUsage);
  return 3;
}

std::string describe(const vesk::solve::ReadError& e) {
  using vesk::solve::ReadError;
  std::string place =
      "line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ": ";
  const std::string quoted = "\"" + vesk::quote_bytes(e.bytes) + "\"";
  switch (e.kind) {
    case ReadError::Ends:
      return place + e.due + " is due, but the input ends";
    case ReadError::NotNumber:
      return place + e.due + " is due, but " + quoted + " stands there";
    case ReadError::TooLarge:
      return place + e.due + " is " + quoted + ", more than 4294967295";
    case ReadError::ZeroCount:
      return place + e.due + " is 0, but there must be at least one " +
             (e.due == "N" ? "piece" : "group");
    case ReadError::Trailing:
      return place + quoted + " follows the last sum";
    case ReadError::Unreadable:
      return std::string(vesk::error_text(e.error));
    case ReadError::None:
      break;
  }
  return {};
}

bool parse_seconds(const char* text, double& out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(v) || v <= 0) return false;
  out = v;
  return true;
}

bool parse_mib(const char* text, std::size_t& out) {
  if (*text < '0' || *text > '9') return false;
  std::size_t v = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<std::size_t>(*p - '0');
    if (v > (std::size_t{1} << 40)) return false;
  }
  if (v == 0) return false;
  out = v << 20;
  return true;
}

int run(int argc, char** argv, vesk::solve::Limits& limits) {
  const char* input = nullptr;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--help") {
      vesk::write_stdout(std::string(kUsage) + kHelp);
      return 0;
    }
    if (a == "--version") {
      vesk::write_stdout(std::string("vesk-solve ") + vesk::kVersion + "\n");
      return 0;
    }
    if (a == "--time-limit" || a == "--memory-limit" || a == "-o") {
      if (!has_value) return usage_error(std::string(a) + " needs a value");
      const char* v = argv[++i];
      if (a == "-o") {
        output = v;
      } else if (a == "--time-limit" ? !parse_seconds(v, limits.seconds)
                                     : !parse_mib(v, limits.memory_bytes)) {
        return usage_error(std::string(a) + ": \"" + vesk::quote_bytes(v) + "\" is not " +
                           (a == "--time-limit" ? "a number of seconds above 0"
                                                : "a whole number of MiB above 0"));
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("unknown option \"" + vesk::quote_bytes(a) + "\"");
    } else if (input != nullptr) {
      return usage_error("one input file at most");
    } else {
      input = argv[i];
    }
  }
  const bool from_stdin = input == nullptr || std::string_view(input) == "-";
  const std::string name = from_stdin ? "standard input" : input;

  vesk::FileSource file(0);
  if (!from_stdin && !file.open(input))
    return fail(name + ": " + std::string(vesk::error_text(file.error())), 3);
  vesk::solve::InstanceLoad load = vesk::solve::read_instance(file);
  if (load.error.kind != vesk::solve::ReadError::None) {
    if (load.error.kind == vesk::solve::ReadError::Unreadable && file.error() != 0)
      load.error.error = file.error();
    return fail(name + ": " + describe(load.error), 3);
  }

  const vesk::solve::Result result = vesk::solve::solve(load.instance, limits);
  if (result.status == vesk::solve::Status::NoSplit) return fail("no split: " + result.reason, 1);
  if (result.status == vesk::solve::Status::Unknown) return fail("unknown: " + result.reason, 2);

  const std::string text = vesk::solve::answer_text(result.groups);
  const int error = output == nullptr ? vesk::write_stdout(text) : vesk::write_file(output, text);
  if (error != 0)
    return fail(
        (output == nullptr ? std::string("standard output") : vesk::quote_bytes(output, 120, 480)) +
            ": " + std::string(vesk::error_text(error)),
        3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The time limit counts from here: reading and the quick proofs too.
  vesk::solve::Limits limits;
  vesk::prepare_standard_streams();
  try {
    return run(argc, argv, limits);
  } catch (const std::bad_alloc&) {
    vesk::write_stderr("vesk-solve: out of memory\n");
    return 3;
  }
}
