// SPDX-License-Identifier: MIT
// Black-box tests of the judge-system front ends: every verdict, and a task
// input that cannot be used, through each of them, checking the exit status,
// the streams and the files written.
//
//   vesk-frontends [gtest flags] [--testlib NAME] [--themis NAME] [--exe-suffix .exe]
//                  [--directory-read-reason TEXT] [--host HOST --host-checker PATH]
//                  BIN_DIR [-- WRAPPER...]
//
// The programs are looked up in BIN_DIR; WRAPPER (an emulator) starts them.
// With --host (polygon, cms or domjudge), PATH is the single file
// vesk-check-testlib.cpp as that judge system builds it with its testlib.h,
// and the tests named TestlibHost call it as that system does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cases.hpp"
#include "process.hpp"

using namespace vesk::test;

namespace {

fs::path g_bin;
std::vector<std::string> g_wrapper;
std::string g_testlib = "vesk-check-testlib";
std::string g_host;                          // polygon, cms or domjudge; empty for none
std::string g_host_checker;                  // the single file as g_host builds it
std::string g_themis = "vesk-check-themis";  // or its single-source build
// The C library's reason for reading a directory on standard input.
std::string g_directory_read_reason = "Is a directory";

std::string g_suffix;             // ".exe" for Windows programs
bool g_windows = false;           // the programs are Windows programs under an emulator
bool g_no_memory_limits = false;  // they run under a tool that needs more memory and stack
bool g_limits = false;            // the programs as shipped: their memory is measured

// Asked at run time, within the tests and their set-up, because the two flags are known only once
// main has read its options.
bool skipped_for(Needs needs) { return out_of_reach(needs, g_windows, g_no_memory_limits); }

// Of the limits' own type, so that a product such as 16 * kMiB (16777216) is computed in that
// type.
constexpr rlim_t kMiB = 1u << 20;

// Builds the whole argument list: the wrapper, the program's path with its suffix, then the
// arguments. With the wrapper {"emu"}, the folder /b and the suffix ".exe",
// command("vesk-explain", {}) gives {"emu", "/b/vesk-explain.exe"}. An empty wrapper leaves the
// program itself as the first word.
std::vector<std::string> command(const char* program, std::vector<std::string> args) {
  std::vector<std::string> c = g_wrapper;
  c.push_back((g_bin / program).string() + g_suffix);
  c.insert(c.end(), args.begin(), args.end());
  return c;
}

// What a front end makes of a verdict. Format and Wrong differ only for testlib, in status and in
// wording; the ICPC validator answers 43, CMS 0.0 and vesk-explain 1 to both. Fault means that no
// verdict on the answer is given.
enum class Class { Accepted, Format, Wrong, Fault };

// One row, run through each front end. For a Fault row `detail` is the whole message and `message`
// stays empty; for the others vesk-explain prints the two as separate lines, while the judge
// systems' joined sentences stand in kShown under the same name.
struct Case {
  const char* name;
  Entry task, answer;
  Class cls;
  std::string message;  // the verdict's own message
  std::string detail;
  Machine machine = {};  // its standard input stays what each test makes it
};

// Each row's message as the judge systems show it, the verdict and the
// detail as two sentences: the jury's, and the team's.
struct Shown {
  // The key: it must equal the name of a Case, or shown() reports a failure.
  const char* name;
  const char* jury;
  // Leaves out what the jury's message tells of the task: the team reads that group 1 adds up to
  // 7, not that 8 is required, and that a length is 4, not that no piece has it.
  const char* team;
};
const Shown kShown[] = {
    {"correct", "Correct! Every one of the 3 pieces is used once, in 2 groups.", "Correct!"},
    {"missing_output", "Missing output! The answer cannot be read: No such file or directory.",
     "Missing output! The answer cannot be read: No such file or directory."},
    {"missing_number",
     "Wrong number of lines! Line 2, column 3: length 1 of group 2 is due, but \"x\" stands there.",
     "Wrong number of lines! Line 2, column 3: length 1 of group 2 is due, but \"x\" stands "
     "there."},
    {"missing_number_at_end",
     "Wrong number of lines! The count of group 2 is due, but the answer ends.",
     "Wrong number of lines! The count of group 2 is due, but the answer ends."},
    {"length_not_found",
     "Wrong number! Line 1, column 5: length 2 of group 1 is 4, but no piece has that length.",
     "Wrong number! Line 1, column 5: length 2 of group 1 is 4."},
    {"length_wrapped",
     "Wrong number! Line 1, column 5: length 2 of group 1 is \"-4294967292\" (4), but no piece has "
     "that length.",
     "Wrong number! Line 1, column 5: length 2 of group 1 is \"-4294967292\" (4)."},
    {"length_used_up",
     "Wrong number! Line 1, column 5: length 2 of group 1 is 5, but every piece of that length is "
     "used already.",
     "Wrong number! Line 1, column 5: length 2 of group 1 is 5."},
    {"wrong_sum", "Wrong sum! Line 1, column 5: group 1 adds up to 7, but its required sum is 8.",
     "Wrong sum! Line 1, column 5: group 1 adds up to 7."},
    {"extra_word",
     "Wrong number of lines! Line 3, column 1: \"\\x00\\x1B[0m\\xFF\" follows the last group.",
     "Wrong number of lines! Line 3, column 1: \"\\x00\\x1B[0m\\xFF\" follows the last group."},
    {"answer_byte_order_mark",
     "Wrong number of lines! Line 1, column 1: the count of group 1 is due, but "
     "\"\\xEF\\xBB\\xBF2\" stands there.",
     "Wrong number of lines! Line 1, column 1: the count of group 1 is due, but "
     "\"\\xEF\\xBB\\xBF2\" stands there."},
    {"answer_byte_order_mark_cut",
     "Wrong number of lines! Line 1, column 1: the count of group 1 is due, but "
     "\"\\xEF\\xBB\\xBE2\" stands there.",
     "Wrong number of lines! Line 1, column 1: the count of group 1 is due, but "
     "\"\\xEF\\xBB\\xBE2\" stands there."},
    {"answer_byte_255_first",
     "Wrong number of lines! Line 1, column 1: the count of group 1 is due, but \"\\xFF2\" "
     "stands there.",
     "Wrong number of lines! Line 1, column 1: the count of group 1 is due, but \"\\xFF2\" "
     "stands there."},
    {"wrong_length_count",
     "Wrong number of lengths. The group counts add up to 4, but there are 3 pieces.",
     "Wrong number of lengths. The group counts add up to 4."},
    {"answer_fifo_without_writer",
     "Wrong number of lines! The count of group 1 is due, but the answer ends.",
     "Wrong number of lines! The count of group 1 is due, but the answer ends."},
    {"many_distinct_length_not_found",
     "Wrong number! Line 1, column 408895: length 70000 of group 1 is 70001, but no piece has "
     "that length.",
     "Wrong number! Line 1, column 408895: length 70000 of group 1 is 70001."},
    {"stack_64_kib",
     "Wrong sum! Line 1, column 5: group 1 adds up to 7, but its required sum is 8.",
     "Wrong sum! Line 1, column 5: group 1 adds up to 7."},
};

// Compares the text of the names, not the pointers.
const Shown& shown(const char* name) {
  for (const Shown& s : kShown)
    if (std::string(s.name) == name) return s;
  // ADD_FAILURE, because the fatal forms work only in functions that return nothing. The test goes
  // on with the first row, so that the reference returned is a valid one.
  ADD_FAILURE() << "no message for " << name;
  return kShown[0];
}

// A task input with `n` distinct lengths and one sum.
std::string distinct_lengths(std::uint32_t n) {
  // The lengths are 1 to n, so their sum is n * (n + 1) / 2. The product needs 64 bits: for n =
  // 70000 it is 4900070000, and half of it, 2450035000, fits in 32 bits again. For n = 1500000 the
  // sum 1125000750000 does not fit, and its value modulo 2^32, 4014285744, is written.
  std::string s = std::to_string(n) + " 1\n";
  for (std::uint32_t i = 1; i <= n; ++i) s += std::to_string(i) + ' ';
  // The one group's sum, so that the file is a whole task.
  return s + std::to_string(static_cast<std::uint32_t>(std::uint64_t{n} * (n + 1) / 2)) + '\n';
}

// GoogleTest finds this by the namespace of Case, so it must stay beside the type; without it a
// failure would show the row as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Pieces 5, 3 and 2 for two groups with the sums 8 and 2. The answer "2 5 3, 1 2" is right: a
// group of two lengths, 5 + 3 = 8, then a group of one, 2.
const char* const kTask = "3 2\r\n5 3 2\r\n8 2\r\n";

std::vector<Case> cases() {
  const Entry t = file(kTask);
  return {
      {"correct", t, file("2 5 3\r\n1 2\r\n"), Class::Accepted, "Correct!",
       "every one of the 3 pieces is used once, in 2 groups"},
      {"missing_output", t, kAbsent, Class::Format, "Missing output!",
       "the answer cannot be read: No such file or directory"},
      {"missing_number", t, file("2 5 3\r\n1 x\r\n"), Class::Format, "Wrong number of lines!",
       "line 2, column 3: length 1 of group 2 is due, but \"x\" stands there"},
      {"missing_number_at_end", t, file("2 5 3\r\n"), Class::Format, "Wrong number of lines!",
       "the count of group 2 is due, but the answer ends"},
      {"length_not_found", t, file("2 5 4\r\n1 2\r\n"), Class::Wrong, "Wrong number!",
       "line 1, column 5: length 2 of group 1 is 4, but no piece has that length"},
      {"length_wrapped", t, file("2 5 -4294967292\r\n1 2\r\n"), Class::Wrong, "Wrong number!",
       "line 1, column 5: length 2 of group 1 is \"-4294967292\" (4), but no piece has that "
       "length"},
      {"length_used_up", t, file("2 5 5\r\n1 2\r\n"), Class::Wrong, "Wrong number!",
       "line 1, column 5: length 2 of group 1 is 5, but every piece of that length is used "
       "already"},
      {"wrong_sum", t, file("2 5 2\r\n1 3\r\n"), Class::Wrong, "Wrong sum!",
       "line 1, column 5: group 1 adds up to 7, but its required sum is 8"},
      {"extra_word", t, file(std::string("2 5 3\r\n1 2\r\n\0\x1b[0m\xff", 18)), Class::Format,
       "Wrong number of lines!", "line 3, column 1: \"\\x00\\x1B[0m\\xFF\" follows the last group"},
      // A byte order mark is bytes of the answer, whole or cut (testlib skips
      // a whole one before the checker starts).
      {"answer_byte_order_mark", t,
       file("\xEF\xBB\xBF"
            "2 5 3\r\n1 2\r\n"),
       Class::Format, "Wrong number of lines!",
       "line 1, column 1: the count of group 1 is due, but \"\\xEF\\xBB\\xBF2\" stands there"},
      {"answer_byte_order_mark_cut", t,
       file("\xEF\xBB\xBE"
            "2 5 3\r\n1 2\r\n"),
       Class::Format, "Wrong number of lines!",
       "line 1, column 1: the count of group 1 is due, but \"\\xEF\\xBB\\xBE2\" stands there"},
      // testlib's reader of standard input takes the byte 255 for the end.
      {"answer_byte_255_first", t,
       file("\xFF"
            "2 5 3\r\n1 2\r\n"),
       Class::Format, "Wrong number of lines!",
       "line 1, column 1: the count of group 1 is due, but \"\\xFF2\" stands there"},
      {"wrong_length_count", t, file("3 5 3 0\r\n1 2\r\n"), Class::Wrong, "Wrong number of lengths",
       "the group counts add up to 4, but there are 3 pieces"},
      {"task_input_missing", kAbsent, file("2 5 3 1 2"), Class::Fault, "",
       "cannot use the task input \"vesk.inp\": No such file or directory"},
      // A test must hold the whole task: what is missing is the jury's fault.
      {"task_input_empty", file(""), file(""), Class::Fault, "",
       "cannot use the task input \"vesk.inp\": N is due, but the file ends"},
      {"task_input_byte_order_mark",
       file("\xEF\xBB\xBF"
            "3 2 5 3 2 8 2"),
       file("2 5 3 1 2"), Class::Fault, "",
       "cannot use the task input \"vesk.inp\": line 1, column 1: N is due, but "
       "\"\\xEF\\xBB\\xBF3\" stands there"},
      {"task_input_short_of_lengths", file("3 2\r\n5 x 2\r\n8 2\r\n"), file("2 5 3 1 2"),
       Class::Fault, "",
       "cannot use the task input \"vesk.inp\": line 2, column 3: length 2 of 3 is due, but "
       "\"x\" stands there"},
      {"task_input_stray_sign", file("3 2\r\n5 3 2\r\n8 - 2\r\n"), file("2 5 3 1 2"), Class::Fault,
       "",
       "cannot use the task input \"vesk.inp\": line 3, column 3: sum 2 of 2 is due, but "
       "\"-\" stands there"},
      {"task_input_short_of_sums", file("3 2\r\n5 3 2\r\n8"), file("2 5 3 1 2"), Class::Fault, "",
       "cannot use the task input \"vesk.inp\": sum 2 of 2 is due, but the file ends"},
      // A hostile machine.
      {"answer_fifo_without_writer", t, kFifo, Class::Format, "Wrong number of lines!",
       "the count of group 1 is due, but the answer ends", posix_only()},
      {"task_input_fifo_without_writer", kFifo, file("2 5 3 1 2"), Class::Fault, "",
       "cannot use the task input \"vesk.inp\": N is due, but the file ends", posix_only()},
      // So many distinct lengths that the lengths are matched by sorting.
      {"many_distinct_length_not_found", file(distinct_lengths(70000)), file_made_by([] {
         std::string a = "70000 ";
         for (std::uint32_t i = 1; i < 70000; ++i) a += std::to_string(i) + ' ';
         return a + "70001\r\n";
       }),
       Class::Wrong, "Wrong number!",
       "line 1, column 408895: length 70000 of group 1 is 70001, but no piece has that length"},
      {"stack_64_kib", t, file("2 5 2\r\n1 3\r\n"), Class::Wrong, "Wrong sum!",
       "line 1, column 5: group 1 adds up to 7, but its required sum is 8",
       under_limit(RLIMIT_STACK, 64 * 1024)},
      {"address_space_16_mib_real_instance", file_made_by([] { return distinct_lengths(1500000); }),
       file("1 1"), Class::Fault, "", "out of memory", under_limit(RLIMIT_AS, 16 * kMiB)},
  };
}

class FrontEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (skipped_for(GetParam().machine.needs))
      GTEST_SKIP() << "the condition cannot be set up for these programs";
    w_.put("vesk.inp", GetParam().task);
    w_.put("vesk.out", GetParam().answer);
  }
  RunResult start(std::vector<std::string> args, std::optional<fs::path> stdin_file = {},
                  std::string stdin_bytes = {}) {
    Launch r;
    r.args = std::move(args);
    r.stdin_bytes = std::move(stdin_bytes);
    r.dir = w_.work();
    r.streams = w_.root();
    r.stdin_file = std::move(stdin_file);
    r.limits = limits_.value_or(GetParam().machine.limits);
    return run(r);
  }
  std::optional<std::vector<Limit>> limits_;  // instead of the row's
  std::string full() const {
    const Case& c = GetParam();
    return c.cls == Class::Fault ? c.detail : shown(c.name).jury;
  }
  std::string team() const { return shown(GetParam().name).team; }
  void icpc(bool pipe);
  WorkFolder w_;
};

