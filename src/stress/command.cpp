// SPDX-License-Identifier: MIT
#include "stress/command.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "judge/page.hpp"
#include "judge/source.hpp"
#include "report/answer.hpp"
#include "stress/stress.hpp"
#include "support/interrupt.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"
#include "support/temp_folder.hpp"

namespace vesk::stress {

namespace {

// Carries a stress request through to an exit status: it compiles the solution when that is a
// source file, gives stress() a plan and callbacks, and turns the returned Found into a report, an
// optional page and saved files. Results go through `out` to standard output, while progress,
// notices and faults go to standard error. The callbacks hold references to locals of
// stress_request, so they work only while that call is active. A failed write to standard output
// does not stop the work; it is kept in out_error and settles the status at the end.
int complain(const std::string& why, int status) {
  write_stderr("vesk-stress: " + why + "\n");
  return status;
}

// An answer as printable text: lines kept, other bytes as \xHH, cut after
// 4 KiB.
std::string shown(const std::string& bytes) {
  std::string s;
  const std::size_t cap = 4096;
  for (std::size_t i = 0; i < bytes.size() && i < cap; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The backslash is escaped too, so a \x in the printed text comes from this function and not
    // from the answer itself. A carriage return shows as \x0D, which makes CRLF line ends visible.
    if (b == '\n' || (b >= 0x20 && b < 0x7f && b != '\\')) {
      s += static_cast<char>(b);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      s += buf;
    }
  }
  // The cap counts bytes read, not characters written: 4096 unprintable bytes give 16384
  // characters before the dots.
  if (bytes.size() > cap) s += "...";
  // The report's next heading must start on its own line; an empty answer adds no line at all.
  if (!s.empty() && s.back() != '\n') s += "\n";
  return s;
}

std::string size_text(const Case& c) {
  return std::to_string(c.pieces.size()) + (c.pieces.size() == 1 ? " piece, " : " pieces, ") +
         std::to_string(c.groups) + (c.groups == 1 ? " group" : " groups");
}

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

std::string verdict_text(const vesk::run::Result& r) {
  std::string s(vesk::run::result_name(r));
  if (!r.detail.empty()) s += ": " + r.detail;
  return s;
}

}  // namespace

int stress_request(const Request& c) {
  const bool terminal = ::isatty(2) == 1;
  // The request is const, so the build gets the copy's solution, and the search and the report use
  // that same copy.
  Plan plan = c.plan;
  // A source file becomes a program first, compiled once.
  TempFolder build;
  if (vesk::run::source_kind(plan.solution.argv[0]) != vesk::run::SourceKind::None) {
    std::string error;
    if (!build.create("vesk-build", error)) return complain(error, 2);
    const auto say = [](const std::string& line) { write_stderr("vesk-stress: " + line + "\n"); };
    if (!vesk::run::build_source(plan.solution, build.path(), say, error))
      return complain(error, 2);
  }
  // The first failed write to standard output; the run goes on, so that
  // the saved files are still written, and the status tells of it.
  int out_error = 0;
  const auto out = [&](const std::string& text) {
    // Each text is still written after an earlier failure, but only the first error code is kept.
    const int e = write_stdout(text);
    if (out_error == 0) out_error = e;
  };
  // Starting from now keeps the first 100 ms silent. With calls at 30, 90 and 130 ms only the
  // third prints, and the next can print from 230 ms on.
  auto last = std::chrono::steady_clock::now();
  const auto throttled = [&](const std::string& line) {
    if (!terminal) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < std::chrono::milliseconds(100)) return;
    last = now;
    write_stderr("\r\x1b[K" + line);
  };
  Events events;
  events.step = [&](const SizeStep& step) {
    // The progress line has no newline, so it is wiped before standard output writes to what may
    // be the same terminal.
    if (terminal) write_stderr("\r\x1b[K");
    out("size: " + step_text(step) + "\n");
  };
  events.ran = [&](std::uint64_t run, vesk::gen::Family family, const vesk::gen::Options& options,
                   std::uint64_t seed, const vesk::run::Result& r) {
    if (terminal) write_stderr("\r\x1b[K");
    // The event counts runs from 0 and the text from 1, so the number agrees with f.runs in the
    // final report.
    out("run " + std::to_string(run + 1) + ": " + gen_command(plan, family, options, seed) + ": " +
        verdict_text(r) + "\n");
    throttled("run " + std::to_string(run + 1));
  };
  // The shrinking says how it goes about every second, on a terminal or
  // not: it may take long, and prints nothing else meanwhile.
  double shown_at = 0;
  events.shrinking = [&](std::size_t tries, const Case& smallest, double seconds) {
    // `seconds` counts from the start of the shrinking. Calls at 1.0, 1.4 and 2.3 print at 1.0 and
    // 2.3; the next line waits for 3.3.
    if (seconds < shown_at + 1) return;
    shown_at = seconds;
    const std::string line = "vesk-stress: shrinking: " + std::to_string(tries) + " tries, " +
                             seconds_text(seconds) + ", smallest " + size_text(smallest);
    write_stderr(terminal ? "\r\x1b[K" + line : line + "\n");
  };
  // Interrupted, it removes its temporary folder before it ends; while it
  // shrinks, it reports the smallest failure found so far.
  catch_interruptions();
  const Found f = stress(plan, events);
  if (terminal) write_stderr("\r\x1b[K");
  if (!f.folder.empty()) write_stderr("vesk-stress: kept " + quote_path(f.folder) + "\n");
  // This comes before the fault check, so an interrupted search without a failure ends by the
  // signal even if the interrupted run left a fault.
  if (!f.failed && interruption() != 0) end_as_interrupted();
  if (!f.fault.empty()) return complain(f.fault, 2);
  const auto write_fault = [&]() {
    return complain("cannot write standard output: " + std::string(error_text(out_error)), 2);
  };
  if (!f.failed) {
    // out_error is read only after this write, so losing this very line also gives status 2.
    out("nothing failed in " + std::to_string(f.runs) + (f.runs == 1 ? " run\n" : " runs\n"));
    return out_error != 0 ? write_fault() : 0;
  }
  const std::string task = task_bytes(plan, f.smallest);
  std::string text;
  text += "failed: run " + std::to_string(f.runs) + ", after " +
          seconds_text(f.seconds_to_failure) + ": " +
          gen_command(plan, f.family, f.options, f.seed) + " (" + size_text(f.first) +
          "): " + verdict_text(f.first_result) + "\n";
  if (f.flaky) {
    text += "flaky: the same instance again: " + verdict_text(f.again) +
            "; the failure does not come back every time, so it is not shrunk\n";
  } else {
    // The tries are the shrinking's candidates alone; the two reruns before it are not counted.
    text += "shrunk in " + seconds_text(f.shrink_seconds) + " and " +
            std::to_string(f.shrunk.tries) + " tries to " + size_text(f.smallest);
    if (!f.cut.empty())
      text += " (cut short: " + f.cut + "; the smallest failing instance found so far)";
    else if (f.shrunk.cut)
      text += " (stopped at the limit of tries)";
    text += "\n";
  }
  text += "--- the instance (vesk.inp)\n" + shown(task);
  text += "--- the answer (vesk.out)\n" + shown(f.answer);
  text += "--- the verdict\n" + verdict_text(f.result) + "\n";
  out(text);
  std::string page;
  if (!c.html.empty()) {
    vesk::run::StressFailure failure{
        task,
        f.answer,
        {f.flaky ? "the failing instance" : "the shrunk instance", f.result, {}},
        {}};
    if (f.result.kind == vesk::run::Kind::Checked)
      failure.row.picture = vesk::report::picture_texts(task, f.answer);
    failure.note = f.flaky ? "The failure does not come back every time, so it is not shrunk."
                           : "Shrunk to " + size_text(f.smallest) +
                                 (f.cut.empty() ? "." : " (cut short: " + f.cut + ").");
    page = vesk::run::stress_page("vesk-stress: " + c.label, c.label, failure);
  }
  int status = 1;
  // The pairs hold references to strings that outlive the loop, so no contents are copied. An
  // empty path means that no such file was asked for, and a failed write sets the status to 2
  // without keeping the other files from being written.
  for (const auto& [path, bytes] :
       {std::pair<const std::string&, const std::string&>{c.save_input, task},
        {c.save_answer, f.answer},
        {c.html, page}}) {
    if (path.empty()) continue;
    if (const int e = write_file(path, bytes); e != 0)
      status =
          complain("cannot write \"" + quote_path(path) + "\": " + std::string(error_text(e)), 2);
  }
  if (out_error != 0) return write_fault();
  return status;
}

}  // namespace vesk::stress
