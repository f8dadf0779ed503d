// SPDX-License-Identifier: MIT
// The results of a solution on its tests as a table for people, as CSV
// for scripts, and as one summary line.
#pragma once

#include <string>
#include <vector>

#include "judge/trial.hpp"

namespace vesk::run {

struct Row {
  std::string name;
  Result result;
};

// A line per test: name, verdict, CPU time, peak memory and the detail,
// in aligned columns under a heading; names are escaped as in messages.
std::string format_table(const std::vector<Row>& rows);

// The same columns as RFC 4180 CSV with a header line:
// test,verdict,cpu_seconds,peak_mib,detail. Names are as they are, quoted
// where CSV needs it.
std::string format_csv(const std::vector<Row>& rows);

// "accepted 22 of 25 tests; WrongSum 3" and the largest time and memory.
std::string format_summary(const std::vector<Row>& rows);

}  // namespace vesk::run
