#include "verdict.hpp"

#include <cstring>

#include "platform.hpp"
#include "reader.hpp"

namespace vesk {
namespace {

struct VerdictRow {
  std::string_view message;
  bool waits;
};

VerdictRow row(Verdict v) {
  switch (v) {
    case Verdict::MissingOutput: return {"Missing output!", false};
    case Verdict::MissingNumber: return {"Wrong number of lines!", false};
    case Verdict::LengthNotFound: return {"Wrong number!", false};
    case Verdict::WrongSum: return {"Wrong sum!", false};
    case Verdict::ExtraWord: return {"Wrong number of lines!", true};
    case Verdict::WrongLengthCount: return {"Wrong number of lengths", true};
    case Verdict::Correct: return {"Correct!", true};
  }
  return {"", false};
}

}  // namespace

std::string_view verdict_message(Verdict v) { return row(v).message; }
bool verdict_waits(Verdict v) { return row(v).waits; }

void report_verdict(Verdict v) {
  const VerdictRow r = row(v);
  char line[64];
  std::memcpy(line, r.message.data(), r.message.size());
  std::memcpy(line + r.message.size(), "\r\n", 2);
  const std::string_view bytes(line, r.message.size() + 2);

  const bool console = stdout_is_console();
  if (console) write_stdout(bytes);
  if (r.waits) {
    // One character under the same byte rules as the data files; a buffer
    // of one byte takes no more from standard input than that character.
    FileSource stdin_bytes(0);
    Reader in(stdin_bytes, 1);
    in.read_char();
  }
  if (!console) write_stdout(bytes);
}

}  // namespace vesk