const char* testlib_prefix(Class c) {
  switch (c) {
    case Class::Accepted:
      return "ok ";
    case Class::Wrong:
      return "wrong answer ";
    case Class::Format:
      return "wrong output format ";
    case Class::Fault:
      return "FAIL ";
  }
  // Not reached for the four classes; the function must still return something after the switch.
  return "";
}

// The one front end whose status tells Format (2) from Wrong (1). GeneratedCases relies on 3
// meaning a fault.
int testlib_status(Class c) {
  switch (c) {
    case Class::Accepted:
      return 0;
    case Class::Wrong:
      return 1;
    case Class::Format:
      return 2;
    case Class::Fault:
      return 3;
  }
  return -1;
}

TEST_P(FrontEnd, TestlibToStderr) {
  const Case& c = GetParam();
  // The two options and their values must not be counted as file names: three names are left, so
  // there is no report file and the message goes to standard error alone.
  const RunResult o = start(command(g_testlib.c_str(), {"--testset", "tests", "--group", "1",
                                                        "vesk.inp", "vesk.out", "vesk.ans"}));
  EXPECT_EQ(o.status, testlib_status(c.cls));
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, testlib_prefix(c.cls) + full() + "\n");
}

TEST_P(FrontEnd, TestlibToReportFile) {
  const Case& c = GetParam();
  // --testset and --group may stand anywhere; the message goes to standard
  // error as well as to the report.
  const RunResult o =
      start(command(g_testlib.c_str(), {"vesk.inp", "--group", "1", "vesk.out", "--testset",
                                        "tests", "vesk.ans", "report.txt"}));
  EXPECT_EQ(o.status, testlib_status(c.cls));
  EXPECT_EQ(o.err, testlib_prefix(c.cls) + full() + "\n");
  // The report must hold the same bytes as standard error, line end included.
  EXPECT_EQ(slurp(w_.work() / "report.txt"), testlib_prefix(c.cls) + full() + "\n");
}

