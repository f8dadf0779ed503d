// SPDX-License-Identifier: MIT
#include "validate/options.hpp"

#include <cstdint>
#include <string_view>

#include "support/arguments.hpp"

namespace vesk::validate {
namespace {

constexpr std::uint64_t kMaxTestCase = 1073741822;  // the largest that testlib takes

// testlib's validator arguments, each with a value (see registerValidation),
// and this program's own options.
const std::vector<OptionSpec>& option_specs() {
  static const std::vector<OptionSpec> specs = {
      {"--testset", true},
      {"--group", true},
      {"--testOverviewLogFileName", true},
      {"--testMarkupFileName", true},
      {"--testCase", true},
      {"--testCaseFileName", true},
      {"--icpc", false},
      {"--max-n", true},
      {"--max-m", true},
      {"--max-length", true},
      {"--line-end", true},
      {"--solvable", false},
      {"--solve-seconds", true},
  };
  return specs;
}

}  // namespace

Invocation parse_arguments(const std::vector<std::string>& args) {
  Invocation inv;
  const CommandLine c =
      parse_command_line(std::vector<std::string_view>(args.begin(), args.end()), option_specs());
  inv.help = c.action == CommandLine::Help;
  inv.version = c.action == CommandLine::Version;
  inv.error = c.error;
  auto fail = [&inv](const std::string& why) {
    if (inv.error.empty()) inv.error = why;
  };
  for (const CommandLine::Option& o : c.options) {
    const std::string a(o.name);
    const std::string_view value = o.value;
    if (a == "--icpc") {
      inv.convention = Convention::Icpc;
    } else if (a == "--testset" || a == "--testCase") {
      if (a == "--testset" && value.empty())
        fail(a + " needs a value");
      else if (a == "--testCase" && !parse_decimal_in(value, 1, kMaxTestCase))
        fail("--testCase needs a number from 1 to " + std::to_string(kMaxTestCase));
    } else if (a == "--max-n" || a == "--max-m" || a == "--max-length") {
      std::uint64_t& limit = a == "--max-n"   ? inv.bounds.max_n
                             : a == "--max-m" ? inv.bounds.max_m
                                              : inv.bounds.max_length;
      if (const auto v = parse_decimal_in(value, 1, kMaxTotal))
        limit = *v;
      else
        fail(a + " needs a number from 1 to " + std::to_string(kMaxTotal));
    } else if (a == "--testOverviewLogFileName") {
      inv.overview_file = std::string(value);
    } else if (a == "--solvable") {
      inv.solvable = true;
    } else if (a == "--solve-seconds") {
      if (const auto v = parse_decimal_in(value, 1, 86400))
        inv.solve_seconds = static_cast<double>(*v);
      else
        fail("--solve-seconds needs a number from 1 to 86400");
    } else if (a == "--line-end") {
      if (value == "lf")
        inv.bounds.line_end = LineEnd::Lf;
      else if (value == "crlf")
        inv.bounds.line_end = LineEnd::CrLf;
      else
        fail("--line-end needs lf or crlf");
    }
  }
  inv.files.assign(c.operands.begin(), c.operands.end());
  if (inv.convention == Convention::Icpc && !inv.files.empty())
    fail("--icpc reads the input on standard input, and takes no file names");
  else if (!inv.files.empty())
    inv.convention = Convention::Batch;
  // testlib writes one test's overview, of the input on standard input.
  if (inv.convention == Convention::Batch && !inv.overview_file.empty())
    fail(
        "--testOverviewLogFileName writes the overview of the one input on standard input, "
        "as testlib does, not of FILE operands");
  return inv;
}

std::string usage_text() {
  return "Usage: vesk-validate [options] < input            (testlib, Polygon: status 0 or 3)\n"
         "  or:  vesk-validate --icpc [options] < input     (ICPC packages: status 42 or 43)\n"
         "  or:  vesk-validate [options] FILE...            (one line per file: ok or the fault)\n"
         "Validates a task input: \"N M\", then N lengths, then M sums, one line each,\n"
         "numbers separated by one space, every line ended by LF or by CR LF alike.\n"
         "The lengths must add up to the sums' total, at most 4294967295.\n"
         "\n"
         "Options:\n"
         "  --max-n V            1 <= N <= V (default " +
         std::to_string(kTaskMaxN) + ", the task's)\n" +
         "  --max-m V            1 <= M <= V (default " + std::to_string(kTaskMaxM) +
         ", the task's)\n" +
         "  --max-length V       1 <= each length <= V (default 4294967295)\n"
         "  --line-end lf|crlf   demand one kind of line end\n"
         "  --solvable           also demand a split, found by the exact solver\n"
         "  --solve-seconds S    how long it may search (default 10); an instance it\n"
         "                       cannot decide in time is rejected too\n"
         "  --icpc               the ICPC convention\n"
         "  --help               print this help and exit\n"
         "  --version            print the version and exit\n"
         "testlib's --testset, --group, --testMarkupFileName, --testCase and\n"
         "--testCaseFileName are accepted with their values, and ignored.\n"
         "--testOverviewLogFileName FILE writes testlib's overview of the input there.\n"
         "\n"
         "Exit status:\n"
         "  testlib:  0 valid, 3 invalid or wrong arguments (\"FAIL ...\" on standard error)\n"
         "  --icpc:   42 valid, 43 invalid, 1 wrong arguments\n"
         "  files:    0 every file valid, 1 a file invalid, 2 wrong arguments or\n"
         "            standard output cannot be written\n"
         "\n"
         "Examples:\n"
         "  vesk-validate < tests/01\n"
         "  vesk-validate --icpc --max-n 1000000 --max-m 1000 < data/secret/1.in\n"
         "  vesk-validate --solvable data/*/*.in\n";
}

}  // namespace vesk::validate
