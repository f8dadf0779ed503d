// SPDX-License-Identifier: MIT
// vesk-check-cms: the checker as a CMS comparator.
//
//   vesk-check-cms input correct_output contestant_output
//
// Standard output gets the score, 1.0 or 0.0. The first line of standard
// error is "translate:success" for a correct answer, else the verdict and
// the team's detail: CMS shows it to the contestant, so it holds none of
// the task's data. The status is 0 for every verdict, and 1 when the task input
// cannot be used, memory runs out, or the score cannot be written.
#include <new>
#include <string>
#include <string_view>

#include "frontends/judge.hpp"
#include "support/file_arguments.hpp"
#include "support/platform.hpp"

namespace {

constexpr std::string_view kUsageLine =
    "usage: vesk-check-cms input correct_output contestant_output\n";

constexpr std::string_view kHelp =
    "Usage: vesk-check-cms input correct_output contestant_output\n"
    "Judges contestant_output against the task input `input`; correct_output is not read.\n"
    "Standard output gets the score, 1.0 or 0.0; standard error the message.\n"
    "\n" VESK_HELP_ONLY_OPTIONS
    "\n"
    "Exit status:\n"
    "  0  judged, whatever the verdict\n"
    "  1  the task input cannot be used, memory ran out or the score cannot be written\n"
    "\n"
    "Examples:\n"
    "  vesk-check-cms input.txt res.txt output.txt\n"
    "  vesk-check-cms tests/01 tests/01.a contestant.out 2>message.txt\n";

int compare(int argc, char** argv) {
  if (argc != 4) {
    vesk::write_stderr(kUsageLine);
    return 1;
  }
  const vesk::Judgement j = vesk::judge_file(argv[1], argv[3]);
  if (j.outcome == vesk::Outcome::JudgeFault) {
    vesk::write_stderr("vesk-check-cms: " + j.detail + "\n");
    return 1;
  }
  const bool accepted = j.outcome == vesk::Outcome::Accepted;
  if (const int error = vesk::write_stdout(accepted ? "1.0\n" : "0.0\n"); error != 0) {
    // A lost score must not pass for a judged answer.
    vesk::write_stderr(
        "vesk-check-cms: cannot write the score: " + std::string(vesk::error_text(error)) + "\n");
    return 1;
  }
  vesk::write_stderr(accepted ? std::string("translate:success\n") : vesk::team_message(j) + "\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  if (vesk::answer_help_or_version(argc, argv, "vesk-check-cms", kHelp)) return 0;
  try {
    return compare(argc, argv);
  } catch (const std::bad_alloc&) {
    vesk::write_stderr("vesk-check-cms: out of memory\n");
    return 1;
  }
}
