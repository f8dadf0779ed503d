// SPDX-License-Identifier: MIT
// Every program's --help, --version and hint after a wrong option, through
// the built programs: the help reads as help2man reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "process.hpp"

namespace vesk::test {
namespace {

// Runs built command-line programs as child processes and checks their exit status, standard
// output and standard error against the expected text. main fills the two globals, the program
// folder and the program names, before the tests start, since the tests read both. Most launches
// go through run_program, which turns a bare program name into a path and feeds a fixed input; the
// help2man test builds its own launch. Two tests and the help2man one loop over the names from the
// command line, while the wrong-option test names its programs itself.
fs::path g_bin;

// args[0] is a bare program name and must be present; only the copy in the launch is changed to
// the full path. Each call gets a work folder of its own.
RunResult run_program(const std::vector<std::string>& args) {
  WorkFolder w;
  Launch l;
  l.args = args;
  l.args[0] = (g_bin / args[0]).string();
  l.dir = w.work();
  l.streams = w.root();
  // These are 12 bytes (4 + 6 + 2), the count the help test expects to find unread. The first
  // number, 3, is the N that the --max-n checks measure, so a change here must be carried over to
  // them.
  l.stdin_bytes = "3 1\n1 1 1\n3\n";
  return run(l);
}

std::vector<std::string> g_programs;  // every program of the build but vesk-check

TEST(Help, EveryProgramHasUsageOptionsExitStatusAndExamples) {
  for (const std::string& program : g_programs) {
    const RunResult o = run_program({program, "--help"});
    EXPECT_EQ(o.status, 0) << program;
    EXPECT_EQ(o.err, "") << program;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(o.out.rfind("Usage: " + program, 0), 0u) << o.out;
    for (const char* section : {"\nOptions:\n", "\nExit status:\n", "\nExamples:\n"})
      EXPECT_NE(o.out.find(section), std::string::npos) << program << ": " << section;
    // Two or three examples, each a command of this program.
    const std::string examples = o.out.substr(o.out.find("\nExamples:\n") + 11);
    std::size_t count = 0;
    // Each pass handles one line and moves to the character after its newline. With "a\nb\n", at
    // goes 0, 2, 4; 4 is the size, so the loop ends with count 2.
    for (std::size_t at = 0; at < examples.size(); at = examples.find('\n', at) + 1) {
      ++count;
      EXPECT_NE(examples.substr(at, examples.find('\n', at) - at).find(program), std::string::npos)
          << program;
    }
    EXPECT_GE(count, 2u) << program;
    EXPECT_LE(count, 3u) << program;
    EXPECT_EQ(o.out.back(), '\n') << program;
    EXPECT_EQ(o.stdin_left, 12u) << program << " read standard input";
    for (const char* option : {"--help", "--version"})
      EXPECT_NE(o.out.find(std::string("\n  ") + option), std::string::npos) << program;
  }
}

TEST(Help, EveryProgramAnswersVersion) {
  for (const std::string& program : g_programs) {
    const RunResult o = run_program({program, "--version"});
    EXPECT_EQ(o.status, 0) << program;
    EXPECT_EQ(o.out, program + " " VESK_PROJECT_VERSION "\n");
    EXPECT_EQ(o.err, "") << program;
  }
}

// The programs with options name --help after a wrong one, and take a value
// after an equals sign.
TEST(Help, AWrongOptionIsAnsweredWithAHint) {
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The expected status depends on the program and its mode: vesk-validate gives 3 with a FAIL
  // line by itself, but 1 with its name in front under --icpc.
  const Row rows[] = {
      {{"vesk-solve", "-h"},
       3,
       "vesk-solve: unknown option \"-h\"; see vesk-solve --help\n"
       "usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB]\n"
       "                  [--work-limit UNITS] [-o FILE] [FILE]\n"},
      {{"vesk-gen", "random", "-h"}, 2, "vesk-gen: unknown option \"-h\"; see vesk-gen --help\n"},
      {{"vesk-validate", "-h"}, 3, "FAIL unknown option \"-h\"; see vesk-validate --help\n"},
      {{"vesk-validate", "--icpc", "--max-N=5"},
       1,
       "vesk-validate: unknown option \"--max-N\"; see vesk-validate --help\n"},
      {{"vesk-package", "out", "-h"},
       2,
       "vesk-package: unknown option \"-h\"; see vesk-package --help\n"},
      // A flag given twice is a wrong call, as an option with a value is.
      {{"vesk-validate", "--icpc", "--icpc"},
       1,
       "vesk-validate: --icpc is given twice; see vesk-validate --help\n"},
      {{"vesk-package", "out", "--polygon", "--polygon"},
       2,
       "vesk-package: --polygon is given twice; see vesk-package --help\n"},
      {{"vesk-solve", "--help", "in.txt"},
       3,
       "vesk-solve: --help stands alone on the command line; see vesk-solve --help\n"
       "usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB]\n"
       "                  [--work-limit UNITS] [-o FILE] [FILE]\n"},
  };
  for (const Row& row : rows) {
    const RunResult o = run_program(row.args);
    // The label is args[1], so a row needs at least one argument after the program name.
    EXPECT_EQ(o.status, row.status) << row.args[1];
    EXPECT_EQ(o.out, "") << row.args[1];
    EXPECT_EQ(o.err, row.err);
  }
  // Limits are inclusive: N is 3, so --max-n=3 passes and --max-n=2 fails.
  const RunResult valid = run_program({"vesk-validate", "--max-n=3", "--max-m=1"});
  EXPECT_EQ(valid.status, 0);
  EXPECT_EQ(valid.err, "");
  const RunResult small = run_program({"vesk-validate", "--max-n=2"});
  EXPECT_EQ(small.status, 3);
  EXPECT_EQ(small.err, "FAIL line 1, column 1: N is 3, more than --max-n 2\n");
}

// help2man, where it is installed, finds the synopsis, the options and the
// examples in every program's help.
TEST(Help, Help2manReadsEveryProgram) {
  // The shell returns nonzero when the command can't be found, and the test is then skipped
  // instead of failed.
  if (std::system("help2man --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no help2man";
  for (const std::string& program : g_programs) {
    WorkFolder w;
    Launch l;
    l.args = {"help2man", "--no-info", "-N", (g_bin / program).string()};
    l.dir = w.work();
    l.streams = w.root();
    const RunResult man = run(l);
    EXPECT_EQ(man.status, 0) << program << man.err;
    for (const char* section : {".SH SYNOPSIS\n", ".SH OPTIONS\n", ".SH EXAMPLES\n"})
      EXPECT_NE(man.out.find(section), std::string::npos) << program << ": " << section;
  }
}

}  // namespace
}  // namespace vesk::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags from argc and argv, so what remains is the
  // folder and at least one program. With no names, the loops over programs would check nothing.
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s [gtest flags] BIN_DIR PROGRAM...\n", argv[0]);
    return 2;
  }
  // Made absolute here, while a relative BIN_DIR still refers to the starting directory; launches
  // set a folder of their own.
  vesk::test::g_bin = vesk::test::fs::absolute(argv[1]);
  vesk::test::g_programs.assign(argv + 2, argv + argc);
  return RUN_ALL_TESTS();
}
