// SPDX-License-Identifier: MIT
#include "run/options.hpp"

#include "judge/judge.hpp"

namespace vesk::run {

bool parse_count(std::string_view s, unsigned long long max, unsigned long long& value) {
  if (s.empty() || s.size() > 19) return false;
  unsigned long long v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long long>(c - '0');
  }
  if (v == 0 || v > max) return false;
  value = v;
  return true;
}

namespace {

// Seconds as digits with at most three decimals, from 0.001 to 86400.
bool parse_seconds(std::string_view s, double& value) {
  const std::size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view frac = dot == std::string_view::npos ? "" : s.substr(dot + 1);
  if (whole.empty() || whole.size() > 5 || frac.size() > 3) return false;
  if (dot != std::string_view::npos && frac.empty()) return false;
  unsigned long long millis = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return false;
    millis = millis * 10 + static_cast<unsigned long long>(c - '0');
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const char c = k < frac.size() ? frac[k] : '0';
    if (c < '0' || c > '9') return false;
    millis = millis * 10 + static_cast<unsigned long long>(c - '0');
  }
  if (millis == 0 || millis > 86400000) return false;
  value = static_cast<double>(millis) / 1000.0;
  return true;
}

}  // namespace

Taken take_solution_option(const std::vector<std::string_view>& args, std::size_t& i,
                           Solution& solution, std::string& error) {
  const std::string_view name = args[i];
  if (name == "--stdio") {
    solution.stdio = true;
    return Taken::Yes;
  }
  if (name != "--time-limit" && name != "--memory-limit" && name != "--output-limit")
    return Taken::No;
  if (i + 1 >= args.size()) {
    error = std::string(name) + " needs a value";
    return Taken::Error;
  }
  const std::string_view value = args[++i];
  const std::string quoted = "\"" + quote_path(value) + "\"";
  unsigned long long mib = 0;
  if (name == "--time-limit") {
    if (!parse_seconds(value, solution.limits.time_seconds)) {
      error = "--time-limit takes seconds from 0.001 to 86400, not " + quoted;
      return Taken::Error;
    }
  } else if (!parse_count(value, 1u << 20, mib)) {
    error = std::string(name) + " takes MiB from 1 to 1048576, not " + quoted;
    return Taken::Error;
  } else if (name == "--memory-limit") {
    solution.limits.memory_mib = mib;
  } else {
    solution.limits.output_mib = mib;
  }
  return Taken::Yes;
}

std::string solution_options_help() {
  return "  --stdio              feed the test on standard input and read the answer from\n"
         "                       standard output, instead of vesk.inp and vesk.out\n"
         "  --time-limit SECONDS CPU time of a run (default 2); the wall clock gets\n"
         "                       2 * SECONDS + 1; at the limit the process group is killed\n"
         "  --memory-limit MIB   peak resident memory of a run (default 256)\n"
         "  --output-limit MIB   the size of each file a run writes, the answer among them\n"
         "                       (default 64)\n";
}

bool take_program(const std::vector<std::string_view>& args, std::size_t i, Solution& solution,
                  std::string& error) {
  if (i >= args.size()) {
    error = "no PROGRAM given";
    return false;
  }
  const std::string name(args[i]);
  std::string why;
  const auto path = find_program(name, why);
  if (!path) {
    error = "cannot run \"" + quote_path(name) + "\": " + why;
    return false;
  }
  solution.argv = {*path};
  for (std::size_t k = i + 1; k < args.size(); ++k) solution.argv.emplace_back(args[k]);
  return true;
}

}  // namespace vesk::run
