// SPDX-License-Identifier: MIT
#include "frontends/explain.hpp"

#include "support/decimal.hpp"
#include "support/place.hpp"

namespace vesk {
namespace {}  // namespace

// Turns a verdict and the particulars recorded with it into one line of text, appended piece by
// piece to a single string. The switch picks the wording, while two lambdas add the place and name
// the item that was due. Where a case goes on to the task's data, it breaks off first for the
// team, so the jury's line is the team's line with a tail added.
std::string explain(const TaskData& task, Verdict verdict, const CheckDetail& d,
                    Audience audience) {
  const bool jury = audience == Audience::Jury;
  std::string s;
  auto at = [&](const Place& p) { s += place_prefix(p); };
  auto due_item = [&] {
    std::string item;
    // Index 0 means the group's count and any other index a length: index 3 in group 2 gives
    // "length 3 of group 2".
    if (d.index == 0) {
      item = "the count of group ";
    } else {
      item = "length ";
      append_decimal(item, d.index);
      item += " of group ";
    }
    append_decimal(item, d.group);
    return item;
  };
  switch (verdict) {
    case Verdict::MissingOutput:
      s += "the answer cannot be opened or read";
      break;
    case Verdict::MissingNumber: {
      s += due_message(d.place, due_item(), "the answer ends");
      break;
    }
    case Verdict::LengthNotFound: {
      at(d.place);
      s += due_item() + " is ";
      // A value that wrapped modulo 2^32 is shown as it was typed too.
      const std::string value = std::to_string(d.value);
      // The comparison is of text, so 007 for the value 7 is shown both ways, as is 4294967299,
      // which wraps to 3.
      if (d.place.known && !d.place.bytes.empty() && d.place.bytes != value) {
        s += quoted(d.place.bytes) + " (" + value + ")";
      } else {
        s += value;
      }
      if (!jury) break;
      if (d.value == 0) {
        s += ", but no piece has length 0 and none is used yet";
      } else {
        s += d.had_value ? ", but every piece of that length is used already"
                         : ", but no piece has that length";
      }
      break;
    }
    case Verdict::WrongSum:
      at(d.place);
      s += "group ";
      append_decimal(s, d.group);
      s += " adds up to ";
      append_decimal(s, d.total);
      if (!jury) break;
      s += ", but its required sum is ";
      // Groups count from 1 in the detail but from 0 in required_sum, so group 1 reads sums[0].
      append_decimal(s, task.required_sum(d.group - 1));
      break;
    case Verdict::ExtraWord: {
      const Place& p = d.place;
      at(p);
      s += p.known ? quoted(p.bytes) + " follows the last group" : "a word follows the last group";
      break;
    }
    case Verdict::WrongLengthCount:
      s += "the group counts add up to ";
      append_decimal(s, d.counted);
      if (!jury) break;
      s += task.n == 1 ? ", but there is " : ", but there are ";
      append_decimal(s, task.n);
      s += task.n == 1 ? " piece" : " pieces";
      break;
    case Verdict::Correct:
      if (!jury) break;
      if (task.n == 1) {
        s += "the one piece is used once, in ";
      } else {
        s += "every one of the ";
        append_decimal(s, task.n);
        s += " pieces is used once, in ";
      }
      append_decimal(s, task.m);
      s += task.m == 1 ? " group" : " groups";
      break;
  }
  // The cut comes last so that it bounds each case, and it counts bytes: a line of 230 keeps its
  // first 200.
  if (s.size() > kMaxDetail) s.resize(kMaxDetail);
  return s;
}

}  // namespace vesk
