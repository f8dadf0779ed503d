// SPDX-License-Identifier: MIT
// The one command-line parser and the option-value numbers under every
// program.
#include "support/arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

const std::vector<OptionSpec> kSpecs = {{"--n", true}, {"--flag", false}, {"-o", true}};

struct ParseRow {
  std::vector<std::string_view> args;
  CommandLine::Action action;
  std::string options;   // "name=value;" for each, in order
  std::string operands;  // "word;" for each, in order
  std::string error;
};

std::string shown(const CommandLine& c, bool operands) {
  std::string s;
  if (operands) {
    for (const std::string_view w : c.operands) s += std::string(w) + ";";
  } else {
    for (const CommandLine::Option& o : c.options)
      s += std::string(o.name) + "=" + std::string(o.value) + ";";
  }
  return s;
}

TEST(CommandLine, Table) {
  using A = CommandLine::Action;
  const ParseRow rows[] = {
      {{"--help"}, A::Help, "", "", ""},
      {{"--version"}, A::Version, "", "", ""},
      {{}, A::Run, "", "", ""},
      {{"--n", "5", "x"}, A::Run, "--n=5;", "x;", ""},
      {{"--n=5", "x"}, A::Run, "--n=5;", "x;", ""},
      {{"--n="}, A::Run, "--n=;", "", ""},
      {{"--n", "--flag"}, A::Run, "--n=--flag;", "", ""},
      {{"-o", "out", "-", ""}, A::Run, "-o=out;", "-;;", ""},
      {{"--flag", "--", "--n", "-o"}, A::Run, "--flag=;", "--n;-o;", ""},
      {{"--n"}, A::Run, "", "", "--n needs a value"},
      {{"--flag=1"}, A::Run, "", "", "--flag takes no value"},
      {{"-o=x"}, A::Run, "", "", "unknown option \"-o=x\""},
      {{"--n", "1", "--n=2"}, A::Run, "--n=1;", "", "--n is given twice"},
      {{"--flag", "x", "--flag"}, A::Run, "--flag=;", "x;", "--flag is given twice"},
      {{"-h"}, A::Run, "", "", "unknown option \"-h\""},
      {{"--bad\x01"}, A::Run, "", "", "unknown option \"--bad\\x01\""},
      {{"--help", "x"}, A::Run, "", "x;", "--help stands alone on the command line"},
      {{"x", "--version"}, A::Run, "", "x;", "--version stands alone on the command line"},
      // The first error is kept, and what follows is still read.
      {{"--bad", "--n", "7", "y"}, A::Run, "--n=7;", "y;", "unknown option \"--bad\""},
  };
  for (const ParseRow& row : rows) {
    std::string call;
    for (const std::string_view a : row.args) call += " [" + std::string(a) + "]";
    const CommandLine c = parse_command_line(row.args, kSpecs);
    EXPECT_EQ(c.action, row.action) << call;
    EXPECT_EQ(shown(c, false), row.options) << call;
    EXPECT_EQ(shown(c, true), row.operands) << call;
    EXPECT_EQ(c.error, row.error) << call;
  }
  EXPECT_EQ(with_help_hint("unknown option \"-h\"", "vesk-solve"),
            "unknown option \"-h\"; see vesk-solve --help");
}

TEST(OptionValues, Decimal) {
  EXPECT_EQ(parse_decimal("0"), 0u);
  EXPECT_EQ(parse_decimal("007"), 7u);
  EXPECT_EQ(parse_decimal("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(parse_decimal("18446744073709551616"), std::nullopt);
  EXPECT_EQ(parse_decimal("18446744073709551616", Overflow::Saturate), UINT64_MAX);
  EXPECT_EQ(parse_decimal("99999999999999999999x", Overflow::Saturate), std::nullopt);
  for (const char* bad : {"", "+1", "-1", " 1", "1 ", "1.0", "0x10"})
    EXPECT_EQ(parse_decimal(bad), std::nullopt) << bad;
  EXPECT_EQ(parse_decimal_in("1", 1, 9), 1u);
  EXPECT_EQ(parse_decimal_in("9", 1, 9), 9u);
  for (const char* bad : {"0", "10", "07", ""})
    EXPECT_EQ(parse_decimal_in(bad, 1, 9), std::nullopt) << bad;
  EXPECT_EQ(parse_seconds("0.5"), 0.5);
  for (const char* bad : {"0", "-1", "", "1s", "inf", "nan", "1e999"})
    EXPECT_EQ(parse_seconds(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace vesk
