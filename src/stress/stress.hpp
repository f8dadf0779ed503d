// SPDX-License-Identifier: MIT
// Stress testing: instances from the generator's families, a solution run
// on each until one fails or the budget runs out, and the failing one
// shrunk to the smallest that still fails the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gen/families.hpp"
#include "gen/instance.hpp"
#include "judge/trial.hpp"
#include "stress/shrink.hpp"

namespace vesk::stress {

struct Plan {
  std::vector<gen::Family> families;  // taken in turn; solvable ones only
  gen::Options options;
  gen::LineEnd line_end = gen::LineEnd::Lf;
  std::uint64_t first_seed = 1;       // run k (from 0) has seed first_seed + k
  std::optional<std::uint64_t> runs;  // at most this many instances
  double seconds = 10;                // and for at most this long
  std::size_t max_shrink_tries = 20000;
  run::Solution solution;
};

// The vesk-gen command line that writes the instance of `family` and `seed`.
std::string gen_command(const Plan& plan, gen::Family family, std::uint64_t seed);

// Why the plan cannot run: a family without a split, or options that a
// family refuses; empty when it can.
std::string check_plan(const Plan& plan);

struct Found {
  std::uint64_t runs = 0;  // instances run
  bool failed = false;
  double seconds_to_failure = 0;
  gen::Family family = gen::Family::Random;
  std::uint64_t seed = 0;
  Case first;  // the instance that failed first
  run::Result first_result;
  Case smallest;       // after shrinking
  run::Result result;  // its verdict
  std::string answer;  // the solution's answer to it
  Shrunk shrunk;
  double shrink_seconds = 0;
  std::string fault;  // no verdict could be had: the solution cannot run, say
};

struct Events {
  // After each generated instance.
  std::function<void(std::uint64_t run, gen::Family, std::uint64_t seed, const run::Result&)> ran;
  // After each shrinking candidate, with the smallest failing case so far.
  std::function<void(std::size_t tries, const Case& smallest)> shrinking;
};

Found stress(const Plan& plan, const Events& events);

// The case's task input in the plan's line end.
std::string task_bytes(const Plan& plan, const Case& c);

}  // namespace vesk::stress
