// SPDX-License-Identifier: MIT
// What every test of a package must pass before the package is called
// written: the package's input validator accepts it with the package's
// limits, the output validator accepts its planted answer, and the
// accepted solution solves it within a tenth of the time limit, in CPU time
// (the least of up to three runs where one is over).
#pragma once

#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace vesk::package {

struct Judges {
  std::string input_validator;               // vesk-validate
  std::vector<std::string> validator_flags;  // as the package's run script passes them
  std::string output_validator;              // vesk-check-icpc
  std::string solver;                        // the accepted solution, built: vesk-solve
  double time_limit_seconds = 2;
};

class TestChecker {
 public:
  explicit TestChecker(Judges judges) : judges_(std::move(judges)) {}
  TestChecker(const TestChecker&) = delete;
  TestChecker& operator=(const TestChecker&) = delete;

  // Makes the private scratch folder that the runs write into. Returns "",
  // or why it cannot.
  std::string start();

  // Why the test `in` with its planted answer `ans` cannot stand in the
  // package, for example "the input validator rejects it: line 1, column
  // 1: N is 1000, more than --max-n 99"; "" when it passes every check.
  std::string check(const std::string& in, const std::string& ans);

  // Why the input validator refuses `in`; "" when it accepts it.
  std::string validate(const std::string& in);

  // Runs the accepted solution on `in`, its answer into `out`, and gives
  // its CPU time; "" or why it failed.
  std::string solve(const std::string& in, const std::string& out, double* cpu_seconds = nullptr);

  // Whether the program `wrong`, a build of a wrong submission, fails the
  // test: it does not end well within the time limit, or the output
  // validator rejects its answer.
  bool catches(const std::string& wrong, const std::string& in, const std::string& ans);

 private:
  // The output validator's verdict on `team_output`: "" for accepted, else
  // why not.
  std::string judged(const std::string& in, const std::string& ans, const std::string& team_output);
  std::string first_line_of(const std::string& path);

  Judges judges_;
  TempFolder scratch_;
};

}  // namespace vesk::package
