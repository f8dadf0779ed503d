// SPDX-License-Identifier: MIT
// The command line of every program: options with and without values,
// operands, --help and --version, and the numbers that option values hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// An option that a program takes: "--n", "-o".
struct OptionSpec {
  std::string_view name;
  bool takes_value = false;
  bool repeatable = false;  // may be given more than once, each kept in order
};

struct CommandLine {
  enum Action { Run, Help, Version } action = Run;
  struct Option {
    std::string_view name;
    std::string_view value;  // empty for an option without a value
  };
  std::vector<Option> options;             // in the order given
  std::vector<std::string_view> operands;  // the other arguments, in order
  std::string error;  // the first thing wrong, one sentence without a line end; empty when none

  bool has(std::string_view name) const;
};

// Reads `args`, the arguments after the program's name:
//  - a command line that is exactly "--help" or exactly "--version" asks
//    for that; either word among other arguments is an error;
//  - an option that takes a value takes it as "--name=value" or as the
//    next argument, whatever that is;
//  - "--" ends the options; "-" and every argument that does not begin
//    with "-" is an operand;
//  - an unknown option, a missing value, a value given to an option that
//    takes none, and an option given twice (unless it is repeatable) are
//    errors. The first error is
//    kept, and the reading goes on, so that every option is seen.
CommandLine parse_command_line(const std::vector<std::string_view>& args,
                               const std::vector<OptionSpec>& specs);

// "`error`; see `program` --help", the line a program gives for wrong
// arguments.
std::string with_help_hint(std::string_view error, std::string_view program);

// "`program` <version>\n", the answer to --version.
std::string version_line(std::string_view program);

// Option values.
enum class Overflow {
  Refuse,    // a value above 2^64 - 1 is no number
  Saturate,  // it becomes 2^64 - 1, for a caller that then reports its range
};
// Decimal digits only, at least one: no sign, no blank.
std::optional<std::uint64_t> parse_decimal(std::string_view text,
                                           Overflow overflow = Overflow::Refuse);
// The same from `low` to `high`, and without a leading zero.
std::optional<std::uint64_t> parse_decimal_in(std::string_view text, std::uint64_t low,
                                              std::uint64_t high);
// A number of seconds above 0, as strtod reads it, finite.
std::optional<double> parse_seconds(std::string_view text);

}  // namespace vesk
