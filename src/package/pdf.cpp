// SPDX-License-Identifier: MIT
// The statement's PDF: pdflatex, run on the statement in a scratch folder
// of its own, with no shell escape, no wait for input and a bound on time.
#include <cstdio>
#include <optional>

#include "package/job.hpp"
#include "package/spawn.hpp"
#include "support/quote.hpp"

namespace vesk::package {

namespace {

// pdflatex takes well under a second on a statement; a bound far above
// that ends one that hangs.
constexpr double kPdflatexSeconds = 60;

// The first error in pdflatex's log ("! Undefined control sequence."),
// or "".
std::string first_error(const std::string& log) {
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    if (log.compare(at, 2, "! ") == 0) return log.substr(at, end - at);
    at = end + 1;
  }
  return "";
}

}  // namespace

std::string Job::statement_pdf(const std::string& problem_tex, const std::vector<Sample>& samples,
                               const std::string& relative) {
  if (!ok()) return "";
  std::string not_found;
  const std::optional<std::string> pdflatex = find_program("pdflatex", not_found);
  if (!pdflatex) return "no pdflatex on this machine";

  TempFolder scratch;  // removed with what pdflatex wrote, however this ends
  std::string why;
  if (!scratch.create("vesk-package-pdf", why)) return why;
  Folder tex;
  why = tex.open(scratch.path());
  if (why.empty()) why = tex.write("problem.tex", problem_tex);
  if (why.empty()) why = tex.write("statement.tex", statement_pdf_document(samples.size()));
  for (std::size_t i = 0; i < samples.size() && why.empty(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "example.%02zu", i + 1);
    why = tex.write(name, samples[i].input);
    if (why.empty()) why = tex.write(std::string(name) + ".a", samples[i].answer);
  }
  if (!why.empty()) return why;

  Command l;
  l.argv = {*pdflatex, "-no-shell-escape", "-interaction=nonstopmode", "-halt-on-error",
            "statement.tex"};
  l.dir = scratch.path();
  l.stdout_path = scratch.path() + "/pdflatex.out";
  l.stdout_new = true;
  l.stderr_path = scratch.path() + "/pdflatex.err";
  const RunResult r = run_program(l, kPdflatexSeconds);
  if (!ok()) return "";
  if (!r.error.empty()) return "pdflatex: " + r.error;
  if (r.status != 0) {
    std::string log;
    read_or_why(scratch.path() + "/statement.log", log);
    const std::string error = first_error(log);
    return "pdflatex ended with status " + std::to_string(r.status) +
           (error.empty() ? "" : ", \"" + quote_bytes(error, 200, 200) + "\"");
  }
  std::string pdf;
  if (std::string unread = read_or_why(scratch.path() + "/statement.pdf", pdf); !unread.empty())
    return "pdflatex wrote no PDF";
  put(relative, pdf);
  return "";
}

}  // namespace vesk::package
