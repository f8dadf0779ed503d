// SPDX-License-Identifier: MIT
// The list of secret tests: one test a line, as vesk-gen's family and
// options. Blank lines and lines that begin with '#' hold no test.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::package {

struct TestSpec {
  std::string name;               // the file name without extension, e.g. "03-equal"
  std::vector<std::string> args;  // vesk-gen's arguments: the family, then options
  std::size_t line = 0;           // its line in the list, from 1
  // For a hand-made test, "file PATH": PATH as the list gives it, relative
  // to the list's folder; args is then {"file", PATH}. Empty otherwise.
  std::string file;
  // "sample LINE": the test is also a sample, shown in the statement after
  // the one of examples/. args and file are LINE's.
  bool sample = false;
};

struct TestList {
  std::vector<TestSpec> tests;
  std::string error;           // why the list cannot be used; empty when it can
  std::size_t error_line = 0;  // the line that error is about, from 1; 0 for the whole list
};

// Test `number` (from 1) of `count`, as judges sort it: padded with zeros
// to the width of `count`, and to at least two digits.
std::string test_number(std::size_t number, std::size_t count);

// Names are the test's number, then the family ("file" for a hand-made
// test, whose answer the accepted solution writes). The package chooses the
// answer file and the line end, so --answer, --line-end, --help and
// --version are refused, as is a byte outside printable ASCII.
TestList parse_test_list(std::string_view text);

// The line's words, as one line: "random --n 5".
std::string command_of(const TestSpec& t);

}  // namespace vesk::package
