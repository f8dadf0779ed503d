// SPDX-License-Identifier: MIT
// vesk-check-themis: the checker for the offline graders of olympiads that
// keep each test as NAME.INP and NAME.OUT in a folder of its own (Themis),
// and for the online judges that run such checkers.
//
//   printf '%s\n%s' TEST_FOLDER CONTESTANT_FOLDER | vesk-check-themis
//
// Standard input holds two paths: the test folder, which holds vesk.inp and
// the jury's answer, and the contestant's folder, which holds the
// contestant's output. A path may end in a separator or not, a line in LF or
// CR LF, the last line in a line end or not. vesk.inp is found in any letter
// case; the contestant's output is vesk.out in any letter case or else the
// file named like the jury's answer, since a host may name it either way.
// When the first folder holds no vesk.inp and the second does, the two are
// taken the other way round, since hosts differ there too.
//
// Standard output gets the verdict line, the team's detail (never the task's
// data) when there is one, and the score, 1 or 0, on the last line; the
// grader shows all of it to the contestant. The status is 0 for every
// verdict, a missing output included. Only jury data that cannot be used (no
// vesk.inp or one that lacks numbers, a folder that cannot be read,
// standard input that holds no two paths) and running out of memory are
// failures: status 1, the reason on standard error, nothing on standard
// output, which the grader counts as a failed checker.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "check/verdict.hpp"
#include "frontends/judge.hpp"
#include "support/file_arguments.hpp"
#include "support/listing.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace {

constexpr int kFailure = 1;
// Two paths, with room to spare; more is not a grader's standard input.
constexpr std::size_t kMaxInput = 1u << 16;
// The names a missing output's message gives, beside vesk.out.
constexpr std::size_t kNamesShown = 3;

constexpr std::string_view kHelp =
    "Usage: vesk-check-themis < folders\n"
    "Judges a contestant's output for an offline grader of NAME.INP/NAME.OUT tasks\n"
    "(Themis) and for the online judges that run its checkers. Standard input holds\n"
    "two lines: the test folder, with vesk.inp and the jury's answer, then the\n"
    "contestant's folder, with the contestant's output (vesk.out, or named like the\n"
    "jury's answer). Standard output gets the verdict, the detail, and the score,\n"
    "1 or 0, on the last line.\n"
    "\n" VESK_HELP_ONLY_OPTIONS
    "\n"
    "Exit status:\n"
    "  0  judged, whatever the verdict\n"
    "  1  the jury's data cannot be used or memory ran out (the reason on standard\n"
    "     error, nothing on standard output)\n"
    "\n"
    "Examples:\n"
    "  printf '%s\\n%s\\n' /contest/vesk/test01 /work/contestant | vesk-check-themis\n"
    "  printf 'tests/01/\\nout/01/' | vesk-check-themis | tail -n 1\n";

int fail(const std::string& why) {
  vesk::write_stderr("vesk-check-themis: " + why + "\n");
  return kFailure;
}

// The folder path of a line, with a separator to join names to; '/' serves
// Windows as well.
std::string folder_of_line(std::string line) {
  if (!vesk::ends_in_separator(line)) line += '/';
  return line;
}

// The lines of standard input that are not blank, each without its line
// end (LF or CR LF).
std::vector<std::string> path_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

// The name in `names` that is `wanted` in some letter case: `wanted` itself
// when it is there, else the first such name in byte order; null when none.
const std::string* find_name(const std::vector<std::string>& names, const std::string& wanted) {
  const std::string* found = nullptr;
  for (const std::string& n : names) {
    if (n == wanted) return &n;
    if (vesk::same_name_ignoring_case(n, wanted) && (found == nullptr || n < *found)) found = &n;
  }
  return found;
}

std::string quoted(const std::string& name) { return "\"" + vesk::quote_path(name) + "\""; }

