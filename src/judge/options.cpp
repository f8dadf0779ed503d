// SPDX-License-Identifier: MIT
#include "judge/options.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "judge/source.hpp"
#include "support/quote.hpp"

namespace vesk::run {

std::vector<OptionSpec> solution_option_specs() {
  return {{"--stdio", false},
          {"--time-limit", true},
          {"--memory-limit", true},
          {"--output-limit", true}};
}

bool take_solution_option(const CommandLine::Option& o, Solution& solution, std::string& error) {
  const auto refuse = [&](const char* what) {
    if (error.empty())
      error = std::string(o.name) + ": \"" + quote_bytes(o.value) + "\" is not " + what;
  };
  if (o.name == "--stdio") {
    solution.stdio = true;
  } else if (o.name == "--time-limit") {
    const auto v = parse_seconds(o.value);
    if (v && *v <= 86400)
      solution.limits.time_seconds = *v;
    else
      refuse("a number of seconds above 0, up to 86400");
  } else if (o.name == "--memory-limit" || o.name == "--output-limit") {
    const auto v = parse_decimal_in(o.value, 1, std::uint64_t{1} << 20);
    if (!v)
      refuse("a whole number of MiB from 1 to 1048576");
    else if (o.name == "--memory-limit")
      solution.limits.memory_mib = *v;
    else
      solution.limits.output_mib = *v;
  } else {
    return false;
  }
  return true;
}

std::string solution_options_help() {
  return "  --stdio              feed the test on standard input and take the answer from\n"
         "                       standard output, instead of vesk.inp and vesk.out\n"
         "  --time-limit SECONDS\n"
         "                       CPU time of a run (default 2); the wall clock gets\n"
         "                       2 * SECONDS + 1; at the limit the process group is killed\n"
         "  --memory-limit MIB   peak resident memory of a run (default 256)\n"
         "  --output-limit MIB   the size of each file a run writes, the answer among them\n"
         "                       (default 64)\n";
}

CommandLine parse_before_program(const std::vector<std::string_view>& args,
                                 const std::vector<OptionSpec>& specs,
                                 std::vector<std::string_view>& program) {
  std::size_t end = 0;
  std::size_t from = args.size();
  for (; end < args.size(); ++end) {
    const std::string_view a = args[end];
    if (a == "--") {
      from = end + 1;
      break;
    }
    if (a.size() < 2 || a[0] != '-') {
      from = end;
      break;
    }
    // An option's value in the next argument is no PROGRAM.
    for (const OptionSpec& s : specs)
      if (s.takes_value && a == s.name) ++end;
  }
  end = std::min(end, args.size());
  program.assign(args.begin() + static_cast<std::ptrdiff_t>(std::min(from, args.size())),
                 args.end());
  return parse_command_line(
      std::vector<std::string_view>(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(end)),
      specs);
}

bool take_program(const std::vector<std::string_view>& program, Solution& solution,
                  std::string& error) {
  if (program.empty()) {
    error = "no PROGRAM given";
    return false;
  }
  const std::string name(program[0]);
  std::string why;
  std::optional<std::string> path;
  if (source_kind(name) != SourceKind::None) {
    // A source file: build_source makes it a program before the run.
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) path = absolute_path(name, ec);
    if (!path || ec) {
      error = "cannot read the source file \"" + quote_path(name) +
              "\": " + (ec ? ec.message() : "no such file");
      return false;
    }
  } else {
    path = find_program(name, why);
  }
  if (!path) {
    error = "cannot run \"" + quote_path(name) + "\": " + why;
    return false;
  }
  solution.argv = {*path};
  // The program runs in a folder of its own: an argument that names a
  // file or folder here, by a relative path, is made absolute ("sol.py"
  // for "python3 sol.py"). Options and absolute paths stay as they are.
  for (std::size_t k = 1; k < program.size(); ++k) {
    std::string arg(program[k]);
    std::error_code ec;
    if (!arg.empty() && arg[0] != '-' && !std::filesystem::path(arg).is_absolute() &&
        std::filesystem::exists(std::filesystem::symlink_status(arg, ec))) {
      const std::string full = absolute_path(arg, ec);
      if (!ec) arg = full;
    }
    solution.argv.push_back(std::move(arg));
  }
  return true;
}

bool split_command(std::string_view text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) {
        error = "an open quote (') in the command \"" + quote_bytes(text) + "\"";
        return false;
      }
      word.append(text.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) {
          error = "an open quote (\") in the command \"" + quote_bytes(text) + "\"";
          return false;
        }
        if (text[i] == '"') break;
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
          ++i;
        word += text[i];
      }
    } else if (c == '\\') {
      if (++i >= text.size()) {
        error = "a backslash at the end of the command \"" + quote_bytes(text) + "\"";
        return false;
      }
      word += text[i];
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(std::move(word));
  if (words.empty()) error = "an empty command";
  return !words.empty();
}

}  // namespace vesk::run
