// SPDX-License-Identifier: MIT
// The results of a solution on its tests as a table for people, as CSV
// for scripts, and as one summary line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "judge/trial.hpp"
#include "report/answer.hpp"

namespace vesk::run {

struct Row {
  std::string name;
  Result result;
  // The answer drawn, for a failing answer that the checker judged, where
  // pictures were asked for.
  std::optional<report::AnswerPicture> picture;
};

// A line per test: name, verdict, CPU time, peak memory and the detail,
// in aligned columns under a heading; names are escaped as in messages.
// With `colour`, each verdict is coloured for a terminal: green accepted,
// yellow a limit, red any other.
std::string format_table(const std::vector<Row>& rows, bool colour = false);

// The table's parts, for rows printed as their tests finish: the widths of
// the name and verdict columns, the heading and one row.
struct TableWidths {
  std::size_t name = 4, verdict = 7;
};
std::string format_heading(const TableWidths& w);
std::string format_row(const Row& row, const TableWidths& w, bool colour);

// `text` in the colour of `r`'s verdict, for a terminal.
std::string paint(const Result& r, const std::string& text);

// The same columns as RFC 4180 CSV with a header line:
// test,verdict,cpu_seconds,peak_mib,detail. Names are as they are, quoted
// where CSV needs it.
std::string format_csv(const std::vector<Row>& rows);

// "accepted 22 of 25 tests; WrongSum 3" and the largest time and memory.
std::string format_summary(const std::vector<Row>& rows);

// Several solutions judged in one run, as a coach compares them.
struct Judged {
  std::string label;      // how the table names the solution: its command as given
  std::vector<Row> rows;  // in the tests' order
};

// The first test that `rows` fail, or nullptr.
const Row* first_failure(const std::vector<Row>& rows);

// A line per test: its name, then a column per solution with the verdict
// and CPU time; then a line per solution: its label, its summary and the
// first test it fails.
std::string format_grid(const std::vector<Judged>& solutions, bool colour);

// RFC 4180 CSV with a header line:
// solution,test,verdict,cpu_seconds,peak_mib,detail; a row per test and
// solution, solution by solution.
std::string format_grid_csv(const std::vector<Judged>& solutions);

}  // namespace vesk::run
