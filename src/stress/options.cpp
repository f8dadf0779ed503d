// SPDX-License-Identifier: MIT
#include "stress/options.hpp"

#include <cstdint>

#include "gen/arguments.hpp"
#include "gen/families.hpp"
#include "judge/options.hpp"
#include "support/quote.hpp"

namespace vesk::stress {

// Turns the arguments of vesk-stress into a Request and supplies its help text. parse_request
// joins the solution's, the generator's and its own option specs into one table, has the arguments
// split into options and program words, and offers each option to those three in that order.
// Faults are not printed here but returned in Request::error, where `refuse` keeps an earlier
// message. The families are filled in before check_plan runs, because that check goes through the
// plan's final families and options.
std::string help_text() {
  std::string families;
  for (const gen::FamilyInfo& f : gen::kFamilies) {
    // parse_request leaves out the same family when it fills in the default, so this list and the
    // default agree. Both walk gen::kFamilies, so a family added there appears in both.
    if (f.family == gen::Family::Unsolvable) continue;
    families += std::string(" ") + f.name;
  }
  // Only the family names and the solution's options are spliced in. The defaults and limits in
  // the text, such as 10 seconds or 20000 candidates, are typed by hand, so a change to the values
  // in the plan has to be repeated here.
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
         run::solution_options_help() +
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

Request parse_request(const std::vector<std::string_view>& args) {
  Request c;
  // Both names refer into `c`, so whatever is parsed is already in the result at each early
  // return.
  Plan& plan = c.plan;
  std::string& error = c.error;
  std::vector<OptionSpec> specs = run::solution_option_specs();
  const std::vector<OptionSpec> instance = gen::instance_option_specs();
  specs.insert(specs.end(), instance.begin(), instance.end());
  // The first flag says that the option takes a value, which --keep does not; the second, given
  // only for --family, lets it be repeated.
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
  const CommandLine line = run::parse_before_program(args, specs, program);
  c.action = line.action;
  // For --help and --version the request goes back with its error empty, so neither needs a
  // program or a valid plan.
  if (c.action != CommandLine::Run) return c;
  error = line.error;
  // An earlier message is never overwritten here, so the user reads about the first wrong value.
  // For --runs x it reads: --runs: "x" is not a count from 1.
  const auto refuse = [&](const CommandLine::Option& o, const char* what) {
    if (error.empty())
      error = std::string(o.name) + ": \"" + quote_bytes(o.value) + "\" is not " + what;
  };
  // The loop also runs when the split has already reported an error; the check after it then
  // returns before the plan is used.
  for (const CommandLine::Option& o : line.options) {
    if (run::take_solution_option(o, plan.solution, error)) continue;
    // Out of range, the family says what fits.
    if (gen::take_instance_option(o, plan.options, plan.line_end, error)) continue;
    const std::string_view a = o.name;
    // Families keep the order given, and repeats are kept too. The search takes them in turn by
    // index, so naming a, a and b gives a two turns out of three.
    if (a == "--family") {
      if (const auto f = gen::family_named(o.value))
        plan.families.push_back(*f);
      else
        refuse(o, "a family");
    } else if (a == "--seed") {
      if (const auto seed = parse_decimal(o.value))
        plan.first_seed = *seed;
      else
        refuse(o, "a decimal number up to 18446744073709551615");
    } else if (a == "--runs") {
      // Zero is refused. Without this option plan.runs stays as the plan has it, and the search
      // applies a run limit only when one is set.
      if (const auto runs = parse_decimal_in(o.value, 1, UINT64_MAX))
        plan.runs = *runs;
      else
        refuse(o, "a count from 1");
    } else if (a == "--seconds" || a == "--shrink-seconds") {
      // One branch serves both budgets: the conditional below yields the field itself, so the
      // value is assigned to whichever option was named. Values above 1e9 are refused.
      const auto seconds = parse_seconds(o.value);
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
      // Reached by elimination, so it stands for --save-answer. An option added to the specs
      // without a branch of its own would end up here and overwrite this path.
      c.save_answer = std::string(o.value);
    }
  }
  // Only faults in the options get the hint about --help; those from take_program and check_plan
  // below go back as they are.
  if (!error.empty()) {
    error = with_help_hint(error, "vesk-stress");
    return c;
  }
  // The list must not stay empty: the search picks a family by a remainder modulo its size.
  if (plan.families.empty()) {
    for (const gen::FamilyInfo& f : gen::kFamilies)
      if (f.family != gen::Family::Unsolvable) plan.families.push_back(f.family);
  }
  if (!run::take_program(program, plan.solution, error)) return c;
  // The label is built from the words as typed, not from plan.solution, whose paths may have been
  // made absolute. A space goes in only once the label has text, so python3 and sol.py give
  // "python3 sol.py".
  for (const std::string_view word : program)
    c.label += (c.label.empty() ? "" : " ") + quote_bytes(word, 200, 400);
  // This generates one instance per family with the plan's own options and the first seed, so a
  // combination that a family cannot make is refused before any run. The result is empty when all
  // of them fit.
  error = check_plan(plan);
  return c;
}

}  // namespace vesk::stress