// The word -APPES after the report's name turns the report into XML; another fifth word is a usage
// error, as TestlibWrongArgumentCountIsAFault shows.
TEST_P(FrontEnd, TestlibAppesXml) {
  const Case& c = GetParam();
  const RunResult o = start(
      command(g_testlib.c_str(), {"vesk.inp", "vesk.out", "vesk.ans", "report.xml", "-APPES"}));
  const char* outcome = c.cls == Class::Accepted ? "accepted"
                        : c.cls == Class::Wrong  ? "wrong-answer"
                        : c.cls == Class::Format ? "presentation-error"
                                                 : "fail";
  // The expected text is escaped in one pass over the plain message, so the ampersand of an entity
  // that was just added is not escaped again. Quoted words in the messages make the case for
  // double quotes common. Odd bytes need no care here, as the messages already hold them as \x and
  // two digits.
  std::string escaped;
  for (char ch : full()) {
    if (ch == '"')
      escaped += "&quot;";
    else if (ch == '&')
      escaped += "&amp;";
    else if (ch == '<')
      escaped += "&lt;";
    else if (ch == '>')
      escaped += "&gt;";
    else
      escaped += ch;
  }
  EXPECT_EQ(o.status, testlib_status(c.cls));
  // Compared byte for byte, with the blanks around the equals sign and the line end after the
  // closing tag.
  EXPECT_EQ(slurp(w_.work() / "report.xml"),
            std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"") +
                outcome + "\">" + escaped + "</result>\n");
}

// The single file as each judge system builds it with its own testlib.h,
// called as that system calls it, and what the system concludes from the
// result. The verdict and the message are the front ends' own; only an
// output file that is not there is testlib's to report.
TEST_P(FrontEnd, TestlibHost) {
  Case c = GetParam();
  if (g_host.empty()) GTEST_SKIP() << "no --host given";
  if (c.task.kind == Entry::Fifo || c.answer.kind == Entry::Fifo)
    GTEST_SKIP() << "testlib would wait for a FIFO's writer; no judge hands one over";
  const bool on_stdin = g_host == "domjudge";
  if (on_stdin && c.answer.kind == Entry::Absent)
    GTEST_SKIP() << "the team output on standard input is always there";
  // Each system's stderr line and the message's own part, by class.
  std::string message = c.cls == Class::Fault ? c.detail : g_host == "cms" ? team() : full();
  if (c.answer.kind == Entry::Absent) message = "Output file not found: \"vesk.out\"";
  // A program built with testlib cannot start in the row's 16 MiB of
  // address space (its libraries and buffers take more); 32 MiB still
  // leaves the task input out of reach.
  limits_ = c.machine.limits;
  for (Limit& l : *limits_)
    if (l.resource == RLIMIT_AS && l.value < 32 * kMiB) l.value = 32 * kMiB;
  // testlib opens the jury's answer, which a judge always has; the
  // checker does not read it.
  w_.put("vesk.ans", file("2 5 3\n1 2\n"));
  std::vector<std::string> args = g_wrapper;
  args.push_back(g_host_checker);
  if (g_host == "polygon") {
    args.insert(args.end(), {"vesk.inp", "vesk.out", "vesk.ans"});
    const RunResult o = start(args);
    EXPECT_EQ(o.status, testlib_status(c.cls));
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, testlib_prefix(c.cls) + message + "\n");
  } else if (g_host == "cms") {
    // The jury's answer second, the contestant's output third.
    args.insert(args.end(), {"vesk.inp", "vesk.ans", "vesk.out"});
    const RunResult o = start(args);
    if (c.cls == Class::Fault) {
      // No outcome: CMS counts the evaluation as failed.
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(o.err, "FAIL " + message + "\n");
      return;
    }
    const char* said = c.cls == Class::Accepted ? "OK "
                       : c.cls == Class::Wrong  ? "Wrong Answer "
                                                : "Presentation Error ";
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, c.cls == Class::Accepted ? "1.0\n" : "0.0\n");
    // CMS shows the first line to the contestant: the team's message.
    EXPECT_EQ(o.err, said + message + "\n");
  } else {
    ASSERT_EQ(g_host, "domjudge");
    w_.put("feedback", kDirectory);
    args.insert(args.end(), {"vesk.inp", "vesk.ans", "feedback/"});
    const RunResult o = start(args, w_.work() / "vesk.out");
    // 42 and 43 are verdicts; any other status is a judging error.
    EXPECT_EQ(o.status, c.cls == Class::Fault ? 3 : c.cls == Class::Accepted ? 42 : 43);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(slurp(w_.work() / "feedback" / "judgemessage.txt"), message);
  }
}

