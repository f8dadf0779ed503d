// SPDX-License-Identifier: MIT
// vesk-judge: runs a solution on every test, under limits, and judges each
// answer with the checker.
//
//   vesk-judge [--tests DIR]... [--stdio] [--keep] [--time-limit S] [--memory-limit MIB]
//              [--output-limit MIB] [--csv FILE] [--html FILE] [--color WHEN] [-j N]
//              [--solution CMD]... [PROGRAM [ARG]...]
//
// Status 0 when every test is accepted, 1 when some test is not, 2 for
// wrong use, 3 when the tests cannot be read.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "judge/batch.hpp"
#include "judge/options.hpp"
#include "judge/page.hpp"
#include "judge/process.hpp"
#include "judge/report.hpp"
#include "judge/source.hpp"
#include "judge/test_set.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"
#include "support/temp_folder.hpp"

namespace {

std::string usage() {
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
         vesk::run::solution_options_help() +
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

int complain(const std::string& why, int status) {
  vesk::write_stderr("vesk-judge: " + why + "\n");
  return status;
}

struct Command {
  std::vector<std::string> tests;
  vesk::run::Batch batch;
  std::string csv, html;
  std::string color = "auto";
  // Each solution as run, and as the table names it.
  std::vector<vesk::run::Solution> solutions;
  std::vector<std::string> labels;
  vesk::CommandLine::Action action = vesk::CommandLine::Run;
};

// The command as the user gave it, words joined by blanks.
std::string label_of(const std::vector<std::string_view>& words) {
  std::string s;
  for (const std::string_view w : words)
    s += (s.empty() ? "" : " ") + vesk::quote_bytes(w, 200, 400);
  return s;
}

bool parse(const std::vector<std::string_view>& args, Command& c, std::string& error) {
  std::vector<vesk::OptionSpec> specs = vesk::run::solution_option_specs();
  specs.insert(specs.end(), {{"--tests", true, true},
                             {"--keep", false},
                             {"--csv", true},
                             {"--html", true},
                             {"--color", true},
                             {"--solution", true, true},
                             {"-j", true}});
  std::vector<std::string_view> program;
  const vesk::CommandLine line = vesk::run::parse_before_program(args, specs, program);
  c.action = line.action;
  if (c.action != vesk::CommandLine::Run) return true;
  error = line.error;
  for (const vesk::CommandLine::Option& o : line.options) {
    if (vesk::run::take_solution_option(o, c.batch.solution, error)) continue;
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
        error = "--color: \"" + vesk::quote_bytes(o.value) + "\" is not auto, always or never";
    } else if (o.name == "--solution") {
      std::vector<std::string> words;
      std::string why;
      if (!vesk::run::split_command(o.value, words, why)) {
        if (error.empty()) error = "--solution: " + why;
        continue;
      }
      const std::vector<std::string_view> views(words.begin(), words.end());
      vesk::run::Solution one;
      if (error.empty() && !vesk::run::take_program(views, one, error)) continue;
      c.solutions.push_back(std::move(one));
      c.labels.push_back(label_of(views));
    } else if (const auto jobs = vesk::parse_decimal_in(o.value, 1, 256)) {
      c.batch.jobs = static_cast<unsigned>(*jobs);
    } else if (error.empty()) {
      error = "-j: \"" + vesk::quote_bytes(o.value) + "\" is not a count from 1 to 256";
    }
  }
  if (!error.empty()) {
    error = vesk::with_help_hint(error, "vesk-judge");
    return false;
  }
  if (program.empty() && !c.solutions.empty()) return true;
  vesk::run::Solution one;
  if (!vesk::run::take_program(program, one, error)) return false;
  c.solutions.push_back(std::move(one));
  c.labels.push_back(label_of(program));
  return true;
}

bool colour_wanted(const std::string& when) {
  if (when == "always") return true;
  if (when == "never") return false;
  const char* no_color = std::getenv("NO_COLOR");
  return ::isatty(1) == 1 && (no_color == nullptr || *no_color == '\0');
}

int judge(Command& c) {
  const bool terminal = ::isatty(2) == 1;
  // Rows as their tests finish where someone watches standard output;
  // elsewhere the table comes whole at the end, as scripts expect it.
  const bool live = ::isatty(1) == 1;
  const bool colour = colour_wanted(c.color);
  if (c.tests.empty()) {
    if (!vesk::is_directory("data"))
      return complain("no --tests given, and no data/ folder here; see vesk-judge --help", 3);
    c.tests.push_back("data");
  }
  const vesk::run::TestSet set = vesk::run::find_tests(c.tests);
  if (!set.error.empty()) return complain(set.error, 3);
  // A report file that cannot be written is found before the tests run,
  // and a CSV that is a test's input is refused. Each is written only at
  // the end, whole (see replace_file), so an interrupted run leaves it as
  // it was.
  const auto file_fault = [&](const std::string& path, int e) {
    return complain(
        "cannot write \"" + vesk::quote_path(path) + "\": " + std::string(vesk::error_text(e)), 2);
  };
  for (const std::string* report : {&c.csv, &c.html}) {
    if (report->empty()) continue;
    // The CSV never goes over a test; a page may, once the run is over.
    for (std::size_t k = 0; report == &c.csv && k < set.tests.size(); ++k) {
      const vesk::run::TestCase& t = set.tests[k];
      std::error_code ec;
      if (std::filesystem::equivalent(*report, t.input_path, ec))
        return complain("\"" + vesk::quote_path(*report) + "\" is the input of the test \"" +
                            vesk::quote_path(t.name) + "\"; the report would write over it",
                        2);
    }
    if (const int e = vesk::replace_file(*report, nullptr); e != 0) return file_fault(*report, e);
  }
  // The first failed write to standard output: the run goes on, so that
  // the report files are still written, and the status says so.
  int out_error = 0;
  const auto out = [&](const std::string& text) {
    const int e = vesk::write_stdout(text);
    if (out_error == 0) out_error = e;
  };
  // Source files become programs first, each compiled once.
  vesk::TempFolder build;
  for (vesk::run::Solution& s : c.solutions) {
    if (vesk::run::source_kind(s.argv[0]) == vesk::run::SourceKind::None) continue;
    std::string error;
    if (build.path().empty() && !build.create("vesk-build", error)) return complain(error, 2);
    const auto say = [](const std::string& line) {
      vesk::write_stderr("vesk-judge: " + line + "\n");
    };
    if (!vesk::run::build_source(s, build.path(), say, error)) return complain(error, 2);
  }
  const std::size_t total = set.tests.size();
  vesk::run::TableWidths widths;
  widths.verdict = 16;  // the longest verdict, WrongLengthCount
  for (const vesk::run::TestCase& t : set.tests)
    widths.name = std::max(widths.name, vesk::quote_path(t.name).size());
  // Interrupted, it removes its temporary folder before it ends.
  vesk::catch_interruptions();
  std::vector<vesk::run::Judged> judged;
  const bool several = c.solutions.size() > 1;
  for (std::size_t k = 0; k < c.solutions.size(); ++k) {
    vesk::run::Batch batch = c.batch;
    batch.solution = c.solutions[k];
    batch.solution.stdio = c.batch.solution.stdio;
    batch.solution.limits = c.batch.solution.limits;
    batch.pictures = !c.html.empty();
    if (terminal) {
      batch.on_start = [total](std::size_t finished, const vesk::run::TestCase& t) {
        vesk::write_stderr("\r\x1b[K[" + std::to_string(finished) + "/" + std::to_string(total) +
                           "] " + vesk::quote_path(t.name));
      };
    }
    // The rows in the tests' order, each as soon as those before it are in.
    std::vector<const vesk::run::Row*> done(total, nullptr);
    std::vector<vesk::run::Row> copies(total);
    std::size_t shown = 0;
    if (live) {
      if (several) out("#" + std::to_string(k + 1) + " " + c.labels[k] + "\n");
      out(vesk::run::format_heading(widths));
      batch.on_finish = [&](std::size_t i, const vesk::run::Row& row) {
        copies[i] = {row.name, row.result, {}};
        done[i] = &copies[i];
        std::string rows;
        for (; shown < total && done[shown] != nullptr; ++shown)
          rows += vesk::run::format_row(*done[shown], widths, colour);
        if (terminal) vesk::write_stderr("\r\x1b[K");
        out(rows);
      };
    }
    vesk::run::BatchResult r = vesk::run::judge_all(set.tests, batch);
    if (terminal) vesk::write_stderr("\r\x1b[K");
    if (!r.folder.empty())
      vesk::write_stderr("vesk-judge: kept " + vesk::quote_path(r.folder) + "\n");
    if (vesk::interruption() != 0) vesk::end_as_interrupted();
    if (!r.fault.empty()) return complain(r.fault, r.tests_fault ? 3 : 2);
    if (live) out(vesk::run::format_summary(r.rows) + (several ? "\n" : ""));
    judged.push_back({c.labels[k], std::move(r.rows)});
  }

  if (several) {
    out(vesk::run::format_grid(judged, colour));
  } else if (!live) {
    out(vesk::run::format_table(judged[0].rows, colour) +
        vesk::run::format_summary(judged[0].rows));
  }
  if (!c.csv.empty()) {
    const std::string csv =
        several ? vesk::run::format_grid_csv(judged) : vesk::run::format_csv(judged[0].rows);
    const std::string_view bytes = csv;
    if (const int e = vesk::replace_file(c.csv, &bytes); e != 0) return file_fault(c.csv, e);
  }
  if (!c.html.empty()) {
    const std::string title = several ? "vesk-judge: " + std::to_string(judged.size()) +
                                            " solutions on " + std::to_string(total) + " tests"
                                      : "vesk-judge: " + judged[0].label;
    const std::string page = vesk::run::results_page(title, judged);
    const std::string_view bytes = page;
    if (const int e = vesk::replace_file(c.html, &bytes); e != 0) return file_fault(c.html, e);
  }
  if (out_error != 0)
    return complain("cannot write standard output: " + std::string(vesk::error_text(out_error)), 2);
  for (const vesk::run::Judged& j : judged)
    if (vesk::run::first_failure(j.rows) != nullptr) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  Command c;
  std::string error;
  if (!parse(std::vector<std::string_view>(argv + 1, argv + argc), c, error))
    return complain(error, 2);
  if (c.action == vesk::CommandLine::Help) {
    vesk::write_stdout(usage());
    return 0;
  }
  if (c.action == vesk::CommandLine::Version) {
    vesk::write_stdout(vesk::version_line("vesk-judge"));
    return 0;
  }
  try {
    return judge(c);
  } catch (const std::bad_alloc&) {
    return complain("out of memory", 2);
  }
}
