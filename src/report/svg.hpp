// SPDX-License-Identifier: MIT
// The picture of an answer as SVG, for a file of its own or for a page:
// each group a bar of its pieces, to one scale, against a mark at its
// required sum; the group at fault outlined, with the difference; what
// lies in no group (a length without a piece, a piece taken twice, the
// pieces left out, a word after the last group) in rows of its own below.
// Pieces too thin to see are drawn as runs, hatched, with their count.
#pragma once

#include <string>
#include <string_view>

#include "report/answer.hpp"

namespace vesk::report {

// The picture as one <svg> element with its namespace, so that it stands
// as a file and inside HTML alike. Its ids begin with `id`, which must be
// unique on a page. The element at fault carries the class "fault" (the
// group's bar, or the row apart that shows it); a Correct answer has none.
std::string draw_answer(const AnswerPicture& p, std::string_view id = "answer");

// `text` with &, <, > and " escaped, for XML and HTML text and attributes;
// bytes other than printable ASCII are given as \xHH, as messages give them.
// With `lines`, line ends and tabs are kept (CR LF as LF), for a <pre>.
std::string escape_markup(std::string_view text, bool lines = false);

}  // namespace vesk::report
