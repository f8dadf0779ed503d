// SPDX-License-Identifier: MIT
#include "stress/stress.hpp"

#include <chrono>

#include "judge/process.hpp"

namespace vesk::stress {
namespace {

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char* family_name(gen::Family f) {
  for (const gen::FamilyInfo& info : gen::kFamilies)
    if (info.family == f) return info.name;
  return "?";
}

}  // namespace

std::string gen_command(const Plan& plan, gen::Family family, std::uint64_t seed) {
  std::string s = std::string("vesk-gen ") + family_name(family);
  const auto add = [&](const char* name, const std::optional<std::uint64_t>& v) {
    if (v) s += std::string(" ") + name + " " + std::to_string(*v);
  };
  add("--n", plan.options.n);
  add("--m", plan.options.m);
  add("--max-length", plan.options.max_length);
  add("--distinct", plan.options.distinct);
  if (plan.line_end == gen::LineEnd::CrLf) s += " --line-end crlf";
  return s + " --seed " + std::to_string(seed);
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
  run::TempFolder temp;
  if (!temp.create("vesk-stress", error)) {
    found.fault = error;
    return found;
  }
  const run::Place place{temp.path() + "/run", ""};
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t k = 0;; ++k) {
    if (plan.runs && k >= *plan.runs) break;
    if (k > 0 && since(start) >= plan.seconds) break;
    const gen::Family family = plan.families[k % plan.families.size()];
    const std::uint64_t seed = plan.first_seed + k;
    const gen::Generated g = gen::generate(family, plan.options, seed);
    if (!g.error.empty()) {
      found.fault = gen_command(plan, family, seed) + ": " + g.error;
      return found;
    }
    const Case c = case_of(g.instance);
    const run::Result r = run::run_test(plan.solution, place, task_bytes(plan, c));
    found.runs = k + 1;
    if (!r.fault.empty()) {
      found.fault = r.fault;
      return found;
    }
    if (events.ran) events.ran(k, family, seed, r);
    if (r.accepted()) continue;

    found.failed = true;
    found.seconds_to_failure = since(start);
    found.family = family;
    found.seed = seed;
    found.first = c;
    found.first_result = r;
    found.result = r;
    found.answer = run::read_answer(place, std::size_t{1} << 20);
    const auto shrink_start = std::chrono::steady_clock::now();
    std::string fault;
    std::size_t tries = 0;
    Case current = c;
    found.shrunk = shrink(
        c,
        [&](const Case& candidate) {
          if (!fault.empty()) return false;
          const run::Result cr = run::run_test(plan.solution, place, task_bytes(plan, candidate));
          if (!cr.fault.empty()) {
            fault = cr.fault;
            return false;
          }
          const bool fails = cr.same_failure(r);
          if (fails) {
            found.result = cr;
            found.answer = run::read_answer(place, std::size_t{1} << 20);
            current = candidate;
          }
          if (events.shrinking) events.shrinking(++tries, current);
          return fails;
        },
        plan.max_shrink_tries);
    found.shrink_seconds = since(shrink_start);
    found.smallest = found.shrunk.smallest;
    found.fault = fault;
    return found;
  }
  return found;
}

}  // namespace vesk::stress
