// SPDX-License-Identifier: MIT
#include "judge/report.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "support/quote.hpp"

namespace vesk::run {
namespace {

// Rounds to `digits` decimals: 1.256 with 2 gives "1.26". snprintf bounds the text to 47
// characters and its NUL.
std::string fixed(double v, int digits) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Counts bytes and never cuts: a text already at `width` or beyond comes back whole and pushes the
// rest of its line to the right.
std::string padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a,"b" becomes "a,""b""".
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (const char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

// Green for accepted, yellow for a limit passed, red for the rest. The escapes add nine bytes that
// take no room on screen, so callers must measure and pad the plain text, not the painted one.
std::string paint(const Result& r, const std::string& text) {
  const char* colour =
      r.accepted() ? "32"
      : r.kind == Kind::TimeLimit || r.kind == Kind::MemoryLimit || r.kind == Kind::OutputLimit
          ? "33"
          : "31";
  return std::string("\x1b[") + colour + "m" + text + "\x1b[0m";
}

// The headings "cpu (s)" and "memory (MiB)" are 7 and 12 characters wide; format_row aligns its
// numbers to the right under them with the same two widths.
std::string format_heading(const TableWidths& w) {
  return padded("test", w.name) + "  " + padded("verdict", w.verdict) +
         "  cpu (s)  memory (MiB)  detail\n";
}

std::string format_row(const Row& row, const TableWidths& w, bool colour) {
  const Result& r = row.result;
  std::string cpu = fixed(r.cpu_seconds, 2), mem = fixed(r.peak_mib, 1);
  // Padded before it is painted, since padded() would count the escape bytes as width.
  std::string verdict = padded(std::string(result_name(r)), w.verdict);
  if (colour) verdict = paint(r, verdict);
  // std::min keeps the unsigned subtraction from wrapping when a number is wider than its column.
  // A cpu of "12.34" gets 7 - 5 = 2 blanks in front.
  std::string line = padded(quote_path(row.name), w.name) + "  " + verdict + "  " +
                     std::string(7 - std::min<std::size_t>(7, cpu.size()), ' ') + cpu + "  " +
                     std::string(12 - std::min<std::size_t>(12, mem.size()), ' ') + mem;
  if (!r.detail.empty()) line += "  " + r.detail;
  return line + "\n";
}

// Needs two passes: the widths must cover every row before the heading is written. Names are
// measured after quote_path, the form in which format_row prints them.
std::string format_table(const std::vector<Row>& rows, bool colour) {
  TableWidths w;
  for (const Row& r : rows) {
    w.name = std::max(w.name, quote_path(r.name).size());
    w.verdict = std::max(w.verdict, result_name(r.result).size());
  }
  std::string out = format_heading(w);
  for (const Row& row : rows) out += format_row(row, w, colour);
  return out;
}

namespace {

// The name goes in without quote_path, as csv_field does the quoting here. format_grid_csv puts
// the solution's label in front of this same row.
std::string csv_row(const Row& row) {
  const Result& r = row.result;
  return csv_field(row.name) + "," + std::string(result_name(r)) + "," + fixed(r.cpu_seconds, 3) +
         "," + fixed(r.peak_mib, 1) + "," + csv_field(r.detail) + "\r\n";
}

}  // namespace

std::string format_csv(const std::vector<Row>& rows) {
  std::string out = "test,verdict,cpu_seconds,peak_mib,detail\r\n";
  for (const Row& row : rows) out += csv_row(row);
  return out;
}

std::string format_summary(const std::vector<Row>& rows) {
  std::size_t accepted = 0;
  // A sorted map, so the failed verdicts come out in order of name, whatever the order of the
  // tests.
  std::map<std::string, std::size_t> failures;
  double cpu = 0, mem = 0;
  for (const Row& row : rows) {
    if (row.result.accepted())
      ++accepted;
    else
      ++failures[std::string(result_name(row.result))];
    cpu = std::max(cpu, row.result.cpu_seconds);
    mem = std::max(mem, row.result.peak_mib);
  }
  std::string s = "accepted " + std::to_string(accepted) + " of " + std::to_string(rows.size()) +
                  (rows.size() == 1 ? " test" : " tests");
  // Only the first failure follows a semicolon: "accepted 3 of 6 tests; A 2, B 1".
  std::string sep = "; ";
  for (const auto& [name, count] : failures) {
    s += sep + name + " " + std::to_string(count);
    sep = ", ";
  }
  return s + "; largest CPU time " + fixed(cpu, 2) + " s, peak memory " + fixed(mem, 1) + " MiB\n";
}

// The pointer leads into `rows`, so it holds only while that vector lives unchanged; null when
// every test was accepted or there are none.
const Row* first_failure(const std::vector<Row>& rows) {
  for (const Row& r : rows)
    if (!r.result.accepted()) return &r;
  return nullptr;
}

// The first solution gives the test names and their number. Every other one must have at least as
// many rows, in the same order, because rows[t] is read unchecked.
std::string format_grid(const std::vector<Judged>& solutions, bool colour) {
  const std::size_t tests = solutions.empty() ? 0 : solutions.front().rows.size();
  std::size_t name_w = 4;
  for (std::size_t t = 0; t < tests; ++t)
    name_w = std::max(name_w, quote_path(solutions.front().rows[t].name).size());
  // A column per solution, headed by its number; the labels follow below.
  std::vector<std::size_t> widths;
  std::string out = padded("test", name_w);
  for (std::size_t s = 0; s < solutions.size(); ++s) {
    // At least two characters wider than the heading "#N"; the loop widens it to the longest
    // verdict, blank and time.
    std::size_t w = 3 + std::to_string(s + 1).size();
    for (const Row& r : solutions[s].rows)
      w = std::max(w, result_name(r.result).size() + 1 + fixed(r.result.cpu_seconds, 2).size());
    widths.push_back(w);
    out += "  " + padded("#" + std::to_string(s + 1), w);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += "\n";
  for (std::size_t t = 0; t < tests; ++t) {
    std::string line = padded(quote_path(solutions.front().rows[t].name), name_w);
    for (std::size_t s = 0; s < solutions.size(); ++s) {
      const Result& r = solutions[s].rows[t].result;
      const std::string verdict(result_name(r));
      const std::string cell = verdict + " " + fixed(r.cpu_seconds, 2);
      // Only the verdict is painted; the time is cut from the plain cell, whose size also sets the
      // padding.
      line += "  " + (colour ? paint(r, verdict) + cell.substr(verdict.size()) : cell) +
              std::string(widths[s] - std::min(widths[s], cell.size()), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  for (std::size_t s = 0; s < solutions.size(); ++s) {
    const Judged& j = solutions[s];
    out += "#" + std::to_string(s + 1) + " " + j.label + ": " + format_summary(j.rows);
    if (const Row* f = first_failure(j.rows))
      out += "   first failing test: " + quote_path(f->name) + ": " +
             std::string(result_name(f->result)) +
             (f->result.detail.empty() ? "" : ", " + f->result.detail) + "\n";
  }
  return out;
}

// Each solution's own rows are walked, so here their numbers may differ.
std::string format_grid_csv(const std::vector<Judged>& solutions) {
  std::string out = "solution,test,verdict,cpu_seconds,peak_mib,detail\r\n";
  for (const Judged& j : solutions)
    for (const Row& row : j.rows) out += csv_field(j.label) + "," + csv_row(row);
  return out;
}

}  // namespace vesk::run
