// SPDX-License-Identifier: MIT
// vesk-check-icpc: the checker as an output validator under the ICPC problem
// package convention, as used by Kattis, DOMjudge and problemtools.
//
//   vesk-check-icpc input answer feedback_dir [extra args] < team_output
//
// Exit status 42 accepts and 43 rejects. The files judgemessage.txt (the
// verdict and its detail) and teammessage.txt (the same without the task's
// data: the place and the team's own values) are
// written into feedback_dir, which must exist; nothing is written elsewhere.
// When the task input or standard input cannot be used, a feedback file
// cannot be written, or memory runs out, judgeerror.txt says why (as far
// as it can be written) and the status is 1: none of these is the team's
// doing.
#include <new>
#include <string>
#include <string_view>

#include "check/verdict.hpp"
#include "frontends/judge.hpp"
#include "support/file_arguments.hpp"
#include "support/listing.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace {

constexpr int kAccepted = 42;
constexpr int kRejected = 43;
constexpr int kJudgeError = 1;

constexpr std::string_view kUsageLine =
    "usage: vesk-check-icpc input answer feedback_dir [extra args] < team_output";

constexpr std::string_view kHelp =
    "Usage: vesk-check-icpc input answer feedback_dir [extra args] < team_output\n"
    "Judges the team output on standard input against the task input `input`; `answer` is\n"
    "not read. Writes judgemessage.txt and teammessage.txt into feedback_dir, which must\n"
    "exist; extra arguments are ignored.\n"
    "\n" VESK_HELP_ONLY_OPTIONS
    "\n"
    "Exit status:\n"
    "  42  accepted\n"
    "  43  rejected\n"
    "  1   judge error (the reason in feedback_dir/judgeerror.txt)\n"
    "\n"
    "Examples:\n"
    "  vesk-check-icpc data/secret/1.in data/secret/1.ans feedback/ < team.out\n"
    "  ./solution < 1.in | vesk-check-icpc 1.in 1.ans /tmp/feedback\n";

// Reports a judge error in `error_file` when there is one, and on standard
// error in any case.
int judge_error(const std::string& error_file, const std::string& why) {
  if (!error_file.empty()) vesk::write_file(error_file, why + "\n");
  vesk::write_stderr("vesk-check-icpc: " + why + "\n");
  return kJudgeError;
}

// Sets `error_file` as soon as the feedback folder is known.
int validate(int argc, char** argv, bool input_closed, std::string& error_file) {
  if (argc < 4) {
    return judge_error("", std::string(kUsageLine));
  }
  std::string folder = argv[3];
  if (!vesk::is_directory(folder.c_str()))
    return judge_error("",
                       "the feedback folder \"" + vesk::quote_path(folder) + "\" does not exist");
  if (!vesk::ends_in_separator(folder)) folder += '/';
  error_file = folder + "judgeerror.txt";

  if (input_closed)
    return judge_error(error_file, "the team output cannot be read: standard input is not open");
  const vesk::Judgement j = vesk::judge_descriptor(argv[1], 0);
  if (j.outcome == vesk::Outcome::JudgeFault) return judge_error(error_file, j.detail);
  // The judge system hands the team output over; when it cannot be read,
  // the fault is on the judge's side.
  if (j.verdict == vesk::Verdict::MissingOutput) return judge_error(error_file, j.detail);

  const std::string team = vesk::team_message(j) + "\n";
  for (const auto& [name, text] :
       {std::pair<const char*, std::string>{"judgemessage.txt", vesk::full_message(j) + "\n"},
        {"teammessage.txt", team}}) {
    if (const int error = vesk::write_file(folder + name, text); error != 0) {
      return judge_error(error_file, std::string("cannot write ") + name + ": " +
                                         std::string(vesk::error_text(error)));
    }
  }
  return j.outcome == vesk::Outcome::Accepted ? kAccepted : kRejected;
}

}  // namespace

int main(int argc, char** argv) {
  const vesk::StandardStreams streams = vesk::prepare_standard_streams();
  if (vesk::answer_help_or_version(argc, argv, "vesk-check-icpc", kHelp)) return 0;
  std::string error_file;
  try {
    return validate(argc, argv, streams.input_closed, error_file);
  } catch (const std::bad_alloc&) {
    return judge_error(error_file, "out of memory");
  }
}
