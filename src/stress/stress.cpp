// SPDX-License-Identifier: MIT
#include "stress/stress.hpp"

#include <algorithm>
#include <chrono>

#include "gen/arguments.hpp"
#include "judge/process.hpp"

namespace vesk::stress {
namespace {

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pieces, groups and longest length of each size step before the
// families' defaults: two pieces first, a repeated length likely, then
// more of each, so that a fault that a few pieces show is met while the
// instances are small, and a slow search meets its wrong answers before
// its time limit.
struct StepSize {
  std::uint64_t n, m, max_length;
};
constexpr StepSize kSteps[] = {{2, 1, 3},     {3, 2, 5},     {4, 2, 10},    {5, 2, 10},
                               {6, 3, 20},    {8, 3, 30},    {10, 3, 100},  {13, 4, 100},
                               {16, 4, 1000}, {20, 5, 1000}, {25, 5, 1000}, {32, 5, 1000},
                               {40, 5, 1000}};

// Runs of each family at each size step before the next.
constexpr std::uint64_t kRunsPerFamily = 2;

// Runs of a failing instance again before it is shrunk, and of the
// smallest after.
constexpr int kRetries = 2;

}  // namespace

std::vector<SizeStep> size_steps(const Plan& plan) {
  std::vector<SizeStep> steps;
  const gen::Options& o = plan.options;
  for (const StepSize& s : kSteps) {
    SizeStep step;
    if (!o.n) step.n = s.n;
    if (!o.m) step.m = s.m;
    if (!o.max_length) step.max_length = s.max_length;
    steps.push_back(step);
  }
  steps.push_back({});
  // Options that the plan gives make steps alike: one of each will do.
  std::vector<SizeStep> out;
  for (const SizeStep& s : steps)
    if (out.empty() || out.back().n != s.n || out.back().m != s.m ||
        out.back().max_length != s.max_length)
      out.push_back(s);
  return out;
}

std::optional<gen::Options> options_at(const Plan& plan, const SizeStep& step, gen::Family family) {
  gen::Options o = plan.options;
  if (step.n || step.m || step.max_length) {
    const std::uint64_t n = step.n.value_or(o.n.value_or(0));
    using gen::Family;
    // singletons has M = N, one-group M = 1; the lengths of max add up to
    // 4294967295 at every size, and those of hard have about N/M bits.
    if (!o.n && !(family == Family::Singletons && o.m)) o.n = step.n;
    if (!o.m && family != Family::Singletons && family != Family::OneGroup) o.m = step.m;
    if (!o.max_length && family != Family::Max && family != Family::Hard)
      o.max_length = step.max_length;
    // Fewer lengths than pieces, so that lengths repeat.
    if (family == Family::Duplicates && !o.distinct && n > 0)
      o.distinct = std::max<std::uint64_t>(1, std::min<std::uint64_t>(3, n / 2));
  }
  // A family that cannot make this size sits the step out.
  if (!gen::generate(family, o, plan.first_seed).error.empty()) return std::nullopt;
  return o;
}

std::string step_text(const SizeStep& step) {
  if (!step.n && !step.m && !step.max_length) return "the families' own sizes";
  std::string s;
  std::string sep = "up to ";
  if (step.n) {
    s += sep + std::to_string(*step.n) + " pieces";
    sep = ", ";
  }
  if (step.m) {
    s += sep + std::to_string(*step.m) + (*step.m == 1 ? " group" : " groups");
    sep = ", ";
  }
  if (step.max_length) s += sep + "lengths up to " + std::to_string(*step.max_length);
  return s;
}

std::string gen_command(const Plan& plan, gen::Family family, const gen::Options& options,
                        std::uint64_t seed) {
  return gen::command_line(family, options, plan.line_end, seed);
}

std::string check_plan(const Plan& plan) {
  for (const gen::Family f : plan.families) {
    if (f == gen::Family::Unsolvable)
      return "the family unsolvable has no split, so no answer can be right; choose another";
    const gen::Generated g = gen::generate(f, plan.options, plan.first_seed);
    if (!g.error.empty()) return g.error;
  }
  return "";
}

std::string task_bytes(const Plan& plan, const Case& c) {
  return gen::format_instance(instance_of(c), plan.line_end);
}

Found stress(const Plan& plan, const Events& events) {
  Found found;
  std::string error;
  TempFolder temp;
  if (!temp.create("vesk-stress", error)) {
    found.fault = error;
    return found;
  }
  if (plan.keep) {
    temp.keep();
    found.folder = temp.path();
  }
  // Each run in "run"; the last that failed as the first did is moved to
  // "failed", whose answer is the one reported (and kept).
  const run::RunFolder place{temp.path() + "/run"};
  const run::RunFolder failed{temp.path() + "/failed"};
  const auto start = std::chrono::steady_clock::now();
  const std::vector<SizeStep> steps = size_steps(plan);
  std::size_t step = 0;
  std::uint64_t step_runs = 0;  // runs made at this step
  std::vector<std::optional<gen::Options>> options;
  std::size_t turn = 0;  // whose turn among the families
  for (std::uint64_t k = 0;;) {
    if (plan.runs && k >= *plan.runs) break;
    if (k > 0 && since(start) >= plan.seconds) break;
    if (options.empty() ||
        (step + 1 < steps.size() && step_runs >= kRunsPerFamily * plan.families.size())) {
      if (!options.empty()) ++step;
      // The next step at which some family makes an instance; the last
      // step, the plan's own, is one where each does.
      for (;; ++step) {
        options.clear();
        bool any = false;
        for (const gen::Family f : plan.families) {
          options.push_back(options_at(plan, steps[step], f));
          any = any || options.back().has_value();
        }
        if (any || step + 1 == steps.size()) break;
      }
      step_runs = 0;
      if (events.step) events.step(steps[step]);
    }
    const std::size_t which = turn++ % plan.families.size();
    if (!options[which]) continue;
    const gen::Family family = plan.families[which];
    const std::uint64_t seed = plan.first_seed + k;
    const gen::Generated g = gen::generate(family, *options[which], seed);
    if (!g.error.empty()) {
      found.fault = gen_command(plan, family, *options[which], seed) + ": " + g.error;
      return found;
    }
    const Case c = case_of(g.instance);
    const std::string bytes = task_bytes(plan, c);
    const run::Result r = run::run_test(plan.solution, place, {{}, bytes, {}});
    ++k;
    ++step_runs;
    found.runs = k;
    if (!r.fault.empty()) {
      found.fault = r.fault;
      return found;
    }
    if (events.ran) events.ran(k - 1, family, *options[which], seed, r);
    if (r.accepted()) continue;

    found.failed = true;
    found.seconds_to_failure = since(start);
    found.family = family;
    found.options = *options[which];
    found.seed = seed;
    found.first = c;
    found.first_result = r;
    found.result = r;
    found.smallest = c;
    run::keep_as(place, failed);
    found.answer = run::read_answer(failed);

    // Retries and shrinking have their own time from the failure on, and
    // end by both bounds from the start at the latest; a run under way
    // then ends as it would, so the whole lasts at most both bounds and
    // one run's wall limit.
    const double deadline = std::min(found.seconds_to_failure, plan.seconds) + plan.shrink_seconds;
    const auto shrink_start = std::chrono::steady_clock::now();
    const auto stopped = [&] {
      if (!found.cut.empty()) return true;
      if (interruption() != 0)
        found.cut = "interrupted";
      else if (since(start) >= deadline)
        found.cut = "the time ran out";
      return !found.cut.empty();
    };
    std::size_t tries = 0;
    // Runs `candidate`; true when it fails as the first did. A fault of
    // the run stops the shrinking.
    const auto fails_again = [&](const Case& candidate, run::Result* other) {
      const std::string bytes = task_bytes(plan, candidate);
      const run::Result cr = run::run_test(plan.solution, place, {{}, bytes, {}});
      if (events.shrinking) events.shrinking(++tries, found.smallest, since(shrink_start));
      if (!cr.fault.empty()) {
        found.cut = interruption() != 0 ? "interrupted" : cr.fault;
        return false;
      }
      if (!cr.same_failure(r)) {
        if (other != nullptr) *other = cr;
        return false;
      }
      found.result = cr;
      run::keep_as(place, failed);
      found.answer = run::read_answer(failed);
      return true;
    };
    // A failure that does not come back on the same instance is told as
    // such, not shrunk: its smaller instances would fail only by chance.
    for (int again = 0; again < kRetries && !stopped(); ++again) {
      run::Result other;
      if (!fails_again(c, &other) && found.cut.empty()) {
        found.flaky = true;
        found.again = other;
        found.shrink_seconds = since(shrink_start);
        return found;
      }
    }
    if (found.cut.empty()) {
      found.shrunk = shrink(
          c,
          [&](const Case& candidate) {
            const bool fails = fails_again(candidate, nullptr);
            if (fails) found.smallest = candidate;
            return fails;
          },
          plan.max_shrink_tries, stopped);
      found.smallest = found.shrunk.smallest;
    }
    found.shrink_seconds = since(shrink_start);
    return found;
  }
  return found;
}

}  // namespace vesk::stress