// The team output on standard input from a file, which can be read again,
// or from a pipe, which cannot: the same verdicts, messages and places.
void FrontEnd::icpc(bool pipe) {
  // A copy, because a row with an absent answer changes its class and detail below.
  Case c = GetParam();
  if (c.answer.kind == Entry::Fifo) GTEST_SKIP() << "the team output is the judge's to open";
  // A pipe carries only bytes, so an absent answer has no counterpart. Fault rows run from a file
  // alone: the check further down wants the pipe read to its end, which a program that gives up on
  // the task input need not do.
  if (pipe && (c.answer.kind != Entry::File || c.cls == Class::Fault))
    GTEST_SKIP() << "only an answer that a pipe can carry";
  if (c.answer.kind == Entry::Absent) {
    // Standard input always exists; what cannot be read there (a folder) is
    // the judge system's fault, not the team's.
    w_.put("vesk.out", kDirectory);
    // The row said Format for this case, so the expectation changes with the folder: exit status 1
    // and judgeerror.txt instead of 43 and a message to the team.
    c.cls = Class::Fault;
    c.detail = "the answer cannot be read: " + g_directory_read_reason;
  }
  // Made beforehand, since the validator creates no folder itself; see
  // IcpcMissingFeedbackFolderIsAFault.
  w_.put("feedback dir", kDirectory);  // a blank in the name, no trailing separator
  // The words after the feedback folder must be accepted and change nothing.
  const std::vector<std::string> args =
      command("vesk-check-icpc", {"vesk.inp", "vesk.ans", "feedback dir", "extra", "--args"});
  // An entry holds either its bytes or a function that makes them, so the pipe is fed from
  // whichever is there.
  const RunResult o = pipe ? start(args, {}, c.answer.make ? c.answer.make() : c.answer.bytes)
                           : start(args, w_.work() / "vesk.out");
  if (pipe) {
    EXPECT_EQ(o.stdin_left, 0u);
  }
  const fs::path fb = w_.work() / "feedback dir";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fb)) names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order. Comparing the sorted list as a whole also shows that
  // no further file was written.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(o.out, "");
  // On a fault the jury's error file is the only one, so the team gets no verdict that is not its
  // own doing.
  if (c.cls == Class::Fault) {
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(names, std::vector<std::string>{"judgeerror.txt"});
    EXPECT_EQ(slurp(fb / "judgeerror.txt"), c.detail + "\n");
    return;
  }
  // The statuses by which an ICPC validator accepts or rejects; anything else counts as its own
  // failure, which is why a fault above must not end with either.
  EXPECT_EQ(o.status, c.cls == Class::Accepted ? 42 : 43);
  EXPECT_EQ(o.err, "");
  // Both files are due for an accepted answer too.
  EXPECT_EQ(names, (std::vector<std::string>{"judgemessage.txt", "teammessage.txt"}));
  EXPECT_EQ(slurp(fb / "judgemessage.txt"), full() + "\n");
  EXPECT_EQ(slurp(fb / "teammessage.txt"), team() + "\n");
}

TEST_P(FrontEnd, IcpcFeedbackFiles) { icpc(false); }
TEST_P(FrontEnd, IcpcFeedbackFilesFromAPipe) { icpc(true); }

// The jury's answer stands second and the team's third here, the reverse of testlib's order.
TEST_P(FrontEnd, Cms) {
  const Case& c = GetParam();
  const RunResult o = start(command("vesk-check-cms", {"vesk.inp", "vesk.ans", "vesk.out"}));
  // CMS takes a score from standard output, so on a fault that must be empty, and the status must
  // not be 0.
  if (c.cls == Class::Fault) {
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vesk-check-cms: " + c.detail + "\n");
    return;
  }
  // A rejected answer also ends with 0: the score carries the verdict, the status only that
  // judging worked.
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, c.cls == Class::Accepted ? "1.0\n" : "0.0\n");
  // CMS shows this line to the contestant: the team's message.
  EXPECT_EQ(o.err, c.cls == Class::Accepted ? "translate:success\n" : team() + "\n");
}

TEST_P(FrontEnd, Explain) {
  const Case& c = GetParam();
  const RunResult o = start(command("vesk-explain", {}));
  if (c.cls == Class::Fault) {
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vesk-explain: " + c.detail + "\n");
    return;
  }
  EXPECT_EQ(o.status, c.cls == Class::Accepted ? 0 : 1);
  // Where no answer can be read, it says where it looked (in the form of
  // the system it runs on).
  if (c.message == "Missing output!") {
    const std::string start = c.message + "\r\n" + c.detail + " (looked for vesk.out in \"";
    EXPECT_EQ(o.out.rfind(start, 0), 0u) << o.out;
    EXPECT_GT(o.out.size(), start.size() + 5) << o.out;
    EXPECT_EQ(o.out.substr(o.out.size() - 4), "\")\r\n") << o.out;
  } else {
    EXPECT_EQ(o.out, c.message + "\r\n" + c.detail + "\r\n");
  }
  EXPECT_EQ(o.err, "");
}

// Without a picture asked for, vesk-explain reads the answer once, as the
// checker does: a right answer of 10^6 distinct lengths, in the reverse of
// the task's order, takes no more memory than the checker's own bound.
TEST(Explain, WithoutAPictureTakesTheCheckersMemory) {
  if (!g_limits || g_windows) GTEST_SKIP() << "memory is measured on the programs as shipped";
  constexpr std::uint32_t kPieces = 1000000;
  WorkFolder w;
  w.put("vesk.inp", file_made_by([] {
          std::string s = std::to_string(kPieces) + " 1\r\n";
          std::uint64_t sum = 0;
          for (std::uint32_t i = 1; i <= kPieces; ++i) {
            s += std::to_string(7 * i) + "\r\n";
            sum += 7 * i;
          }
          return s + std::to_string(sum) + "\r\n";
        }));
  w.put("vesk.out", file_made_by([] {
          std::string s = std::to_string(kPieces) + "\r\n";
          for (std::uint32_t i = kPieces; i >= 1; --i) s += std::to_string(7 * i) + "\r\n";
          return s;
        }));
  Launch r;
  r.args = command("vesk-explain", {});
  r.dir = w.work();
  r.streams = w.root();
  const RunResult o = run(r);
  EXPECT_EQ(o.out, "Correct!\r\nevery one of the 1000000 pieces is used once, in 1 group\r\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_LT(o.peak_mib, 16.0) << "peak resident memory";
}

// The offline graders' checker: the two folders on standard input, the
// verdict, the team's detail and the score on standard output.
TEST_P(FrontEnd, Themis) {
  const Case& c = GetParam();
  w_.put("test", kDirectory);
  w_.put("contestant", kDirectory);
  w_.put("test/vesk.inp", c.task);
  w_.put("test/vesk.ans", file("the jury's answer, never read"));
  w_.put("contestant/vesk.out", c.answer);
  const RunResult o = start(command(g_themis.c_str(), {}), {}, "test\ncontestant\n");
  EXPECT_EQ(o.stdin_left, 0u);
  if (c.cls == Class::Fault) {
    std::string why = c.detail;
    if (const std::size_t at = why.find("\"vesk.inp\""); at != std::string::npos)
      why.replace(at, 10, "\"test/vesk.inp\"");
    if (c.task.kind == Entry::Absent)
      why = "the test folder \"test/\" holds no vesk.inp in any letter case";
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vesk-check-themis: " + why + "\n");
    return;
  }
  // The team's message, with the detail on a line of its own.
  std::string detail = team().substr(c.message.size());
  if (c.answer.kind == Entry::Absent)
    detail = " The contestant's folder holds no \"vesk.out\" and no \"vesk.ans\".";
  detail = detail.empty() ? "" : detail.substr(detail[0] == '.' ? 2 : 1) + "\n";
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, c.message + "\n" + detail + (c.cls == Class::Accepted ? "1\n" : "0\n"));
}

// The row's name ends the test's name, as in Verdicts/FrontEnd.Cms/correct, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Verdicts, FrontEnd, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs a command in the folder of `w`, with vesk.out on standard input or
// none.
RunResult run_in(const WorkFolder& w, std::vector<std::string> args, bool answer_on_stdin) {
  Launch r;
  r.args = std::move(args);
  r.dir = w.work();
  r.streams = w.root();
  if (answer_on_stdin) r.stdin_file = w.work() / "vesk.out";
  return run(r);
}

