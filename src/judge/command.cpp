// SPDX-License-Identifier: MIT
#include "judge/command.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "judge/batch.hpp"
#include "judge/page.hpp"
#include "judge/report.hpp"
#include "judge/source.hpp"
#include "judge/test_set.hpp"
#include "support/interrupt.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"
#include "support/temp_folder.hpp"

namespace vesk::run {

namespace {

int complain(const std::string& why, int status) {
  write_stderr("vesk-judge: " + why + "\n");
  return status;
}

bool colour_wanted(const std::string& when) {
  if (when == "always") return true;
  if (when == "never") return false;
  const char* no_color = std::getenv("NO_COLOR");
  return ::isatty(1) == 1 && (no_color == nullptr || *no_color == '\0');
}

}  // namespace

int judge_request(Request& c) {
  const bool terminal = ::isatty(2) == 1;
  // Rows as their tests finish where someone watches standard output;
  // elsewhere the table comes whole at the end, as scripts expect it.
  const bool live = ::isatty(1) == 1;
  const bool colour = colour_wanted(c.color);
  if (c.tests.empty()) {
    if (!is_directory("data"))
      return complain("no --tests given, and no data/ folder here; see vesk-judge --help", 3);
    c.tests.push_back("data");
  }
  const TestSet set = find_tests(c.tests);
  if (!set.error.empty()) return complain(set.error, 3);
  // A report file that cannot be written is found before the tests run,
  // and a CSV that is a test's input is refused. Each is written only at
  // the end, whole (see replace_file), so an interrupted run leaves it as
  // it was.
  const auto file_fault = [&](const std::string& path, int e) {
    return complain("cannot write \"" + quote_path(path) + "\": " + std::string(error_text(e)), 2);
  };
  for (const std::string* report : {&c.csv, &c.html}) {
    if (report->empty()) continue;
    // The CSV never goes over a test; a page may, once the run is over.
    for (std::size_t k = 0; report == &c.csv && k < set.tests.size(); ++k) {
      const TestCase& t = set.tests[k];
      std::error_code ec;
      if (std::filesystem::equivalent(*report, t.input_path, ec))
        return complain("\"" + quote_path(*report) + "\" is the input of the test \"" +
                            quote_path(t.name) + "\"; the report would write over it",
                        2);
    }
    if (const int e = replace_file(*report, nullptr); e != 0) return file_fault(*report, e);
  }
  // The first failed write to standard output: the run goes on, so that
  // the report files are still written, and the status says so.
  int out_error = 0;
  const auto out = [&](const std::string& text) {
    const int e = write_stdout(text);
    if (out_error == 0) out_error = e;
  };
  // Source files become programs first, each compiled once.
  TempFolder build;
  for (Solution& s : c.solutions) {
    if (source_kind(s.argv[0]) == SourceKind::None) continue;
    std::string error;
    if (build.path().empty() && !build.create("vesk-build", error)) return complain(error, 2);
    const auto say = [](const std::string& line) { write_stderr("vesk-judge: " + line + "\n"); };
    if (!build_source(s, build.path(), say, error)) return complain(error, 2);
  }
  const std::size_t total = set.tests.size();
  TableWidths widths;
  widths.verdict = 16;  // the longest verdict, WrongLengthCount
  for (const TestCase& t : set.tests)
    widths.name = std::max(widths.name, quote_path(t.name).size());
  // Interrupted, it removes its temporary folder before it ends.
  catch_interruptions();
  std::vector<Judged> judged;
  const bool several = c.solutions.size() > 1;
  for (std::size_t k = 0; k < c.solutions.size(); ++k) {
    Batch batch = c.batch;
    batch.solution = c.solutions[k];
    batch.solution.stdio = c.batch.solution.stdio;
    batch.solution.limits = c.batch.solution.limits;
    batch.pictures = !c.html.empty();
    if (terminal) {
      batch.on_start = [total](std::size_t finished, const TestCase& t) {
        write_stderr("\r\x1b[K[" + std::to_string(finished) + "/" + std::to_string(total) + "] " +
                     quote_path(t.name));
      };
    }
    // The rows in the tests' order, each as soon as those before it are in.
    std::vector<const Row*> done(total, nullptr);
    std::vector<Row> copies(total);
    std::size_t shown = 0;
    if (live) {
      if (several) out("#" + std::to_string(k + 1) + " " + c.labels[k] + "\n");
      out(format_heading(widths));
      batch.on_finish = [&](std::size_t i, const Row& row) {
        copies[i] = {row.name, row.result, {}};
        done[i] = &copies[i];
        std::string rows;
        for (; shown < total && done[shown] != nullptr; ++shown)
          rows += format_row(*done[shown], widths, colour);
        if (terminal) write_stderr("\r\x1b[K");
        out(rows);
      };
    }
    BatchResult r = judge_all(set.tests, batch);
    if (terminal) write_stderr("\r\x1b[K");
    if (!r.folder.empty()) write_stderr("vesk-judge: kept " + quote_path(r.folder) + "\n");
    if (interruption() != 0) end_as_interrupted();
    if (!r.fault.empty()) return complain(r.fault, r.tests_fault ? 3 : 2);
    if (live) out(format_summary(r.rows) + (several ? "\n" : ""));
    judged.push_back({c.labels[k], std::move(r.rows)});
  }

  if (several) {
    out(format_grid(judged, colour));
  } else if (!live) {
    out(format_table(judged[0].rows, colour) + format_summary(judged[0].rows));
  }
  if (!c.csv.empty()) {
    const std::string csv = several ? format_grid_csv(judged) : format_csv(judged[0].rows);
    const std::string_view bytes = csv;
    if (const int e = replace_file(c.csv, &bytes); e != 0) return file_fault(c.csv, e);
  }
  if (!c.html.empty()) {
    const std::string title = several ? "vesk-judge: " + std::to_string(judged.size()) +
                                            " solutions on " + std::to_string(total) + " tests"
                                      : "vesk-judge: " + judged[0].label;
    const std::string page = results_page(title, judged);
    const std::string_view bytes = page;
    if (const int e = replace_file(c.html, &bytes); e != 0) return file_fault(c.html, e);
  }
  if (out_error != 0)
    return complain("cannot write standard output: " + std::string(error_text(out_error)), 2);
  for (const Judged& j : judged)
    if (first_failure(j.rows) != nullptr) return 1;
  return 0;
}

}  // namespace vesk::run
