// SPDX-License-Identifier: MIT
#include "check/verdict.hpp"

namespace vesk {
namespace {

struct VerdictRow {
  std::string_view message;
  bool waits;
};

VerdictRow row(Verdict v) {
  switch (v) {
    case Verdict::MissingOutput:
      return {"Missing output!", false};
    case Verdict::MissingNumber:
      return {"Wrong number of lines!", false};
    case Verdict::LengthNotFound:
      return {"Wrong number!", false};
    case Verdict::WrongSum:
      return {"Wrong sum!", false};
    case Verdict::ExtraWord:
      return {"Wrong number of lines!", true};
    case Verdict::WrongLengthCount:
      return {"Wrong number of lengths", true};
    case Verdict::Correct:
      return {"Correct!", true};
  }
  return {"", false};
}

}  // namespace

std::string_view verdict_message(Verdict v) { return row(v).message; }
bool verdict_waits(Verdict v) { return row(v).waits; }

}  // namespace vesk
