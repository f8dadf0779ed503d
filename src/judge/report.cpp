// SPDX-License-Identifier: MIT
#include "judge/report.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "support/quote.hpp"

namespace vesk::run {
namespace {

std::string fixed(double v, int digits) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

std::string padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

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

std::string format_table(const std::vector<Row>& rows) {
  std::vector<std::string> names;
  std::size_t name_w = 4, verdict_w = 7;
  for (const Row& r : rows) {
    names.push_back(quote_path(r.name));
    name_w = std::max(name_w, names.back().size());
    verdict_w = std::max(verdict_w, result_name(r.result).size());
  }
  std::string out = padded("test", name_w) + "  " + padded("verdict", verdict_w) +
                    "  cpu (s)  memory (MiB)  detail\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Result& r = rows[i].result;
    std::string cpu = fixed(r.cpu_seconds, 2), mem = fixed(r.peak_mib, 1);
    std::string line = padded(names[i], name_w) + "  " +
                       padded(std::string(result_name(r)), verdict_w) + "  " +
                       std::string(7 - std::min<std::size_t>(7, cpu.size()), ' ') + cpu + "  " +
                       std::string(12 - std::min<std::size_t>(12, mem.size()), ' ') + mem;
    if (!r.detail.empty()) line += "  " + r.detail;
    out += line + "\n";
  }
  return out;
}

std::string format_csv(const std::vector<Row>& rows) {
  std::string out = "test,verdict,cpu_seconds,peak_mib,detail\r\n";
  for (const Row& row : rows) {
    const Result& r = row.result;
    out += csv_field(row.name) + "," + std::string(result_name(r)) + "," + fixed(r.cpu_seconds, 3) +
           "," + fixed(r.peak_mib, 1) + "," + csv_field(r.detail) + "\r\n";
  }
  return out;
}

std::string format_summary(const std::vector<Row>& rows) {
  std::size_t accepted = 0;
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
  std::string sep = "; ";
  for (const auto& [name, count] : failures) {
    s += sep + name + " " + std::to_string(count);
    sep = ", ";
  }
  return s + "; largest CPU time " + fixed(cpu, 2) + " s, peak memory " + fixed(mem, 1) + " MiB\n";
}

}  // namespace vesk::run
