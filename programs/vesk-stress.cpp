// SPDX-License-Identifier: MIT
// vesk-stress: runs a solution on generated instances until one fails,
// then shrinks that instance while the solution still fails on it the same
// way, and prints the smallest.
//
//   vesk-stress [--family F]... [--n N] [--m M] [--max-length L] [--distinct D]
//               [--line-end lf|crlf] [--seed S] [--runs K] [--seconds S]
//               [--shrink-seconds S] [--keep] [--stdio]
//               [--time-limit S] [--memory-limit MIB] [--output-limit MIB]
//               [--save-input FILE] [--save-answer FILE] PROGRAM [ARG]...
//
// Status 0 when nothing failed, 1 when a failure was found and shrunk, 2
// for wrong use.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "gen/arguments.hpp"
#include "gen/families.hpp"
#include "judge/options.hpp"
#include "judge/page.hpp"
#include "judge/process.hpp"
#include "judge/source.hpp"
#include "report/answer.hpp"
#include "stress/stress.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"
#include "support/temp_folder.hpp"

namespace {

std::string usage() {
  std::string families;
  for (const vesk::gen::FamilyInfo& f : vesk::gen::kFamilies) {
    if (f.family == vesk::gen::Family::Unsolvable) continue;
    families += std::string(" ") + f.name;
  }
  return "Usage: vesk-stress [OPTION]... PROGRAM [ARG]...\n"
         "Generates instances as vesk-gen does, runs PROGRAM with its ARGs on each in a\n"
         "fresh temporary folder (vesk.inp in, vesk.out out) and checks the answer, until\n"
         "one fails or the budget runs out. The instances start with two pieces and grow\n"
         "in size steps (N, M and the lengths) up to the families' own sizes, each step\n"
         "printed; options given hold at every step. A failing instance is run twice more:\n"
         "a failure that does not come back is reported as flaky. Otherwise it is shrunk\n"
         "while PROGRAM still fails on it with the same verdict: half the groups or half\n"
         "the pieces dropped, a group dropped with its pieces, a piece dropped from its\n"
         "group, two groups merged, two pieces of a group joined, lengths made smaller;\n"
         "each step keeps a split, and at most 20000 candidates are tried. The smallest\n"
         "instance, the answer, the verdict and the detail are printed. Each instance's\n"
         "vesk-gen command line (with its seed) is printed, so that every run can be made\n"
         "again. PROGRAM is run with an argument vector, never through a shell, in the\n"
         "temporary folder, so PROGRAM and each ARG that names an existing file or folder\n"
         "by a relative path (python3 sol.py) are made absolute first. A PROGRAM that ends\n"
         "in .cpp (.cc, .cxx, .c++) is compiled once with the system's g++ -O2 -std=c++17,\n"
         "and one that ends in .py is run by python3. This is no sandbox: the program\n"
         "runs as you, on your machine.\n"
         "\n"
         "Options:\n"
         "  --family F           a family to draw from; may be repeated, the families are\n"
         "                       taken in turn (default: every family with a split:" +
         families +
         ")\n"
         "  --n N, --m M, --max-length L, --distinct D, --line-end lf|crlf\n"
         "                       as for vesk-gen; each family has its defaults\n"
         "  --seed S             the seed of the first instance; each next one has the\n"
         "                       next seed (default 1)\n"
         "  --runs K             at most K instances\n"
         "  --seconds S          search for at most S seconds: no instance starts later\n"
         "                       (default 10)\n"
         "  --shrink-seconds S   then at most S seconds from the failure on for running it\n"
         "                       again and shrinking it (default 10); at the end, or on Ctrl-C,\n"
         "                       the smallest failing instance so far is reported. A run\n"
         "                       under way ends as it would, so the whole takes at most\n"
         "                       both and one run's wall limit\n" +
         vesk::run::solution_options_help() +
         "  --keep               keep the temporary folder, with the files of the last\n"
         "                       failing run in failed/, and say where it is\n"
         "  --save-input FILE    write the smallest failing instance to FILE\n"
         "  --save-answer FILE   write PROGRAM's answer to it to FILE\n"
         "  --html FILE          write a page to look at: the smallest failing instance,\n"
         "                       the answer and its verdict, with a picture of the answer\n"
         "  --help               print this help and exit (alone on the command line)\n"
         "  --version            print the version and exit (alone on the command line)\n"
         "\n"
         "Exit status:\n"
         "  0  nothing failed\n"
         "  1  a failure was found (shrunk, cut short, or flaky)\n"
         "  2  wrong use, PROGRAM cannot be run, or the report cannot be written\n"
         "\n"
         "Examples:\n"
         "  vesk-stress ./solution\n"
         "  vesk-stress --family greedy-killer --n 30 --stdio --save-input small.inp ./solution\n"
         "  vesk-stress --family random --max-length 5 --seconds 60 python3 sol.py\n";
}

int complain(const std::string& why, int status) {
  vesk::write_stderr("vesk-stress: " + why + "\n");
  return status;
}

struct Command {
  vesk::stress::Plan plan;
  std::string save_input, save_answer, html;
  std::string label;  // PROGRAM and its arguments as given, for the page
  vesk::CommandLine::Action action = vesk::CommandLine::Run;
};

bool parse(const std::vector<std::string_view>& args, Command& c, std::string& error) {
  vesk::stress::Plan& plan = c.plan;
  std::vector<vesk::OptionSpec> specs = vesk::run::solution_option_specs();
  const std::vector<vesk::OptionSpec> instance = vesk::gen::instance_option_specs();
  specs.insert(specs.end(), instance.begin(), instance.end());
  specs.insert(specs.end(), {{"--family", true, true},
                             {"--seed", true},
                             {"--runs", true},
                             {"--seconds", true},
                             {"--shrink-seconds", true},
                             {"--keep", false},
                             {"--save-input", true},
                             {"--save-answer", true},
                             {"--html", true}});
  std::vector<std::string_view> program;
  const vesk::CommandLine line = vesk::run::parse_before_program(args, specs, program);
  c.action = line.action;
  if (c.action != vesk::CommandLine::Run) return true;
  error = line.error;
  const auto refuse = [&](const vesk::CommandLine::Option& o, const char* what) {
    if (error.empty())
      error = std::string(o.name) + ": \"" + vesk::quote_bytes(o.value) + "\" is not " + what;
  };
  for (const vesk::CommandLine::Option& o : line.options) {
    if (vesk::run::take_solution_option(o, plan.solution, error)) continue;
    // Out of range, the family says what fits.
    if (vesk::gen::take_instance_option(o, plan.options, plan.line_end, error)) continue;
    const std::string_view a = o.name;
    if (a == "--family") {
      if (const auto f = vesk::gen::family_named(o.value))
        plan.families.push_back(*f);
      else
        refuse(o, "a family");
    } else if (a == "--seed") {
      if (const auto seed = vesk::parse_decimal(o.value))
        plan.first_seed = *seed;
      else
        refuse(o, "a decimal number up to 18446744073709551615");
    } else if (a == "--runs") {
      if (const auto runs = vesk::parse_decimal_in(o.value, 1, UINT64_MAX))
        plan.runs = *runs;
      else
        refuse(o, "a count from 1");
    } else if (a == "--seconds" || a == "--shrink-seconds") {
      const auto seconds = vesk::parse_seconds(o.value);
      if (seconds && *seconds <= 1e9)
        (a == "--seconds" ? plan.seconds : plan.shrink_seconds) = *seconds;
      else
        refuse(o, "a number of seconds above 0");
    } else if (a == "--keep") {
      plan.keep = true;
    } else if (a == "--save-input") {
      c.save_input = std::string(o.value);
    } else if (a == "--html") {
      c.html = std::string(o.value);
    } else {
      c.save_answer = std::string(o.value);
    }
  }
  if (!error.empty()) {
    error = vesk::with_help_hint(error, "vesk-stress");
    return false;
  }
  if (plan.families.empty()) {
    for (const vesk::gen::FamilyInfo& f : vesk::gen::kFamilies)
      if (f.family != vesk::gen::Family::Unsolvable) plan.families.push_back(f.family);
  }
  if (!vesk::run::take_program(program, plan.solution, error)) return false;
  for (const std::string_view word : program)
    c.label += (c.label.empty() ? "" : " ") + vesk::quote_bytes(word, 200, 400);
  error = vesk::stress::check_plan(plan);
  return error.empty();
}

// An answer as printable text: lines kept, other bytes as \xHH, cut after
// 4 KiB.
std::string shown(const std::string& bytes) {
  std::string s;
  const std::size_t cap = 4096;
  for (std::size_t i = 0; i < bytes.size() && i < cap; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\n' || (b >= 0x20 && b < 0x7f && b != '\\')) {
      s += static_cast<char>(b);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      s += buf;
    }
  }
  if (bytes.size() > cap) s += "...";
  if (!s.empty() && s.back() != '\n') s += "\n";
  return s;
}

