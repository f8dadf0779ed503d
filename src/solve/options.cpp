// SPDX-License-Identifier: MIT
#include "solve/options.hpp"

#include <cstddef>
#include <cstdint>

#include "support/quote.hpp"

namespace vesk::solve {
namespace {

// Turns the argument list into a Request in two stages: parse_command_line splits it into options
// and operands, then parse_request checks each value and converts it to the unit the limits use.
// Faults are returned as text in the request, not thrown or printed, and the first one found is
// kept.
constexpr std::uint64_t kMaxMib = std::uint64_t{1} << 40;

}  // namespace

const char* const kUsage =
    "usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB]\n"
    "                  [--work-limit UNITS] [-o FILE] [FILE]\n";

// The defaults named here are not set by parse_request, which leaves the field of an absent option
// as Limits initialises it; text and initialiser must change together.
const char* const kHelp =
    "Usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB]\n"
    "                  [--work-limit UNITS] [-o FILE] [FILE]\n"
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

Request parse_request(const std::vector<std::string_view>& args) {
  const CommandLine c = parse_command_line(
      args,
      {{"--time-limit", true}, {"--memory-limit", true}, {"--work-limit", true}, {"-o", true}});
  Request r;
  r.action = c.action;
  r.error = c.error;
  // Options are applied in order, so a repeated one overwrites the earlier value.
  for (const CommandLine::Option& o : c.options) {
    if (o.name == "-o") {
      r.output = o.value;
      continue;
    }
    // What is neither of these two is taken as --memory-limit, so a new option in the list above
    // needs its own branch here.
    const bool seconds = o.name == "--time-limit", work = o.name == "--work-limit";
    if (seconds) {
      if (const auto v = parse_seconds(o.value)) {
        r.limits.seconds = *v;
        continue;
      }
    } else if (work) {
      if (const auto v = parse_decimal(o.value); v && *v > 0) {
        r.limits.work = *v;
        continue;
      }
    } else if (const auto v = parse_decimal(o.value); v && *v > 0 && *v <= kMaxMib) {
      // The shift turns MiB into bytes: 64 becomes 67108864. The bound of 2^40 MiB keeps the
      // result at 2^60 at most, within a 64-bit size_t.
      r.limits.memory_bytes = static_cast<std::size_t>(*v) << 20;
      continue;
    }
    // Reached only by a value that failed its check, as each accepted one continues the loop.
    if (r.error.empty()) {
      r.error = std::string(o.name) + ": \"" + quote_bytes(o.value) + "\" is not " +
                (seconds ? "a number of seconds above 0"
                 : work  ? "a whole number of units above 0"
                         : "a whole number of MiB above 0");
    }
  }
  if (c.operands.size() > 1 && r.error.empty()) r.error = "one input file at most";
  // A lone "-" leaves input empty, which means standard input.
  if (!c.operands.empty() && c.operands[0] != "-") r.input = c.operands[0];
  return r;
}

}  // namespace vesk::solve
