// SPDX-License-Identifier: MIT
// vesk-judge: runs a solution on every test, under limits, and judges each
// answer with the checker.
//
//   vesk-judge [--tests DIR]... [--stdio] [--keep] [--time-limit S] [--memory-limit MIB]
//              [--output-limit MIB] [--csv FILE] [-j N] PROGRAM [ARG]...
//
// Status 0 when every test is accepted, 1 when some test is not, 2 for
// wrong use, 3 when the tests cannot be read.
#include <unistd.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "judge/batch.hpp"
#include "judge/options.hpp"
#include "judge/process.hpp"
#include "judge/report.hpp"
#include "judge/test_set.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace {

std::string usage() {
  return "Usage: vesk-judge [OPTION]... PROGRAM [ARG]...\n"
         "Runs PROGRAM with its ARGs on every test, each in a fresh temporary folder that\n"
         "holds the test as vesk.inp, and judges the vesk.out it writes there with the\n"
         "checker. Prints a row per test (verdict, CPU time, peak memory, detail) and a\n"
         "summary line. PROGRAM is run with an argument vector, never through a shell;\n"
         "a name without a slash is looked up in PATH. It runs in the temporary folder,\n"
         "so PROGRAM and each ARG that names an existing file or folder by a relative\n"
         "path (python3 sol.py) are made absolute first. This is no sandbox: the\n"
         "program runs as you, on your machine.\n"
         "\n"
         "Options:\n"
         "  --tests DIR          the tests: a package's data/ folder (NAME.in), or a folder\n"
         "                       of folders that each hold a vesk.inp; may be repeated\n"
         "                       (default: data/ in the current folder)\n" +
         vesk::run::solution_options_help() +
         "  --keep               keep the temporary folder, and say where it is\n"
         "  --csv FILE           also write the table to FILE as CSV\n"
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
         "  vesk-judge ./solution\n"
         "  vesk-judge --tests build/package/vesk/data --stdio -j 4 ./solution\n"
         "  vesk-judge --tests mytests --time-limit 1 python3 solution.py\n";
}

int complain(const std::string& why, int status) {
  vesk::write_stderr("vesk-judge: " + why + "\n");
  return status;
}

struct Command {
  std::vector<std::string> tests;
  vesk::run::Batch batch;
  std::string csv;
  vesk::CommandLine::Action action = vesk::CommandLine::Run;
};

bool parse(const std::vector<std::string_view>& args, Command& c, std::string& error) {
  std::vector<vesk::OptionSpec> specs = vesk::run::solution_option_specs();
  specs.insert(specs.end(),
               {{"--tests", true, true}, {"--keep", false}, {"--csv", true}, {"-j", true}});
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
  return vesk::run::take_program(program, c.batch.solution, error);
}

int judge(Command& c) {
  const bool terminal = ::isatty(2) == 1;
  if (c.tests.empty()) {
    if (!vesk::is_directory("data"))
      return complain("no --tests given, and no data/ folder here; see vesk-judge --help", 3);
    c.tests.push_back("data");
  }
  const vesk::run::TestSet set = vesk::run::find_tests(c.tests);
  if (!set.error.empty()) return complain(set.error, 3);
  // A CSV file that cannot be written is found before the tests run.
  const auto csv_fault = [&](int e) {
    return complain(
        "cannot write \"" + vesk::quote_path(c.csv) + "\": " + std::string(vesk::error_text(e)), 2);
  };
  if (!c.csv.empty())
    if (const int e = vesk::write_file(c.csv, ""); e != 0) return csv_fault(e);
  const std::size_t total = set.tests.size();
  if (terminal) {
    c.batch.on_start = [total](std::size_t finished, const vesk::run::TestCase& t) {
      vesk::write_stderr("\r\x1b[K[" + std::to_string(finished) + "/" + std::to_string(total) +
                         "] " + vesk::quote_path(t.name));
    };
  }
  // Interrupted, it removes its temporary folder before it ends.
  vesk::run::catch_interruptions();
  const vesk::run::BatchResult r = vesk::run::judge_all(set.tests, c.batch);
  if (terminal) vesk::write_stderr("\r\x1b[K");
  if (!r.folder.empty())
    vesk::write_stderr("vesk-judge: kept " + vesk::quote_path(r.folder) + "\n");
  if (vesk::run::interruption() != 0) vesk::run::end_as_interrupted();
  if (!r.fault.empty()) return complain(r.fault, r.tests_fault ? 3 : 2);

  vesk::write_stdout(vesk::run::format_table(r.rows) + vesk::run::format_summary(r.rows));
  if (!c.csv.empty()) {
    if (const int e = vesk::write_file(c.csv, vesk::run::format_csv(r.rows)); e != 0)
      return csv_fault(e);
  }
  for (const vesk::run::Row& row : r.rows)
    if (!row.result.accepted()) return 1;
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
