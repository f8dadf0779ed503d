// SPDX-License-Identifier: MIT
// Verdicts: the outcome of a run, its message and its rule on waiting.
#pragma once

#include <string_view>

namespace vesk {

enum class Verdict {
  MissingOutput,     // the answer file cannot be opened or read
  MissingNumber,     // a count or a length is due and no number stands there
  LengthNotFound,    // a length matches no piece left in the pool
  WrongSum,          // a group does not add up to its required sum
  ExtraWord,         // a word follows the last group
  WrongLengthCount,  // the group counts do not add up to N
  Correct,
};

// The message without its line end, e.g. "Correct!".
std::string_view verdict_message(Verdict v);
// The verdict's name, as the enumerator's: "LengthNotFound".
std::string_view verdict_name(Verdict v);

// Whether the checker reads one character from standard input after
// printing the message, so that a console keeps it on screen.
bool verdict_waits(Verdict v);

}  // namespace vesk
