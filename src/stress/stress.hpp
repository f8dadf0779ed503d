// SPDX-License-Identifier: MIT
// Stress testing: instances from the generator's families, small ones
// first and larger as the runs pass, a solution run on each until one
// fails or the time runs out; the failure run again, to tell a flaky one
// apart; and the failing instance shrunk, within its own time, to the
// smallest that still fails the same way.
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
  gen::Options options;               // given ones hold at every size step
  gen::LineEnd line_end = gen::LineEnd::Lf;
  std::uint64_t first_seed = 1;       // run k (from 0) has seed first_seed + k
  std::optional<std::uint64_t> runs;  // at most this many instances
  double seconds = 10;                // the search: no instance starts after this
  double shrink_seconds = 10;         // and no retry or shrinking candidate after both
  std::size_t max_shrink_tries = 20000;
  bool keep = false;  // leave the temporary folder in place
  run::Solution solution;
};

// One size step: the options that the families get there, where the plan
// gives none. The last step is the families' own defaults.
struct SizeStep {
  std::optional<std::uint64_t> n, m, max_length;
};

// The size steps of `plan`, the smallest first: a few pieces, then more,
// with more groups and longer lengths, up to the families' defaults. Steps
// that the plan's own options make alike are one.
std::vector<SizeStep> size_steps(const Plan& plan);

// The options of `family` at `step`; nullopt where the family cannot make
// an instance of that size (it is left out at that step).
std::optional<gen::Options> options_at(const Plan& plan, const SizeStep& step, gen::Family family);

// "up to 3 pieces, 2 groups, lengths up to 5", or for the last step "the
// families' own sizes".
std::string step_text(const SizeStep& step);

// The vesk-gen command line that writes the instance of `family`,
// `options` and `seed`.
std::string gen_command(const Plan& plan, gen::Family family, const gen::Options& options,
                        std::uint64_t seed);

// Why the plan cannot run: a family without a split, or options that a
// family refuses; empty when it can.
std::string check_plan(const Plan& plan);

struct Found {
  std::uint64_t runs = 0;  // instances run
  bool failed = false;
  double seconds_to_failure = 0;
  gen::Family family = gen::Family::Random;
  gen::Options options;  // those of the failing instance
  std::uint64_t seed = 0;
  Case first;  // the instance that failed first
  run::Result first_result;
  // The failure did not come back when the same instance ran again:
  // `again` is that run's result, and nothing was shrunk.
  bool flaky = false;
  run::Result again;
  Case smallest;       // after shrinking
  run::Result result;  // its verdict
  std::string answer;  // the solution's answer to it, whole
  Shrunk shrunk;
  double shrink_seconds = 0;
  // Why the shrinking stopped before its end: "the time ran out",
  // "interrupted", or a fault of a run; empty when it came to its end.
  std::string cut;
  std::string fault;   // no verdict could be had: the solution cannot run, say
  std::string folder;  // the temporary folder, when kept
};

struct Events {
  // When the runs reach a new size step.
  std::function<void(const SizeStep&)> step;
  // After each generated instance.
  std::function<void(std::uint64_t run, gen::Family, const gen::Options&, std::uint64_t seed,
                     const run::Result&)>
      ran;
  // After each retry and each shrinking candidate, with the smallest
  // failing case so far and the seconds since the shrinking began.
  std::function<void(std::size_t tries, const Case& smallest, double seconds)> shrinking;
};

Found stress(const Plan& plan, const Events& events);

// The case's task input in the plan's line end.
std::string task_bytes(const Plan& plan, const Case& c);

}  // namespace vesk::stress
