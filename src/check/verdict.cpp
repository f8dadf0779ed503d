// SPDX-License-Identifier: MIT
#include "check/verdict.hpp"

namespace vesk {
namespace {

struct VerdictRow {
  std::string_view name, message;
  bool waits;
};

VerdictRow row(Verdict v) {
  switch (v) {
    case Verdict::MissingOutput:
      return {"MissingOutput", "Missing output!", false};
    case Verdict::MissingNumber:
      return {"MissingNumber", "Wrong number of lines!", false};
    case Verdict::LengthNotFound:
      return {"LengthNotFound", "Wrong number!", false};
    case Verdict::WrongSum:
      return {"WrongSum", "Wrong sum!", false};
    case Verdict::ExtraWord:
      return {"ExtraWord", "Wrong number of lines!", true};
    case Verdict::WrongLengthCount:
      return {"WrongLengthCount", "Wrong number of lengths", true};
    case Verdict::Correct:
      return {"Correct", "Correct!", true};
  }
  return {"", "", false};
}

}  // namespace

std::string_view verdict_message(Verdict v) { return row(v).message; }
std::string_view verdict_name(Verdict v) { return row(v).name; }
bool verdict_waits(Verdict v) { return row(v).waits; }

}  // namespace vesk
