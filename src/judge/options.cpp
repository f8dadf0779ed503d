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

std::string help_text() {
  return "Usage: vesk-judge [OPTION]... PROGRAM [ARG]...\n"
         "       vesk-judge [OPTION]... --solution CMD [--solution CMD]...\n"
         "Runs PROGRAM with its ARGs on every test, each in a fresh temporary folder that\n"
         "holds the test as vesk.inp, and judges the vesk.out it writes there with the\n"
         "checker. Prints a row per test (verdict, CPU time, peak memory, detail) and a\n"
         "summary line; on a terminal each row as its test finishes. PROGRAM is run with\n"
         "an argument vector, never through a shell; a name without a slash is looked up\n"
         "in PATH. It runs in the temporary folder, so PROGRAM and each ARG that names an\n"
         "existing file or folder by a relative path (python3 sol.py) are made absolute\n"
         "first. A PROGRAM that ends in .cpp (.cc, .cxx, .c++) is compiled once with the\n"
         "system's g++ -O2 -std=c++17, and one that ends in .py is run by python3. This\n"
         "is no sandbox: the program runs as you, on your machine.\n"
         "\n"
         "With several solutions (each --solution CMD, and PROGRAM if given), each runs\n"
         "on every test, and the table has a column per solution.\n"
         "\n"
         "Options:\n"
         "  --tests DIR          the tests: a package's data/ folder (NAME.in), or a folder\n"
         "                       of folders that each hold a vesk.inp; may be repeated\n"
         "                       (default: data/ in the current folder)\n" +
         solution_options_help() +
         "  --keep               keep the temporary folder, and say where it is\n"
         "  --solution CMD       one more solution to judge: CMD is split into words at\n"
         "                       blanks, with '...', \"...\" and \\ as in a shell, and\n"
         "                       nothing expanded; may be repeated\n"
         "  --csv FILE           also write the table to FILE as CSV (with several\n"
         "                       solutions, a row per test and solution)\n"
         "  --html FILE          also write a page to look at: the table, and each failing\n"
         "                       test's detail with a picture of its answer; one file,\n"
         "                       with no script and nothing fetched\n"
         "  --color WHEN         colour the verdicts: auto (on a terminal, unless NO_COLOR\n"
         "                       is set), always or never (default auto)\n"
         "  -j N                 run N tests side by side (default 1); the Windows build\n"
         "                       runs them one after another\n"
         "  --help               print this help and exit (alone on the command line)\n"
         "  --version            print the version and exit (alone on the command line)\n"
         "\n"
         "Verdicts:\n"
         "  the checker's (Correct, MissingOutput, MissingNumber, LengthNotFound, WrongSum,\n"
         "  ExtraWord, WrongLengthCount), TimeLimit, MemoryLimit, OutputLimit,\n"
         "  RuntimeError (a status other than 0, or a signal), NoOutput (no vesk.out).\n"
         "\n"
         "Exit status:\n"
         "  0  every test is accepted\n"
         "  1  some test is not accepted\n"
         "  2  wrong use, or PROGRAM cannot be run\n"
         "  3  the tests cannot be read\n"
         "\n"
         "Examples:\n"
         "  vesk-judge --tests build/package/vesk/data --stdio -j 4 ./solution\n"
         "  vesk-judge --tests mytests --time-limit 1 solution.cpp\n"
         "  vesk-judge --html report.html --solution ./a --solution 'python3 b.py'\n";
}

namespace {

// The command as the user gave it, words joined by blanks.
std::string label_of(const std::vector<std::string_view>& words) {
  std::string s;
  for (const std::string_view w : words) s += (s.empty() ? "" : " ") + quote_bytes(w, 200, 400);
  return s;
}

}  // namespace

Request parse_request(const std::vector<std::string_view>& args) {
  Request c;
  std::string& error = c.error;
  std::vector<OptionSpec> specs = solution_option_specs();
  specs.insert(specs.end(), {{"--tests", true, true},
                             {"--keep", false},
                             {"--csv", true},
                             {"--html", true},
                             {"--color", true},
                             {"--solution", true, true},
                             {"-j", true}});
  std::vector<std::string_view> program;
  const CommandLine line = parse_before_program(args, specs, program);
  c.action = line.action;
  if (c.action != CommandLine::Run) return c;
  error = line.error;
  for (const CommandLine::Option& o : line.options) {
    if (take_solution_option(o, c.batch.solution, error)) continue;
    if (o.name == "--tests") {
      c.tests.emplace_back(o.value);
    } else if (o.name == "--keep") {
      c.batch.keep = true;
    } else if (o.name == "--csv") {
      c.csv = std::string(o.value);
    } else if (o.name == "--html") {
      c.html = std::string(o.value);
    } else if (o.name == "--color") {
      c.color = std::string(o.value);
      if (c.color != "auto" && c.color != "always" && c.color != "never" && error.empty())
        error = "--color: \"" + quote_bytes(o.value) + "\" is not auto, always or never";
    } else if (o.name == "--solution") {
      std::vector<std::string> words;
      std::string why;
      if (!split_command(o.value, words, why)) {
        if (error.empty()) error = "--solution: " + why;
        continue;
      }
      const std::vector<std::string_view> views(words.begin(), words.end());
      Solution one;
      if (error.empty() && !take_program(views, one, error)) continue;
      c.solutions.push_back(std::move(one));
      c.labels.push_back(label_of(views));
    } else if (const auto jobs = parse_decimal_in(o.value, 1, 256)) {
      c.batch.jobs = static_cast<unsigned>(*jobs);
    } else if (error.empty()) {
      error = "-j: \"" + quote_bytes(o.value) + "\" is not a count from 1 to 256";
    }
  }
  if (!error.empty()) {
    error = with_help_hint(error, "vesk-judge");
    return c;
  }
  if (program.empty() && !c.solutions.empty()) return c;
  Solution one;
  if (!take_program(program, one, error)) return c;
  c.solutions.push_back(std::move(one));
  c.labels.push_back(label_of(program));
  return c;
}

}  // namespace vesk::run