// Tasks and answers made from seeds, faults near one another and odd bytes
// included (see fuzz/cases.hpp): every front end reaches vesk-check's
// verdict, in its class and with vesk-check's message first (the offline
// graders' checker with CMS's message for the team), and the jury's
// message is the same from testlib, from vesk-explain and from the ICPC
// validator with the team output from a file and from a pipe. A task input
// that vesk-check can use but that lacks numbers is a judge fault in every
// front end alike.
TEST(GeneratedCases, FrontEndsReachVeskChecksVerdict) {
  const std::uint64_t seeds = g_windows ? 6 : 64;  // each run starts an emulator there
  for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const vesk::fuzz::Case c = vesk::fuzz::make_case(seed, seed % 32 == 0);
    WorkFolder w;
    w.put("vesk.inp", file(c.task));
    w.put("vesk.out", file(c.answer));
    w.put("from_file", kDirectory);
    w.put("from_pipe", kDirectory);
    auto start = [&w](std::vector<std::string> args, bool answer_on_stdin = false) {
      return run_in(w, std::move(args), answer_on_stdin);
    };
    const RunResult check = start(command("vesk-check", {}));
    const RunResult testlib = start(command(g_testlib.c_str(), {"vesk.inp", "vesk.out", "x"}));
    const RunResult icpc = start(command("vesk-check-icpc", {"vesk.inp", "x", "from_file"}), true);
    std::vector<std::string> piped = {"/bin/sh", "-c", "cat vesk.out | \"$@\"", "sh"};
    for (const std::string& a : command("vesk-check-icpc", {"vesk.inp", "x", "from_pipe"}))
      piped.push_back(a);
    const RunResult icpc_pipe = start(piped);
    const RunResult cms = start(command("vesk-check-cms", {"vesk.inp", "x", "vesk.out"}));
    const RunResult explain = start(command("vesk-explain", {}));
    Launch offline;  // the folder as both the test's and the contestant's
    offline.args = command(g_themis.c_str(), {});
    offline.dir = w.work();
    offline.streams = w.root();
    offline.stdin_bytes = ".\n.";
    const RunResult themis = run(offline);

    const std::string judge_file = slurp(w.work() / "from_file" / "judgemessage.txt");
    EXPECT_EQ(slurp(w.work() / "from_pipe" / "judgemessage.txt"), judge_file);
    if (testlib.status == 3) {
      EXPECT_EQ(icpc.status, 1);
      EXPECT_EQ(icpc_pipe.status, 1);
      EXPECT_EQ(cms.status, 1);
      EXPECT_EQ(explain.status, 2);
      EXPECT_EQ(themis.status, 1);
      EXPECT_EQ(themis.out, "");
      continue;
    }
    ASSERT_EQ(check.status, 0) << check.err;
    ASSERT_GE(check.out.size(), 2u);
    const std::string message = check.out.substr(0, check.out.size() - 2);  // without CR LF
    const Class cls = message == "Correct!"                 ? Class::Accepted
                      : message == "Wrong number of lines!" ? Class::Format
                                                            : Class::Wrong;
    EXPECT_EQ(testlib.status, testlib_status(cls));
    EXPECT_EQ(testlib.err, testlib_prefix(cls) + judge_file);
    EXPECT_EQ(judge_file.rfind(message, 0), 0u) << judge_file;
    EXPECT_EQ(icpc.status, cls == Class::Accepted ? 42 : 43);
    EXPECT_EQ(icpc_pipe.status, icpc.status);
    EXPECT_EQ(cms.out, cls == Class::Accepted ? "1.0\n" : "0.0\n");
    EXPECT_EQ(cms.err.rfind(cls == Class::Accepted ? "translate:success" : message, 0), 0u)
        << cms.err;
    EXPECT_EQ(explain.status, cls == Class::Accepted ? 0 : 1);
    EXPECT_EQ(explain.out.rfind(message + "\r\n", 0), 0u) << explain.out;
    // The verdict line, the team's detail as CMS gives it, the score.
    EXPECT_EQ(themis.status, 0);
    const std::string score = cls == Class::Accepted ? "1\n" : "0\n";
    ASSERT_GE(themis.out.size(), message.size() + 1 + score.size()) << themis.out;
    EXPECT_EQ(themis.out.substr(0, message.size() + 1), message + "\n");
    EXPECT_EQ(themis.out.substr(themis.out.size() - score.size()), score);
    if (cls != Class::Accepted) {
      std::string team = themis.out.substr(0, themis.out.size() - score.size());
      team.replace(message.size(), 1, message.back() == '!' ? " " : ". ");
      EXPECT_EQ(team, cms.err);
    }
  }
}

// The same seeds through the single file as a judge system builds it: the
// built vesk-check-testlib's verdict and message, in that system's terms.
TEST(GeneratedCases, TestlibHostReachesVeskChecksVerdict) {
  if (g_host.empty()) GTEST_SKIP() << "no --host given";
  for (std::uint64_t seed = 1; seed <= 64; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const vesk::fuzz::Case c = vesk::fuzz::make_case(seed, seed % 32 == 0);
    WorkFolder w;
    w.put("vesk.inp", file(c.task));
    w.put("vesk.out", file(c.answer));
    w.put("vesk.ans", file(""));
    w.put("feedback", kDirectory);
    auto start = [&w](std::vector<std::string> args, bool answer_on_stdin = false) {
      return run_in(w, std::move(args), answer_on_stdin);
    };
    const RunResult own = start(command(g_testlib.c_str(), {"vesk.inp", "vesk.out", "vesk.ans"}));
    std::vector<std::string> host = g_wrapper;
    host.push_back(g_host_checker);
    if (g_host == "polygon") {
      host.insert(host.end(), {"vesk.inp", "vesk.out", "vesk.ans"});
      const RunResult o = start(host);
      EXPECT_EQ(o.status, own.status);
      EXPECT_EQ(o.err, own.err);
    } else if (g_host == "cms") {
      host.insert(host.end(), {"vesk.inp", "vesk.ans", "vesk.out"});
      const RunResult o = start(host);
      const RunResult cms = start(command("vesk-check-cms", {"vesk.inp", "vesk.ans", "vesk.out"}));
      if (own.status == 3) {
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        continue;
      }
      EXPECT_EQ(o.status, 0);
      EXPECT_EQ(o.out, cms.out);
      const char* said = own.status == 0   ? "OK "
                         : own.status == 1 ? "Wrong Answer "
                                           : "Presentation Error ";
      EXPECT_EQ(o.err, said + (own.status == 0 ? std::string("Correct!\n") : cms.err));
    } else {
      host.insert(host.end(), {"vesk.inp", "vesk.ans", "feedback/"});
      const RunResult o = start(host, true);
      const Class cls = own.status == 0   ? Class::Accepted
                        : own.status == 1 ? Class::Wrong
                        : own.status == 2 ? Class::Format
                                          : Class::Fault;
      EXPECT_EQ(o.status, cls == Class::Fault ? 3 : cls == Class::Accepted ? 42 : 43);
      // The message without testlib's word for the outcome and the line end.
      const std::string message = own.err.substr(std::strlen(testlib_prefix(cls)));
      EXPECT_EQ(slurp(w.work() / "feedback" / "judgemessage.txt") + "\n", message);
    }
  }
}

// Calls a judge system can get wrong.
class Calls : public ::testing::Test {
 protected:
  // A task and a correct answer, so that a fault in these tests comes from the call and not from
  // the files. The answer stands on one line: its numbers are parted by any white space.
  void SetUp() override {
    w_.put("vesk.inp", file(kTask));
    w_.put("vesk.out", file("2 5 3 1 2"));
  }
  // Returned before it is run, so that a test can first change limits or streams. Standard input
  // is the team's answer by default, which suits the ICPC validator; a test that wants another
  // kind must reset stdin_file.
  Launch launch(std::vector<std::string> args) const {
    Launch r;
    r.args = std::move(args);
    r.dir = w_.work();
    r.streams = w_.root();
    r.stdin_file = w_.work() / "vesk.out";
    return r;
  }
  RunResult start(std::vector<std::string> args) const { return run(launch(std::move(args))); }
  WorkFolder w_;
};

