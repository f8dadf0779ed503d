// SPDX-License-Identifier: MIT
// vesk-explain: judges vesk.out against vesk.inp in the working folder like
// vesk-check, and says why: the verdict line, then a line with the place and
// the values at fault. It never waits. Status 0 for Correct, 1 for any other
// verdict, 2 when the task input cannot be used.
#include <new>
#include <string>
#include <string_view>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "check/verdict.hpp"
#include "frontends/judge.hpp"
#include "support/file_arguments.hpp"
#include "support/platform.hpp"

namespace {

constexpr std::string_view kHelp =
    "Usage: vesk-explain\n"
    "Judges vesk.out against vesk.inp in the working folder, like vesk-check, and prints\n"
    "the verdict line, then where and why. Takes no file names; never waits.\n"
    "\n" VESK_HELP_ONLY_OPTIONS
    "\n"
    "Exit status:\n"
    "  0  Correct\n"
    "  1  any other verdict\n"
    "  2  the task input cannot be used\n"
    "\n"
    "Examples:\n"
    "  cd folder-with-vesk.inp-and-vesk.out && vesk-explain\n"
    "  (cd tests/01 && vesk-explain) | tail -n 1\n";

int explain() {
  const vesk::Judgement j = vesk::judge_file(vesk::kTaskInputName, vesk::kAnswerName);
  if (j.outcome == vesk::Outcome::JudgeFault) {
    vesk::write_stderr("vesk-explain: " + j.detail + "\n");
    return 2;
  }
  vesk::write_stdout(std::string(vesk::verdict_message(j.verdict)) + "\r\n" + j.detail + "\r\n");
  return j.verdict == vesk::Verdict::Correct ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  if (vesk::answer_help_or_version(argc, argv, "vesk-explain", kHelp)) return 0;
  try {
    return explain();
  } catch (const std::bad_alloc&) {
    vesk::write_stderr("vesk-explain: out of memory\n");
    return 2;
  }
}
