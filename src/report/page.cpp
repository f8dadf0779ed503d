// SPDX-License-Identifier: MIT
#include "report/page.hpp"

#include <string>

#include "check/verdict.hpp"
#include "report/svg.hpp"

namespace vesk::report {
namespace {

// Builds HTML as plain strings: one function wraps a body in a complete document with the inline
// styles, the other turns an answer picture into a section that such a body can hold. The section
// gives verdict and detail first, then the drawing from draw_answer. No state is kept between
// calls.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222;background:#fff}"
    "h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}"
    "table{border-collapse:collapse;margin:.8em 0}"
    "th,td{border:1px solid #ccc;padding:.25em .6em;text-align:left;vertical-align:top}"
    "th{background:#f0f0f0}td.num{text-align:right}"
    ".ok{background:#e3f4e1}.bad{background:#fbe3e1}.limit{background:#fdf1d8}"
    "pre{background:#f6f6f6;padding:.6em;overflow:auto;max-height:20em}"
    "svg.answer{max-width:100%;height:auto;border:1px solid #ddd}"
    ".detail{font-family:monospace}";

}  // namespace

std::string page(std::string_view title, std::string_view body) {
  // The policy refuses every source and then lets inline styles back in; without that second part
  // a browser would ignore the style element below.
  std::string s =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">"
      "<meta name=\"viewport\" content=\"width=device-width\"><title>";
  s += escape_markup(title);
  s += "</title><style>";
  s += kStyle;
  s += "</style></head><body>\n";
  // Unlike the title, this goes in unescaped, so plain text in it must have passed escape_markup
  // before.
  s += body;
  s += "\n</body></html>\n";
  return s;
}

std::string answer_section(const AnswerPicture& p, std::string_view heading, std::string_view id) {
  std::string s = "<section class=\"answer\"><h2>" + escape_markup(heading) + "</h2><p><b>" +
                  escape_markup(verdict_message(p.verdict)) + "</b> <span class=\"detail\">" +
                  escape_markup(p.detail) + "</span>";
  // A link to the group at fault, which may stand far down a long picture.
  if (p.fault_group != 0)
    s += " <a href=\"#" + escape_markup(id) + "-g" + std::to_string(p.fault_group) + "\">group " +
         std::to_string(p.fault_group) + ", at fault</a>";
  s += "</p>\n";
  // Needs the same id as the link above: with id "a" and group 7 at fault the link is #a-g7, which
  // the drawing gives to that group.
  s += draw_answer(p, id);
  s += "\n</section>";
  return s;
}

}  // namespace vesk::report