// With no file allowed to grow, every write fails; each program takes the
// path it has for that, and no signal ends it.
TEST_F(Calls, FileSizeLimitZeroTakesTheWriteFailurePaths) {
  if (skipped_for(Needs::Native))
    GTEST_SKIP() << "a file size limit that the programs can run under";
  // Made by the test itself, which is not under the limit.
  w_.put("fb", kDirectory);
  const struct {
    std::vector<std::string> args;
    // A program that cannot deliver its verdict reports its own kind of fault. vesk-explain keeps
    // the 0 of the correct answer.
    int status;
  } rows[] = {
      {command(g_testlib.c_str(), {"vesk.inp", "vesk.out", "vesk.ans"}), 3},
      {command(g_testlib.c_str(), {"vesk.inp", "vesk.out", "vesk.ans", "report"}), 3},
      {command("vesk-check-icpc", {"vesk.inp", "vesk.ans", "fb"}), 1},
      {command("vesk-check-cms", {"vesk.inp", "vesk.ans", "vesk.out"}), 1},
      {command("vesk-explain", {}), 0},
  };
  for (const auto& row : rows) {
    Launch r = launch(row.args);
    r.limits = {{RLIMIT_FSIZE, 0}};
    const RunResult o = run(r);
    // Writing past this limit raises SIGXFSZ, which ends a process by default, so the programs
    // must see a failed write instead.
    EXPECT_EQ(o.signal, 0) << row.args.back();
    EXPECT_EQ(o.status, row.status) << row.args.back();
    EXPECT_EQ(o.out + o.err, "") << row.args.back();
  }
  // The folder got what could be had: the error file exists, though empty.
  EXPECT_TRUE(fs::exists(w_.work() / "fb" / "judgeerror.txt"));
}

TEST_F(Calls, CmsScoreThatCannotBeWrittenIsAFault) {
  if (skipped_for(Needs::Posix)) GTEST_SKIP() << "Windows has no /dev/full";
  Launch r = launch(command("vesk-check-cms", {"vesk.inp", "vesk.ans", "vesk.out"}));
  // A device on which each write fails for lack of space. The answer is correct, but with the
  // score undelivered a status of 0 would claim too much.
  r.stdout_file = "/dev/full";
  const RunResult o = run(r);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vesk-check-cms: cannot write the score: No space left on device\n");
}

TEST_F(Calls, IcpcWaitsForANonBlockingStandardInput) {
  if (skipped_for(Needs::Posix)) GTEST_SKIP() << "a Windows program gets no non-blocking pipe";
  w_.put("fb", kDirectory);
  Launch r = launch(command("vesk-check-icpc", {"vesk.inp", "vesk.ans", "fb"}));
  // The file set by launch() has to go first, so that the pipe takes its place.
  r.stdin_file.reset();
  r.stdin_mode = Stdin::LatePipe;
  r.stdin_bytes = "2 5 3 1 2";
  const RunResult o = run(r);
  // A read that finds no bytes yet must be waited out. Taken for the end of the answer it would
  // give 43, and taken for an error 1.
  EXPECT_EQ(o.status, 42);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(slurp(w_.work() / "fb" / "teammessage.txt"), "Correct!\n");
}

TEST_F(Calls, IcpcClosedStandardInputIsAJudgeError) {
  w_.put("fb", kDirectory);
  Launch r = launch(command("vesk-check-icpc", {"vesk.inp", "vesk.ans", "fb"}));
  r.stdin_file.reset();
  r.stdin_mode = Stdin::Closed;
  const RunResult o = run(r);
  // Under Windows the closed descriptor shows only when it is read.
  const std::string why = g_windows ? "the answer cannot be read: Invalid argument"
                                    : "the team output cannot be read: standard input is not open";
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vesk-check-icpc: " + why + "\n");
  EXPECT_EQ(slurp(w_.work() / "fb" / "judgeerror.txt"), why + "\n");
  // The team must not be told anything when its output was never read.
  EXPECT_FALSE(fs::exists(w_.work() / "fb" / "teammessage.txt"));
}

// Paths come into messages escaped, as the task input's path does.
TEST_F(Calls, PathsInMessagesAreEscaped) {
  if (skipped_for(Needs::Posix)) GTEST_SKIP() << "Windows passes arguments in its code page";
  // The folder in this path does not exist, so the report cannot be opened. The line feed must
  // show as \x0A and the byte 0xFF as \xFF, which keeps the message on one line.
  const RunResult report =
      start(command(g_testlib.c_str(), {"vesk.inp", "vesk.out", "vesk.ans", "no\n\xff/report"}));
  EXPECT_EQ(report.status, 3);
  // The reason after the colon is the C library's, so only the beginning is compared.
  EXPECT_EQ(report.err.rfind("FAIL cannot write the report \"no\\x0A\\xFF/report\": ", 0), 0u)
      << report.err;
  const RunResult folder = start(command("vesk-check-icpc", {"vesk.inp", "vesk.ans", "fb\n\xff"}));
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "vesk-check-icpc: the feedback folder \"fb\\x0A\\xFF\" does not exist\n");
}

TEST_F(Calls, TestlibReportFifoWithoutReaderIsAFault) {
  if (skipped_for(Needs::Posix)) GTEST_SKIP() << "Windows has no FIFOs in the file system";
  // Opening a FIFO for writing normally waits for a reader, and none ever comes here; the program
  // must give up with an error rather than hang.
  w_.put("report", kFifo);
  const RunResult o =
      start(command(g_testlib.c_str(), {"vesk.inp", "vesk.out", "vesk.ans", "report"}));
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.err.rfind("FAIL cannot write the report \"report\": No such device or address;", 0),
            0u)
      << o.err;
}

TEST_F(Calls, TestlibWrongArgumentCountIsAFault) {
  // No name at all, too few, too many, and a fifth word that is not -APPES.
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"vesk.inp", "vesk.out"},
                                                                {"a", "b", "c", "d", "e", "f"},
                                                                {"a", "b", "c", "d", "-x"}}) {
    const RunResult o = start(command(g_testlib.c_str(), args));
    EXPECT_EQ(o.status, 3);
    // The usage line carries this fixed name even when --testlib makes the tests start a program
    // of another name.
    EXPECT_EQ(o.err.rfind("FAIL usage: vesk-check-testlib ", 0), 0u) << o.err;
  }
}

TEST_F(Calls, TestlibReportInMissingFolderIsAFault) {
  const RunResult o = start(
      command(g_testlib.c_str(), {"vesk.inp", "vesk.out", "vesk.ans", "no/such/folder/report"}));
  EXPECT_EQ(o.status, 3);
  // The verdict is appended to the fault, so that it is not lost with the report.
  EXPECT_EQ(o.err,
            "FAIL cannot write the report \"no/such/folder/report\": No such file or directory; "
            "the verdict was: Correct! Every one of the 3 pieces is used once, in 2 groups.\n");
}

TEST_F(Calls, IcpcFeedbackFolderWithTrailingSeparator) {
  w_.put("fb", kDirectory);
  // The separator at the end must not spoil the paths of the files within: the result is the same
  // as for "fb".
  const RunResult o = start(command("vesk-check-icpc", {"vesk.inp", "vesk.ans", "fb/"}));
  EXPECT_EQ(o.status, 42);
  EXPECT_EQ(slurp(w_.work() / "fb" / "teammessage.txt"), "Correct!\n");
}

TEST_F(Calls, IcpcMissingFeedbackFolderIsAFault) {
  const RunResult o = start(command("vesk-check-icpc", {"vesk.inp", "vesk.ans", "missing"}));
  EXPECT_EQ(o.status, 1);
  // The validator must refuse the folder, not make it.
  EXPECT_FALSE(fs::exists(w_.work() / "missing"));
  EXPECT_EQ(o.err, "vesk-check-icpc: the feedback folder \"missing\" does not exist\n");
}

