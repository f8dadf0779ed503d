// SPDX-License-Identifier: MIT
// vesk-check-testlib: the checker under the testlib convention, as used by
// Polygon, Codeforces, ejudge and Yandex.Contest.
//
//   vesk-check-testlib [--testset T] [--group G] input output answer [report [-appes]]
//
// The answer file (the jury's) is not needed and not read. The message goes
// to standard error, and to the report file too when one is named; with
// -appes the report is XML. --testset and --group may stand anywhere. A message that cannot be
// written, or memory running out, is FAIL.
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/judge.hpp"
#include "support/file_arguments.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"
#include "support/xml.hpp"

namespace {

using vesk::Outcome;

constexpr std::string_view kUsageLine =
    "usage: vesk-check-testlib [--testset T] [--group G] input output answer [report [-appes]]";

constexpr std::string_view kHelp =
    "Usage: vesk-check-testlib [--testset T] [--group G] input output answer [report [-appes]]\n"
    "Judges the answer `output` against the task input `input`; the jury's `answer` is not\n"
    "read. The message goes to standard error, and to `report` too (XML with -appes).\n"
    "\n"
    "Options:\n"
    "  --testset T  testlib's test set; accepted anywhere, and ignored\n"
    "  --group G    testlib's test group; accepted anywhere, and ignored\n"
    "  -appes       write the report as XML (any case)\n"
    "  --help       print this help and exit (alone on the command line)\n"
    "  --version    print the version and exit (alone on the command line)\n"
    "\n"
    "Exit status:\n"
#ifdef VESK_EJUDGE_STATUSES
    "  0  ok\n"
    "  5  wrong answer\n"
    "  4  wrong output format\n"
    "  6  FAIL (these are ejudge's statuses)\n"
#else
    "  0  ok\n"
    "  1  wrong answer\n"
    "  2  wrong output format\n"
    "  3  FAIL\n"
#endif
    "\n"
    "Examples:\n"
    "  vesk-check-testlib vesk.inp vesk.out vesk.ans\n"
    "  vesk-check-testlib tests/01 output.txt tests/01.a report.xml -appes\n"
    "  vesk-check-testlib --testset tests --group 1 input.txt output.txt answer.txt\n";

int status_of(Outcome o) {
#ifdef VESK_EJUDGE_STATUSES
  switch (o) {
    case Outcome::Accepted:
      return 0;
    case Outcome::Wrong:
      return 5;
    case Outcome::Format:
      return 4;
    case Outcome::JudgeFault:
      return 6;
  }
  return 6;
#else
  switch (o) {
    case Outcome::Accepted:
      return 0;
    case Outcome::Wrong:
      return 1;
    case Outcome::Format:
      return 2;
    case Outcome::JudgeFault:
      return 3;
  }
  return 3;
#endif
}

const char* prefix_of(Outcome o) {
  switch (o) {
    case Outcome::Accepted:
      return "ok ";
    case Outcome::Wrong:
      return "wrong answer ";
    case Outcome::Format:
      return "wrong output format ";
    case Outcome::JudgeFault:
      return "FAIL ";
  }
  return "FAIL ";
}

const char* xml_outcome_of(Outcome o) {
  switch (o) {
    case Outcome::Accepted:
      return "accepted";
    case Outcome::Wrong:
      return "wrong-answer";
    case Outcome::Format:
      return "presentation-error";
    case Outcome::JudgeFault:
      return "fail";
  }
  return "fail";
}

int fail(const std::string& why) {
  vesk::write_stderr(std::string(prefix_of(Outcome::JudgeFault)) + why + "\n");
  return status_of(Outcome::JudgeFault);
}

// Where the message goes: standard error, or the report file, in XML with
// -appes.
struct Destination {
  std::string report;  // empty for standard error
  bool xml = false;
};

// Sends `text` under the outcome's prefix and returns the exit status: FAIL
// when the message cannot be written.
int deliver(const Destination& to, Outcome o, const std::string& text) {
  // The message goes to the report file when one is named, and to standard
  // error in any case, as testlib writes it.
  if (!to.report.empty()) {
    const std::string body =
        to.xml ? std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") +
                     "<result outcome = \"" + xml_outcome_of(o) + "\">" + vesk::xml_escape(text) +
                     "</result>\n"
               : prefix_of(o) + text + "\n";
    if (const int error = vesk::write_file(to.report, body); error != 0) {
      return fail("cannot write the report \"" + vesk::quote_path(to.report) +
                  "\": " + std::string(vesk::error_text(error)) + "; the verdict was: " + text);
    }
  }
  const bool said = vesk::write_stderr(prefix_of(o) + text + "\n") == 0;
  // Without a report, a lost message leaves nothing to judge by.
  return said || !to.report.empty() ? status_of(o) : status_of(Outcome::JudgeFault);
}

// Reads the arguments into `to` and judges.
int check(int argc, char** argv, Destination& to) {
  // testlib takes --testset and --group with their values anywhere, and
  // -appes in any case.
  std::vector<std::string_view> pos;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--testset" || a == "--group") {
      usage = usage || i + 1 == argc;
      ++i;
    } else {
      pos.push_back(a);
    }
  }
  auto is_appes = [](std::string_view a) {
    constexpr std::string_view kAppes = "-appes";
    if (a.size() != kAppes.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      const char c = a[k] >= 'A' && a[k] <= 'Z' ? static_cast<char>(a[k] - 'A' + 'a') : a[k];
      if (c != kAppes[k]) return false;
    }
    return true;
  };
  if (usage || pos.size() < 3 || pos.size() > 5 || (pos.size() == 5 && !is_appes(pos[4]))) {
    return fail(std::string(kUsageLine));
  }
  if (pos.size() >= 4) to.report = pos[3];
  to.xml = pos.size() == 5;
  const std::string input(pos[0]), output(pos[1]);
  const vesk::Judgement j = vesk::judge_file(input.c_str(), output.c_str());
  return deliver(to, j.outcome, vesk::full_message(j));
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  if (vesk::answer_help_or_version(argc, argv, "vesk-check-testlib", kHelp)) return 0;
  Destination to;
  try {
    return check(argc, argv, to);
  } catch (const std::bad_alloc&) {
    return deliver(to, Outcome::JudgeFault, "out of memory");
  }
}
