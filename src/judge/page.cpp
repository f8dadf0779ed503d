// SPDX-License-Identifier: MIT
#include "judge/page.hpp"

#include <cstdio>

#include "report/page.hpp"
#include "report/svg.hpp"
#include "support/quote.hpp"

namespace vesk::run {
namespace {

using report::escape_markup;

std::string fixed(double v, int digits) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

const char* cell_class(const Result& r) {
  if (r.accepted()) return "ok";
  if (r.kind == Kind::TimeLimit || r.kind == Kind::MemoryLimit || r.kind == Kind::OutputLimit)
    return "limit";
  return "bad";
}

std::string failure_id(std::size_t solution, std::size_t test) {
  return "f" + std::to_string(solution + 1) + "-" + std::to_string(test + 1);
}

// A failing row: its verdict and detail, and the picture where there is one.
std::string failure_section(const Row& row, const std::string& heading, const std::string& id) {
  const Result& r = row.result;
  if (row.picture) return report::answer_section(*row.picture, heading, id);
  std::string s = "<section class=\"failure\"><h2>" + escape_markup(heading) + "</h2><p><b>" +
                  escape_markup(result_name(r)) + "</b>";
  if (!r.detail.empty()) s += " <span class=\"detail\">" + escape_markup(r.detail) + "</span>";
  return s + "</p></section>";
}

// A column's heading: the label's first word without its folder, and
// the words after it, cut short.
std::string short_label(const std::string& label) {
  const std::size_t blank = label.find(' ');
  std::string first = label.substr(0, blank);
  const std::size_t slash = first.find_last_of("/\\");
  if (slash != std::string::npos && slash + 1 < first.size()) first.erase(0, slash + 1);
  std::string s = first + (blank == std::string::npos ? "" : label.substr(blank));
  if (s.size() > 24) s = s.substr(0, 21) + "...";
  return s;
}

}  // namespace

std::string results_page(std::string_view title, const std::vector<Judged>& solutions) {
  const std::size_t tests = solutions.empty() ? 0 : solutions.front().rows.size();
  std::string b = "<h1>" + escape_markup(title) + "</h1>\n<ol class=\"solutions\">";
  for (std::size_t s = 0; s < solutions.size(); ++s) {
    const Judged& j = solutions[s];
    std::string summary = format_summary(j.rows);
    if (!summary.empty() && summary.back() == '\n') summary.pop_back();
    b += "<li><code>" + escape_markup(j.label) + "</code>: " + escape_markup(summary) + ".";
    if (const Row* f = first_failure(j.rows)) {
      const std::size_t t = static_cast<std::size_t>(f - j.rows.data());
      b += " First failing test: <a href=\"#" + failure_id(s, t) + "\">" +
           escape_markup(quote_path(f->name)) + "</a>, " + escape_markup(result_name(f->result)) +
           ".";
    }
    b += "</li>";
  }
  b += "</ol>\n<table class=\"results\"><tr><th>test</th>";
  for (std::size_t s = 0; s < solutions.size(); ++s)
    b += "<th title=\"" + escape_markup(solutions[s].label) + "\">#" + std::to_string(s + 1) +
         "<br><small>" + escape_markup(short_label(solutions[s].label)) + "</small></th>";
  b += "</tr>\n";
  for (std::size_t t = 0; t < tests; ++t) {
    b += "<tr class=\"test\"><td>" + escape_markup(quote_path(solutions.front().rows[t].name)) +
         "</td>";
    for (std::size_t s = 0; s < solutions.size(); ++s) {
      const Result& r = solutions[s].rows[t].result;
      std::string verdict = escape_markup(result_name(r));
      if (!r.accepted()) verdict = "<a href=\"#" + failure_id(s, t) + "\">" + verdict + "</a>";
      b += std::string("<td class=\"") + cell_class(r) + "\">" + verdict + "<br><small>" +
           fixed(r.cpu_seconds, 2) + " s, " + fixed(r.peak_mib, 1) + " MiB</small></td>";
    }
    b += "</tr>\n";
  }
  b += "</table>\n";
  for (std::size_t s = 0; s < solutions.size(); ++s)
    for (std::size_t t = 0; t < tests; ++t) {
      const Row& row = solutions[s].rows[t];
      if (row.result.accepted()) continue;
      b += "<div id=\"" + failure_id(s, t) + "\">" +
           failure_section(row,
                           "#" + std::to_string(s + 1) + " " + solutions[s].label + " on test " +
                               quote_path(row.name),
                           "p" + failure_id(s, t)) +
           "</div>\n";
    }
  return report::page(title, b);
}

std::string stress_page(std::string_view title, std::string_view label,
                        const StressFailure& failure) {
  std::string b = "<h1>" + escape_markup(title) + "</h1>\n<p><code>" + escape_markup(label) +
                  "</code> fails: <b>" + escape_markup(result_name(failure.row.result)) + "</b>. " +
                  escape_markup(failure.note) + "</p>\n";
  b += "<table class=\"results\"><tr><th>test</th><th>verdict</th><th>CPU time</th>"
       "<th>memory</th><th>detail</th></tr>\n<tr class=\"test\"><td>" +
       escape_markup(quote_path(failure.row.name)) + "</td><td class=\"" +
       cell_class(failure.row.result) + "\">" + escape_markup(result_name(failure.row.result)) +
       "</td><td>" + fixed(failure.row.result.cpu_seconds, 2) + " s</td><td>" +
       fixed(failure.row.result.peak_mib, 1) + " MiB</td><td>" +
       escape_markup(failure.row.result.detail) + "</td></tr></table>\n";
  b += "<h2>The instance (vesk.inp)</h2><pre>" + escape_markup(failure.instance, true) + "</pre>\n";
  b += "<h2>The answer (vesk.out)</h2><pre>" + escape_markup(failure.answer, true) + "</pre>\n";
  b += failure_section(failure.row, "The answer drawn", "shrunk");
  return report::page(title, b);
}

}  // namespace vesk::run