TEST_F(Calls, IcpcTooFewArgumentsIsAFault) {
  const RunResult o = start(command("vesk-check-icpc", {"vesk.inp", "vesk.ans"}));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("vesk-check-icpc: usage: ", 0), 0u) << o.err;
}

// Only a command line that is exactly --help or --version is answered; the
// same word where a file name goes is a file name, as a judge may pass it.
TEST_F(Calls, HelpAndVersionOnlyAlone) {
  w_.put("fb", kDirectory);
  const std::string testlib = g_testlib;
  const std::string themis = g_themis;
  const struct {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string out;  // exact, or its beginning when `out_begins`
    bool out_begins;
    std::string err_begins;
  } rows[] = {
      {testlib.c_str(), {"--help"}, 0, "Usage: vesk-check-testlib [--testset T]", true, ""},
      {"vesk-check-icpc", {"--help"}, 0, "Usage: vesk-check-icpc input answer", true, ""},
      {"vesk-check-cms", {"--help"}, 0, "Usage: vesk-check-cms input correct_output", true, ""},
      {"vesk-explain", {"--help"}, 0, "Usage: vesk-explain [--svg FILE] [--html FILE]\n", true, ""},
      {themis.c_str(), {"--help"}, 0, "Usage: vesk-check-themis < folders\n", true, ""},
      {themis.c_str(), {"--version"}, 0, "vesk-check-themis " VESK_PROJECT_VERSION "\n", false, ""},
      // Arguments are not the grader's: the folders come on standard input.
      {themis.c_str(),
       {"--help", "x"},
       1,
       "",
       false,
       "vesk-check-themis: standard input holds 1 line:"},
      {testlib.c_str(),
       {"--version"},
       0,
       "vesk-check-testlib " VESK_PROJECT_VERSION "\n",
       false,
       ""},
      {"vesk-check-icpc",
       {"--version"},
       0,
       "vesk-check-icpc " VESK_PROJECT_VERSION "\n",
       false,
       ""},
      {"vesk-check-cms", {"--version"}, 0, "vesk-check-cms " VESK_PROJECT_VERSION "\n", false, ""},
      {"vesk-explain", {"--version"}, 0, "vesk-explain " VESK_PROJECT_VERSION "\n", false, ""},
      // Among other arguments: judged as usual.
      {testlib.c_str(), {"vesk.inp", "vesk.out", "--help"}, 0, "", false, "ok Correct! "},
      {testlib.c_str(),
       {"--version", "vesk.out", "vesk.ans"},
       3,
       "",
       false,
       "FAIL cannot use the task input \"--version\": "},
      {testlib.c_str(), {"--help", "--version"}, 3, "", false, "FAIL usage: "},
      {"vesk-check-icpc", {"vesk.inp", "--help", "fb"}, 42, "", false, ""},
      {"vesk-check-cms",
       {"vesk.inp", "--version", "vesk.out"},
       0,
       "1.0\n",
       false,
       "translate:success"},
      {"vesk-explain", {"--help", "x"}, 2, "", false, "vesk-explain: "},
  };
  for (const auto& row : rows) {
    const RunResult o = start(command(row.program, row.args));
    std::string call = row.program;
    for (const std::string& a : row.args) call += " " + a;
    EXPECT_EQ(o.status, row.status) << call;
    EXPECT_EQ(row.out_begins ? o.out.substr(0, row.out.size()) : o.out, row.out) << call;
    EXPECT_EQ(o.err.substr(0, row.err_begins.size()), row.err_begins) << call;
    if (row.err_begins.empty()) {
      EXPECT_EQ(o.err, "") << call;
    }
  }
}

