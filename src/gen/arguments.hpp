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

std::string usage_text();

}  // namespace vesk::gen
