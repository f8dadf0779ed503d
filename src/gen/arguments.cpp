// SPDX-License-Identifier: MIT
#include "gen/arguments.hpp"

#include <cstdint>
#include <utility>

#include "gen/random.hpp"
#include "support/arguments.hpp"
#include "support/quote.hpp"
#include "support/task_limits.hpp"

namespace vesk::gen {
namespace {

Command failed(Command c, std::string why) {
  c.error = std::move(why);
  return c;
}

}  // namespace

std::vector<OptionSpec> instance_option_specs() {
  return {{"--n", true},
          {"--m", true},
          {"--max-length", true},
          {"--distinct", true},
          {"--line-end", true}};
}

bool take_instance_option(const CommandLine::Option& o, Options& options, LineEnd& line_end,
                          std::string& error) {
  const std::string_view name = o.name, value = o.value;
  auto fail = [&](const std::string& why) {
    if (error.empty()) error = std::string(name) + why + ", not \"" + quote_bytes(value) + "\"";
  };
  if (name == "--line-end") {
    if (value == "lf")
      line_end = LineEnd::Lf;
    else if (value == "crlf")
      line_end = LineEnd::CrLf;
    else
      fail(" is lf or crlf");
    return true;
  }
  std::optional<std::uint64_t>* const target = name == "--n"            ? &options.n
                                               : name == "--m"          ? &options.m
                                               : name == "--max-length" ? &options.max_length
                                               : name == "--distinct"   ? &options.distinct
                                                                        : nullptr;
  if (target == nullptr) return false;
  *target = parse_decimal(value, Overflow::Saturate);
  if (!*target) fail(" takes a decimal number");
  return true;
}

std::string command_line(Family family, const Options& options, LineEnd line_end,
                         std::uint64_t seed) {
  std::string s = std::string("vesk-gen ") + family_name(family);
  const auto add = [&](const char* name, const std::optional<std::uint64_t>& v) {
    if (v) s += std::string(" ") + name + " " + std::to_string(*v);
  };
  add("--n", options.n);
  add("--m", options.m);
  add("--max-length", options.max_length);
  add("--distinct", options.distinct);
  if (line_end == LineEnd::CrLf) s += " --line-end crlf";
  return s + " --seed " + std::to_string(seed);
}

Command parse_command(const std::vector<std::string_view>& args) {
  Command c;
  std::vector<OptionSpec> specs = instance_option_specs();
  specs.insert(specs.end(), {{"--seed", true}, {"--answer", true}});
  const CommandLine line = parse_command_line(args, specs);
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
    if (name == "--answer") {
      c.answer_path = std::string(value);
      continue;
    }
    // The seed comes from the options that shape the instance, but the
    // line end.
    if (name != "--line-end") {
      hashed.push_back(name);
      hashed.push_back(value);
    }
    std::string error;
    if (take_instance_option(o, c.options, c.line_end, error)) {
      if (!error.empty()) return failed(c, error);
      continue;
    }
    seed = parse_decimal(value);  // --seed: it must fit
    if (!seed) {
      return failed(c, "--seed takes a decimal number up to 18446744073709551615, not \"" +
                           quote_bytes(value) + "\"");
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