// What hosts of the offline graders' protocol hand the checker: the two
// folder lines in their forms and orders, the contestant's file under
// either name, in any letter case, and what no grader should send.
TEST(Themis, FoldersAndNames) {
  const Entry task = file(kTask);
  const Entry right = file("2 5 3\n1 2\n");
  const Entry wrong = file("2 5 2\n1 3\n");
  const std::string correct = "Correct!\n1\n";
  const std::string wrong_sum = "Wrong sum!\nLine 1, column 5: group 1 adds up to 7.\n0\n";
  const std::string tests_files = "test/vesk.inp test/vesk.out";
  const struct {
    const char* name;
    std::vector<std::pair<const char*, Entry>> files;  // folders first
    std::string input;  // standard input; "@" stands for the work folder
    int status;
    std::string out, err;
    bool posix_reason = false;  // the C library's reason differs on Windows
  } rows[] = {
      {"the client's form: absolute, each with a separator, no final line end",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"test/vesk.out", wrong},
        {"contestant", kDirectory},
        {"contestant/vesk.out", right}},
       "@/test/\n@/contestant/",
       0,
       correct,
       ""},
      {"no separators, a final LF",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"test/vesk.out", wrong},
        {"contestant", kDirectory},
        {"contestant/vesk.out", right}},
       "test\ncontestant\n",
       0,
       correct,
       ""},
      {"CR LF, a final one too",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"contestant", kDirectory},
        {"contestant/vesk.out", right}},
       "test/\r\ncontestant/\r\n",
       0,
       correct,
       ""},
      {"CR LF, no final line end; blanks in the names kept",
       {{"test 1", kDirectory},
        {"test 1/vesk.inp", task},
        {"out 1 ", kDirectory},
        {"out 1 /vesk.out", wrong}},
       "test 1\r\nout 1 ",
       0,
       wrong_sum,
       ""},
      {"blank lines around the paths",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"contestant", kDirectory},
        {"contestant/vesk.out", right}},
       "\ntest\n\r\n\ncontestant\n\n",
       0,
       correct,
       ""},
      {"the contestant's folder first",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"test/vesk.out", wrong},
        {"contestant", kDirectory},
        {"contestant/vesk.out", right}},
       "contestant\ntest\n",
       0,
       correct,
       ""},
      {"both hold a task input: the order as given",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"test/vesk.out", right},
        {"contestant", kDirectory},
        {"contestant/VESK.INP", task},
        {"contestant/VESK.OUT", wrong}},
       "test\ncontestant\n",
       0,
       wrong_sum,
       ""},
      {"names in upper case",
       {{"test", kDirectory},
        {"test/VESK.INP", task},
        {"test/VESK.OUT", wrong},
        {"contestant", kDirectory},
        {"contestant/VESK.OUT", right}},
       "test\ncontestant",
       0,
       correct,
       ""},
      {"names in mixed case",
       {{"test", kDirectory},
        {"test/Vesk.Inp", task},
        {"contestant", kDirectory},
        {"contestant/Vesk.Out", wrong}},
       "test\ncontestant",
       0,
       wrong_sum,
       ""},
      {"the contestant's file named like the jury's answer",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"test/vesk.ans", wrong},
        {"contestant", kDirectory},
        {"contestant/vesk.ans", right}},
       "test\ncontestant",
       0,
       correct,
       ""},
      {"named like the jury's answer, in another case",
       {{"test", kDirectory},
        {"test/VESK.INP", task},
        {"test/VESK.ANS", right},
        {"contestant", kDirectory},
        {"contestant/Vesk.Ans", wrong}},
       "test\ncontestant",
       0,
       wrong_sum,
       ""},
      {"vesk.out before a file named like the jury's answer",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"test/vesk.ans", right},
        {"contestant", kDirectory},
        {"contestant/vesk.ans", right},
        {"contestant/vesk.out", wrong}},
       "test\ncontestant",
       0,
       wrong_sum,
       ""},
      {"no contestant's file: a verdict",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"test/vesk.a", right},
        {"contestant", kDirectory},
        {"contestant/output.txt", right}},
       "test\ncontestant",
       0,
       "Missing output!\nThe contestant's folder holds no \"vesk.out\" and no \"vesk.a\".\n0\n",
       ""},
      {"no contestant's file, a test folder of many: a short message",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"test/a", right},
        {"test/b", right},
        {"test/c", right},
        {"test/d", right},
        {"test/e", right},
        {"contestant", kDirectory},
        {"contestant/output.txt", right}},
       "test\ncontestant",
       0,
       "Missing output!\nThe contestant's folder holds no \"vesk.out\" and no \"a\" and no \"b\" "
       "and "
       "no \"c\", nor one named like any of 2 more files of the test folder.\n0\n",
       ""},
      {"an empty contestant's folder",
       {{"test", kDirectory}, {"test/vesk.inp", task}, {"contestant", kDirectory}},
       "test\ncontestant",
       0,
       "Missing output!\nThe contestant's folder holds no \"vesk.out\".\n0\n",
       ""},
      {"the contestant's file is a folder",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"contestant", kDirectory},
        {"contestant/vesk.out", kDirectory}},
       "test\ncontestant",
       0,
       "Missing output!\nThe answer cannot be read: Is a directory.\n0\n",
       "",
       true},
      {"no task input",
       {{"test", kDirectory},
        {"test/vesk.in", task},
        {"test/vesk.out", right},
        {"contestant", kDirectory},
        {"contestant/vesk.out", right}},
       "test\ncontestant",
       1,
       "",
       "vesk-check-themis: the test folder \"test/\" holds no vesk.inp in any letter case\n"},
      {"a task input without the task",
       {{"test", kDirectory},
        {"test/VESK.INP", file("3 2\n5 3 2\n8\n")},
        {"contestant", kDirectory},
        {"contestant/vesk.out", right}},
       "test\ncontestant",
       1,
       "",
       "vesk-check-themis: cannot use the task input \"test/VESK.INP\": sum 2 of 2 is due, but the "
       "file ends\n"},
      {"no test folder",
       {{"contestant", kDirectory}, {"contestant/vesk.out", right}},
       "missing\ncontestant",
       1,
       "",
       "vesk-check-themis: cannot read the test folder \"missing/\": No such file or directory\n"},
      {"no contestant's folder",
       {{"test", kDirectory}, {"test/vesk.inp", task}},
       "test\nmissing",
       1,
       "",
       "vesk-check-themis: cannot read the contestant's folder \"missing/\": No such file or "
       "directory\n"},
      {"a file for a folder",
       {{"test", kDirectory}, {"test/vesk.inp", task}, {"contestant", kDirectory}},
       "test/vesk.inp\ncontestant",
       1,
       "",
       "vesk-check-themis: cannot read the test folder \"test/vesk.inp/\": Not a directory\n",
       true},
      {"one line",
       {{"test", kDirectory}, {"test/vesk.inp", task}},
       "test\n",
       1,
       "",
       "vesk-check-themis: standard input holds 1 line: two are due, the test folder and then "
       "the contestant's folder\n"},
      {"three lines",
       {{"test", kDirectory}, {"test/vesk.inp", task}},
       "test\ntest\ntest\n",
       1,
       "",
       "vesk-check-themis: standard input holds 3 lines: two are due, the test folder and then "
       "the contestant's folder\n"},
      {"a NUL byte in a path",
       {{"test", kDirectory},
        {"test/vesk.inp", task},
        {"contestant", kDirectory},
        {"contestant/vesk.out", right}},
       std::string("test\0/x\ncontestant\n", 19),
       1,
       "",
       "vesk-check-themis: a line of standard input holds a NUL byte, which no path holds\n"},
      {"nothing",
       {},
       "",
       1,
       "",
       "vesk-check-themis: standard input holds 0 lines: two are due, the test folder and then "
       "the contestant's folder\n"},
      {"far too much",
       {},
       std::string(70000, 'x'),
       1,
       "",
       "vesk-check-themis: standard input holds more than 65536 bytes: two folders are due "
       "there\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.posix_reason && g_windows) continue;
    WorkFolder w;
    for (const auto& [name, entry] : row.files) w.put(name, entry);
    std::string input = row.input;
    for (std::size_t at; (at = input.find('@')) != std::string::npos;)
      input.replace(at, 1, w.work().string());
    Launch r;
    r.args = command(g_themis.c_str(), {});
    r.dir = w.work();
    r.streams = w.root();
    r.stdin_bytes = input;
    const RunResult o = run(r);
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.out, row.out);
    EXPECT_EQ(o.err, row.err);
  }
}

// A Windows grader's folders end in a backslash, which a Windows program
// takes as the separator it is.
TEST(Themis, WindowsSeparators) {
  if (!g_windows) GTEST_SKIP() << "a backslash is a separator on Windows only";
  WorkFolder w;
  w.put("test", kDirectory);
  w.put("test/VESK.INP", file(kTask));
  w.put("contestant", kDirectory);
  w.put("contestant/VESK.OUT", file("2 5 3\r\n1 2\r\n"));
  Launch r;
  r.args = command(g_themis.c_str(), {});
  r.dir = w.work();
  r.streams = w.root();
  r.stdin_bytes = "test\\\r\ncontestant\\\r\n";
  const RunResult o = run(r);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Correct!\n1\n");
  EXPECT_EQ(o.err, "");
}

TEST(Themis, ClosedStandardInputIsAFailure) {
  WorkFolder w;
  Launch r;
  r.args = command(g_themis.c_str(), {});
  r.dir = w.work();
  r.streams = w.root();
  r.stdin_mode = Stdin::Closed;
  const RunResult o = run(r);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, g_windows
                       ? "vesk-check-themis: cannot read standard input: Invalid argument\n"
                       : "vesk-check-themis: standard input is not open: the two folders are due "
                         "there\n");
}

TEST_F(Calls, CmsWrongArgumentCountIsAFault) {
  const RunResult o = start(command("vesk-check-cms", {"vesk.inp", "vesk.out"}));
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(o.out, "");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
    if (std::strcmp(argv[i], "--testlib") == 0) g_testlib = argv[i + 1];
    if (std::strcmp(argv[i], "--host") == 0) g_host = argv[i + 1];
    if (std::strcmp(argv[i], "--host-checker") == 0) g_host_checker = argv[i + 1];
    if (std::strcmp(argv[i], "--themis") == 0) g_themis = argv[i + 1];
    if (std::strcmp(argv[i], "--exe-suffix") == 0) g_suffix = argv[i + 1];
    if (std::strcmp(argv[i], "--directory-read-reason") == 0) g_directory_read_reason = argv[i + 1];
    // Flags without a value.
    if (std::strcmp(argv[i], "--windows") == 0 || std::strcmp(argv[i], "--no-memory-limits") == 0 ||
        std::strcmp(argv[i], "--limits") == 0) {
      g_windows = g_windows || std::strcmp(argv[i], "--windows") == 0;
      g_no_memory_limits = g_no_memory_limits || std::strcmp(argv[i], "--no-memory-limits") == 0;
      g_limits = g_limits || std::strcmp(argv[i], "--limits") == 0;
      --i;
    }
  }
  if (i < argc) g_bin = fs::absolute(argv[i++]);
  if (i < argc && std::strcmp(argv[i], "--") == 0) g_wrapper.assign(argv + i + 1, argv + argc);
  if (g_bin.empty()) {
    std::fprintf(stderr,
                 "usage: %s [gtest flags] [--windows] [--no-memory-limits] [--testlib NAME] "
                 "[--themis NAME] "
                 "[--exe-suffix .exe] [--host HOST --host-checker PATH] "
                 "[--directory-read-reason TEXT] BIN_DIR "
                 "[-- WRAPPER...]\n",
                 argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
