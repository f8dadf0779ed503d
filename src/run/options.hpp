// SPDX-License-Identifier: MIT
// The options that both vesk-judge and vesk-stress take for running a
// solution: --stdio, --time-limit, --memory-limit and --output-limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run/trial.hpp"

namespace vesk::run {

enum class Taken { No, Yes, Error };

// Takes the option at args[i] (and its value, advancing i) into
// `solution` when it is one of these; Error with `error` set for a bad
// value or a missing one.
Taken take_solution_option(const std::vector<std::string_view>& args, std::size_t& i,
                           Solution& solution, std::string& error);

// The lines of --help for these options.
std::string solution_options_help();

// The program and its arguments from args[i] on: nullopt-like false with
// `error` when it cannot be run.
bool take_program(const std::vector<std::string_view>& args, std::size_t i, Solution& solution,
                  std::string& error);

// A positive whole number up to `max`; false otherwise.
bool parse_count(std::string_view s, unsigned long long max, unsigned long long& value);

}  // namespace vesk::run
