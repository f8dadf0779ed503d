// SPDX-License-Identifier: MIT
// Pages to look at: one HTML file that holds everything it shows (styles
// and pictures inline), runs no script and fetches nothing, so that it
// opens the same from a disk, a mail or a judge's archive.
#pragma once

#include <string>
#include <string_view>

#include "report/answer.hpp"

namespace vesk::report {

// A whole page: `title` (plain text) and `body` (markup), with the styles
// that every page shares and a content policy that forbids scripts and
// every fetch.
std::string page(std::string_view title, std::string_view body);

// An answer's verdict, detail line and picture as a section of a page,
// under `heading` (plain text); the ids inside begin with `id`.
std::string answer_section(const AnswerPicture& p, std::string_view heading, std::string_view id);

}  // namespace vesk::report
