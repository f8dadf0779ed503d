// SPDX-License-Identifier: MIT
// The command line of vesk-gen: a family, options, and where the seed
// comes from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gen/families.hpp"
#include "gen/instance.hpp"
#include "support/arguments.hpp"

namespace vesk::gen {

struct Command {
  enum Action { Generate, Help, Version } action = Generate;
  Family family = Family::Random;
  Options options;
  LineEnd line_end = LineEnd::Lf;
  std::optional<std::string> answer_path;
  // From --seed, or else a hash of the arguments other than --answer and
  // --line-end: writing the planted answer, or another line end, keeps
  // the same instance.
  std::uint64_t seed = 0;
  std::string error;  // set when the arguments are wrong
};

// `args` leaves out the program's name.
Command parse_command(const std::vector<std::string_view>& args);

// The options that shape an instance, --n, --m, --max-length, --distinct
// and --line-end, for vesk-gen and for the programs that generate as it
// does (vesk-stress).
std::vector<OptionSpec> instance_option_specs();
// Takes `o` into `options` or `line_end` where it is one of those: true
// then, with `error` set to what is wrong with its value, in vesk-gen's
// words, where nothing was wrong before. A count beyond 2^64 - 1 becomes
// 2^64 - 1, so that the family reports its range.
bool take_instance_option(const CommandLine::Option& o, Options& options, LineEnd& line_end,
                          std::string& error);
// The vesk-gen command line that writes the instance of `family` with
// `options`, `line_end` and `seed`, as parse_command reads it back.
std::string command_line(Family family, const Options& options, LineEnd line_end,
                         std::uint64_t seed);

std::string usage_text();

}  // namespace vesk::gen
