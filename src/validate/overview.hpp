// SPDX-License-Identifier: MIT
// testlib's test overview of a valid input: which bounds it reaches and
// which shapes it has, in the lines that testlib's validators write for
// --testOverviewLogFileName and Polygon shows.
#pragma once

#include <string>

#include "validate/validate.hpp"

namespace vesk::validate {

// The overview of the valid input whose numbers are `numbers`, validated
// under `bounds`:
//   "length": min-value-hit max-value-hit     one line a value, in name order:
//   "m": ...  "n": ...  "sum": ...  "total": ...   each bound the input reaches
//   feature "CR LF": hit                      one line a shape, "hit" when it has it
// The bounds are N and M from 1 to their maxima, a length from 1 to
// --max-length, a sum from 1 to 4294967295, and the total from its least
// (N or M, whichever is larger) to 4294967295. The shapes: CR LF line
// ends; a group of one piece in every split (N = M, or a sum below twice
// the shortest length); and repeated lengths.
std::string overview_log(const Numbers& numbers, const Bounds& bounds);

}  // namespace vesk::validate
