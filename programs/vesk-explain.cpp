// SPDX-License-Identifier: MIT
// vesk-explain: judges vesk.out against vesk.inp in the working folder like
// vesk-check, and says why: the verdict line, then a line with the place and
// the values at fault. With --svg or --html it also draws the answer. It
// never waits. Status 0 for Correct, 1 for any other verdict, 2 when the
// task input cannot be used, the arguments are wrong or a picture cannot be
// written.
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "check/verdict.hpp"
#include "frontends/judge.hpp"
#include "report/answer.hpp"
#include "report/page.hpp"
#include "report/svg.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace {

constexpr std::string_view kHelp =
    "Usage: vesk-explain [--svg FILE] [--html FILE]\n"
    "Judges vesk.out against vesk.inp in the working folder, like vesk-check, and prints\n"
    "the verdict line, then where and why. Takes no file names; never waits.\n"
    "\n"
    "Options:\n"
    "  --svg FILE   also draw the answer as an SVG picture in FILE: each group a bar of\n"
    "               its pieces against a mark at its required sum, the fault marked\n"
    "  --html FILE  the same picture in a page of its own, with the verdict and detail\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  Correct\n"
    "  1  any other verdict\n"
    "  2  the task input cannot be used, wrong arguments, or a file cannot be written\n"
    "\n"
    "Examples:\n"
    "  cd folder-with-vesk.inp-and-vesk.out && vesk-explain\n"
    "  (cd tests/01 && vesk-explain) | tail -n 1\n"
    "  vesk-explain --html answer.html && xdg-open answer.html\n";

int complain(const std::string& why) {
  vesk::write_stderr("vesk-explain: " + why + "\n");
  return 2;
}

int explain(const std::string& svg, const std::string& html) {
  vesk::report::AnswerPicture p;
  if (svg.empty() && html.empty()) {
    // No picture: one check, as fast and as small as vesk-check's, with no
    // second reading that keeps every length of the answer.
    const vesk::Judgement j = vesk::judge_file(vesk::kTaskInputName, vesk::kAnswerName);
    if (j.outcome == vesk::Outcome::JudgeFault) return complain(j.detail);
    p.verdict = j.verdict;
    p.detail = j.detail;
  } else {
    std::string fault;
    if (!vesk::report::picture_files(vesk::kTaskInputName, vesk::kAnswerName, p, fault))
      return complain(fault);
  }
  const int status = p.verdict == vesk::Verdict::Correct ? 0 : 1;
  // Where no answer could be read, the detail says where it was looked for.
  if (p.verdict == vesk::Verdict::MissingOutput) {
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    p.detail +=
        " (looked for " + std::string(vesk::kAnswerName) +
        (ec ? std::string(" in the working folder") : " in \"" + vesk::quote_path(here) + "\"") +
        ")";
  }
  // As for vesk-check, a verdict that cannot be written leaves the status
  // as it is; only the pictures asked for are reported when they fail.
  vesk::write_stdout(std::string(vesk::verdict_message(p.verdict)) + "\r\n" + p.detail + "\r\n");
  auto save = [&](const std::string& path, const std::string& bytes) {
    const int error = vesk::write_file(path, bytes);
    if (error != 0)
      complain("cannot write \"" + vesk::quote_path(path) +
               "\": " + std::string(vesk::error_text(error)));
    return error == 0;
  };
  if (!svg.empty() && !save(svg, vesk::report::draw_answer(p))) return 2;
  if (!html.empty() &&
      !save(html,
            vesk::report::page("vesk-explain: " + std::string(vesk::verdict_message(p.verdict)),
                               "<h1>The answer in vesk.out, against vesk.inp</h1>\n" +
                                   vesk::report::answer_section(p, "The answer", "answer"))))
    return 2;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  const vesk::CommandLine c = vesk::parse_command_line(
      std::vector<std::string_view>(argv + 1, argv + argc), {{"--svg", true}, {"--html", true}});
  if (c.error.empty() && !c.operands.empty())
    return complain(vesk::with_help_hint(
        "takes no file names; it reads vesk.inp and vesk.out of the working folder, not \"" +
            vesk::quote_path(c.operands.front()) + "\"",
        "vesk-explain"));
  if (!c.error.empty()) return complain(vesk::with_help_hint(c.error, "vesk-explain"));
  if (c.action == vesk::CommandLine::Help) {
    vesk::write_stdout(kHelp);
    return 0;
  }
  if (c.action == vesk::CommandLine::Version) {
    vesk::write_stdout(vesk::version_line("vesk-explain"));
    return 0;
  }
  std::string svg, html;
  for (const vesk::CommandLine::Option& o : c.options) (o.name == "--svg" ? svg : html) = o.value;
  try {
    return explain(svg, html);
  } catch (const std::bad_alloc&) {
    vesk::write_stderr("vesk-explain: out of memory\n");
    return 2;
  }
}
