// SPDX-License-Identifier: MIT
#include "gen/arguments.hpp"

#include <cstdint>
#include <utility>

#include "gen/random.hpp"
#include "support/arguments.hpp"
#include "support/task_limits.hpp"

namespace vesk::gen {
namespace {

Command failed(Command c, std::string why) {
  c.error = std::move(why);
  return c;
}

}  // namespace

Command parse_command(const std::vector<std::string_view>& args) {
  Command c;
  const CommandLine line = parse_command_line(args, {{"--n", true},
                                                     {"--m", true},
                                                     {"--max-length", true},
                                                     {"--distinct", true},
                                                     {"--line-end", true},
                                                     {"--seed", true},
                                                     {"--answer", true}});
  if (line.action == CommandLine::Help) c.action = Command::Help;
  if (line.action == CommandLine::Version) c.action = Command::Version;
  if (c.action != Command::Generate) return c;
  if (line.operands.empty() && line.error.empty())
    return failed(c, with_help_hint("no family given", "vesk-gen"));
  if (!line.operands.empty()) {
    const std::string_view name = line.operands[0];
    const auto family = family_named(name);
    if (!family)
      return failed(c, with_help_hint("unknown family \"" + std::string(name) + "\"", "vesk-gen"));
    c.family = *family;
  }
  if (!line.error.empty()) return failed(c, with_help_hint(line.error, "vesk-gen"));
  if (line.operands.size() > 1)
    return failed(c, "unexpected argument \"" + std::string(line.operands[1]) + "\"");

  std::vector<std::string_view> hashed{line.operands[0]};
  std::optional<std::uint64_t> seed;
  for (const CommandLine::Option& o : line.options) {
    const std::string_view name = o.name, value = o.value;
    const std::string quoted = "\"" + std::string(value) + "\"";
    if (name == "--answer") {
      c.answer_path = std::string(value);
      continue;
    }
    if (name == "--line-end") {
      if (value == "lf")
        c.line_end = LineEnd::Lf;
      else if (value == "crlf")
        c.line_end = LineEnd::CrLf;
      else
        return failed(c, "--line-end is lf or crlf, not " + quoted);
      continue;
    }
    hashed.push_back(name);
    hashed.push_back(value);
    std::optional<std::uint64_t>* target = name == "--n"            ? &c.options.n
                                           : name == "--m"          ? &c.options.m
                                           : name == "--max-length" ? &c.options.max_length
                                           : name == "--distinct"   ? &c.options.distinct
                                                                    : &seed;
    // A count beyond 2^64 - 1 becomes 2^64 - 1, so that the family reports
    // its range; a seed must fit.
    *target = parse_decimal(value, target == &seed ? Overflow::Refuse : Overflow::Saturate);
    if (!*target) {
      return failed(c, std::string(name) + " takes a decimal number" +
                           (target == &seed ? " up to 18446744073709551615" : "") + ", not " +
                           quoted);
    }
  }
  if (c.family == Family::Unsolvable && c.answer_path)
    return failed(
        c, "unsolvable: the instance has no split, so there is no answer; leave out --answer");
  c.seed = seed ? *seed : seed_from_arguments(hashed);
  return c;
}

std::string usage_text() {
  std::string families;
  for (const FamilyInfo& f : kFamilies) {
    families += "  ";
    families += f.name;
    families.append(16 - std::string_view(f.name).size(), ' ');
    families += f.summary;
    families += '\n';
  }
  return "Usage: vesk-gen FAMILY [options]\n"
         "Writes a task input in the canonical layout on standard output.\n"
         "\n"
         "Families:\n" +
         families +
         "\n"
         "Options:\n"
         "  --n N            pieces, at most 100000000\n"
         "  --m M            groups, from 1 to N\n"
         "  --max-length L   the largest length\n"
         "  --distinct D     distinct lengths (duplicates)\n"
         "  --line-end E     lf (default) or crlf\n"
         "  --seed S         the seed, from 0 to 18446744073709551615; by default a hash of\n"
         "                   the arguments but --answer and --line-end\n"
         "  --answer FILE    also write the planted split, in the layout of an answer\n"
         "  --help           print this help and exit\n"
         "  --version        print the version and exit\n"
         "Each family has its defaults, within the task's limits N <= " +
         std::to_string(kTaskMaxN) + " and M <= " + std::to_string(kTaskMaxM) +
         "\nbut for max. Each option takes its value as --n 5 or as --n=5.\n"
         "\n"
         "Exit status:\n"
         "  0  written\n"
         "  1  a write failed\n"
         "  2  wrong arguments\n"
         "\n"
         "Examples:\n"
         "  vesk-gen random --n 99 --m 9 --max-length 10000000 > 01\n"
         "  vesk-gen greedy-killer --seed 2 --answer 02.ans > 02\n"
         "  vesk-gen max --line-end crlf > 03\n";
}

}  // namespace vesk::gen