std::string size_text(const vesk::stress::Case& c) {
  return std::to_string(c.pieces.size()) + (c.pieces.size() == 1 ? " piece, " : " pieces, ") +
         std::to_string(c.groups) + (c.groups == 1 ? " group" : " groups");
}

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

std::string verdict_text(const vesk::run::Result& r) {
  std::string s(vesk::run::result_name(r));
  if (!r.detail.empty()) s += ": " + r.detail;
  return s;
}

int stress(const Command& c) {
  const bool terminal = ::isatty(2) == 1;
  vesk::stress::Plan plan = c.plan;
  // A source file becomes a program first, compiled once.
  vesk::TempFolder build;
  if (vesk::run::source_kind(plan.solution.argv[0]) != vesk::run::SourceKind::None) {
    std::string error;
    if (!build.create("vesk-build", error)) return complain(error, 2);
    const auto say = [](const std::string& line) {
      vesk::write_stderr("vesk-stress: " + line + "\n");
    };
    if (!vesk::run::build_source(plan.solution, build.path(), say, error))
      return complain(error, 2);
  }
  // The first failed write to standard output; the run goes on, so that
  // the saved files are still written, and the status tells of it.
  int out_error = 0;
  const auto out = [&](const std::string& text) {
    const int e = vesk::write_stdout(text);
    if (out_error == 0) out_error = e;
  };
  auto last = std::chrono::steady_clock::now();
  const auto throttled = [&](const std::string& line) {
    if (!terminal) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < std::chrono::milliseconds(100)) return;
    last = now;
    vesk::write_stderr("\r\x1b[K" + line);
  };
  vesk::stress::Events events;
  events.step = [&](const vesk::stress::SizeStep& step) {
    if (terminal) vesk::write_stderr("\r\x1b[K");
    out("size: " + vesk::stress::step_text(step) + "\n");
  };
  events.ran = [&](std::uint64_t run, vesk::gen::Family family, const vesk::gen::Options& options,
                   std::uint64_t seed, const vesk::run::Result& r) {
    if (terminal) vesk::write_stderr("\r\x1b[K");
    out("run " + std::to_string(run + 1) + ": " +
        vesk::stress::gen_command(plan, family, options, seed) + ": " + verdict_text(r) + "\n");
    throttled("run " + std::to_string(run + 1));
  };
  // The shrinking says how it goes about every second, on a terminal or
  // not: it may take long, and prints nothing else meanwhile.
  double shown_at = 0;
  events.shrinking = [&](std::size_t tries, const vesk::stress::Case& smallest, double seconds) {
    if (seconds < shown_at + 1) return;
    shown_at = seconds;
    const std::string line = "vesk-stress: shrinking: " + std::to_string(tries) + " tries, " +
                             seconds_text(seconds) + ", smallest " + size_text(smallest);
    vesk::write_stderr(terminal ? "\r\x1b[K" + line : line + "\n");
  };
  // Interrupted, it removes its temporary folder before it ends; while it
  // shrinks, it reports the smallest failure found so far.
  vesk::catch_interruptions();
  const vesk::stress::Found f = vesk::stress::stress(plan, events);
  if (terminal) vesk::write_stderr("\r\x1b[K");
  if (!f.folder.empty())
    vesk::write_stderr("vesk-stress: kept " + vesk::quote_path(f.folder) + "\n");
  if (!f.failed && vesk::interruption() != 0) vesk::end_as_interrupted();
  if (!f.fault.empty()) return complain(f.fault, 2);
  const auto write_fault = [&]() {
    return complain("cannot write standard output: " + std::string(vesk::error_text(out_error)), 2);
  };
  if (!f.failed) {
    out("nothing failed in " + std::to_string(f.runs) + (f.runs == 1 ? " run\n" : " runs\n"));
    return out_error != 0 ? write_fault() : 0;
  }
  const std::string task = vesk::stress::task_bytes(plan, f.smallest);
  std::string text;
  text += "failed: run " + std::to_string(f.runs) + ", after " +
          seconds_text(f.seconds_to_failure) + ": " +
          vesk::stress::gen_command(plan, f.family, f.options, f.seed) + " (" + size_text(f.first) +
          "): " + verdict_text(f.first_result) + "\n";
  if (f.flaky) {
    text += "flaky: the same instance again: " + verdict_text(f.again) +
            "; the failure does not come back every time, so it is not shrunk\n";
  } else {
    text += "shrunk in " + seconds_text(f.shrink_seconds) + " and " +
            std::to_string(f.shrunk.tries) + " tries to " + size_text(f.smallest);
    if (!f.cut.empty())
      text += " (cut short: " + f.cut + "; the smallest failing instance found so far)";
    else if (f.shrunk.cut)
      text += " (stopped at the limit of tries)";
    text += "\n";
  }
  text += "--- the instance (vesk.inp)\n" + shown(task);
  text += "--- the answer (vesk.out)\n" + shown(f.answer);
  text += "--- the verdict\n" + verdict_text(f.result) + "\n";
  out(text);
  std::string page;
  if (!c.html.empty()) {
    vesk::run::StressFailure failure{
        task,
        f.answer,
        {f.flaky ? "the failing instance" : "the shrunk instance", f.result, {}},
        {}};
    if (f.result.kind == vesk::run::Kind::Checked)
      failure.row.picture = vesk::report::picture_texts(task, f.answer);
    failure.note = f.flaky ? "The failure does not come back every time, so it is not shrunk."
                           : "Shrunk to " + size_text(f.smallest) +
                                 (f.cut.empty() ? "." : " (cut short: " + f.cut + ").");
    page = vesk::run::stress_page("vesk-stress: " + c.label, c.label, failure);
  }
  int status = 1;
  for (const auto& [path, bytes] :
       {std::pair<const std::string&, const std::string&>{c.save_input, task},
        {c.save_answer, f.answer},
        {c.html, page}}) {
    if (path.empty()) continue;
    if (const int e = vesk::write_file(path, bytes); e != 0)
      status = complain(
          "cannot write \"" + vesk::quote_path(path) + "\": " + std::string(vesk::error_text(e)),
          2);
  }
  if (out_error != 0) return write_fault();
  return status;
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
    vesk::write_stdout(vesk::version_line("vesk-stress"));
    return 0;
  }
  try {
    return stress(c);
  } catch (const std::bad_alloc&) {
    return complain("out of memory", 2);
  }
}