int judge_test(bool input_closed) {
  if (input_closed) return fail("standard input is not open: the two folders are due there");
  std::string input;
  {
    vesk::FileSource in(0);
    unsigned char chunk[4096];
    for (;;) {
      const std::ptrdiff_t n = in.read(chunk, sizeof chunk);
      if (n < 0)
        return fail("cannot read standard input: " + std::string(vesk::error_text(in.error())));
      if (n == 0) break;
      input.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
      if (input.size() > kMaxInput)
        return fail("standard input holds more than " + std::to_string(kMaxInput) +
                    " bytes: two folders are due there");
    }
  }
  const std::vector<std::string> lines = path_lines(input);
  if (lines.size() != 2)
    return fail("standard input holds " + std::to_string(lines.size()) +
                (lines.size() == 1 ? " line" : " lines") +
                ": two are due, the test folder and then the contestant's folder");
  for (const std::string& line : lines)
    if (line.find('\0') != std::string::npos)
      return fail("a line of standard input holds a NUL byte, which no path holds");
  std::string test = folder_of_line(lines[0]);
  std::string contestant = folder_of_line(lines[1]);

  std::vector<std::string> test_names, contestant_names;
  if (const int error = vesk::list_folder(test, test_names); error != 0)
    return fail("cannot read the test folder " + quoted(test) + ": " +
                std::string(vesk::error_text(error)));
  if (const int error = vesk::list_folder(contestant, contestant_names); error != 0)
    return fail("cannot read the contestant's folder " + quoted(contestant) + ": " +
                std::string(vesk::error_text(error)));
  const std::string* found = find_name(test_names, vesk::kTaskInputName);
  if (found == nullptr && find_name(contestant_names, vesk::kTaskInputName) != nullptr) {
    // The folders came the other way round.
    std::swap(test, contestant);
    std::swap(test_names, contestant_names);
    found = find_name(test_names, vesk::kTaskInputName);
  }
  if (found == nullptr)
    return fail("the test folder " + quoted(test) + " holds no " + vesk::kTaskInputName +
                " in any letter case");
  const std::string task = *found;

  // The contestant's output: vesk.out, else named like a jury's answer,
  // which is any other file of the test folder, taken in byte order. The
  // message names the first few names looked for and counts the rest, so
  // that a test folder of many files cannot swell the output.
  std::sort(test_names.begin(), test_names.end());
  const std::string* output = find_name(contestant_names, vesk::kAnswerName);
  std::string looked_for = quoted(vesk::kAnswerName);
  std::size_t tried = 0;
  for (const std::string& name : test_names) {
    if (output != nullptr) break;
    if (vesk::same_name_ignoring_case(name, task) ||
        vesk::same_name_ignoring_case(name, vesk::kAnswerName))
      continue;
    output = find_name(contestant_names, name);
    if (++tried <= kNamesShown) looked_for += " and no " + quoted(name);
  }
  if (const std::size_t more = tried > kNamesShown ? tried - kNamesShown : 0; more != 0)
    looked_for += ", nor one named like " +
                  (more == 1 ? std::string("1 more file")
                             : "any of " + std::to_string(more) + " more files") +
                  " of the test folder";

  vesk::Judgement j;
  if (output == nullptr) {
    j.outcome = vesk::Outcome::Format;
    j.verdict = vesk::Verdict::MissingOutput;
    j.team_detail = "the contestant's folder holds no " + looked_for;
  } else {
    j = vesk::judge_file((test + task).c_str(), (contestant + *output).c_str());
    if (j.outcome == vesk::Outcome::JudgeFault) return fail(j.detail);
  }
  std::string report(vesk::verdict_message(j.verdict));
  report += '\n';
  if (!j.team_detail.empty()) report += vesk::as_sentence(j.team_detail) + '\n';
  report += j.outcome == vesk::Outcome::Accepted ? "1\n" : "0\n";
  if (const int error = vesk::write_stdout(report); error != 0)
    return fail("cannot write the verdict: " + std::string(vesk::error_text(error)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const vesk::StandardStreams streams = vesk::prepare_standard_streams();
  if (vesk::answer_help_or_version(argc, argv, "vesk-check-themis", kHelp)) return 0;
  try {
    return judge_test(streams.input_closed);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
}
