// SPDX-License-Identifier: MIT
// vesk-check: judges vesk.out against vesk.inp in the working folder and
// prints one verdict line. Arguments and the environment are not consulted.
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "check/verdict.hpp"
#include "support/platform.hpp"
#include "support/reader.hpp"

namespace {

// Prints the message and CR LF on standard output, then reads one character
// from standard input if the verdict waits. At a console the line is written
// before the wait; otherwise it is written after it, as a fully buffered
// stream would be at exit. Failures to write or read are ignored.
void report_verdict(vesk::Verdict v) {
  const std::string_view message = vesk::verdict_message(v);
  char line[64];
  std::memcpy(line, message.data(), message.size());
  std::memcpy(line + message.size(), "\r\n", 2);
  const std::string_view bytes(line, message.size() + 2);

  const bool console = vesk::stdout_is_console();
  if (console) vesk::write_stdout(bytes);
  if (vesk::verdict_waits(v)) {
    // One character under the same byte rules as the data files; a buffer
    // of one byte takes no more from standard input than that character.
    vesk::FileSource stdin_bytes(0);
    vesk::Reader in(stdin_bytes, 1);
    in.read_char();
  }
  if (!console) vesk::write_stdout(bytes);
}

int judge() {
  vesk::TaskLoad task = vesk::load_task_input();
  // No task data to judge against, or a file that does not even begin with
  // N and M: a verdict now would be a guess. Past N and M, numbers that are
  // missing count as 0.
  const vesk::TaskShortfall::Item missing = task.data.shortfall.item;
  if (task.error != 0 || missing == vesk::TaskShortfall::Item::N ||
      missing == vesk::TaskShortfall::Item::M) {
    std::string line = "vesk-check: ";
    line += vesk::kTaskInputName;
    line += ": ";
    line += task.error != 0 ? std::string(vesk::error_text(task.error))
                            : vesk::explain_shortfall(task.data);
    line += '\n';
    vesk::write_stderr(line);
    return 1;
  }
  report_verdict(vesk::check_answer_file(task.data));
  return 0;
}

}  // namespace

int main() {
  vesk::prepare_standard_streams();
  try {
    return judge();
  } catch (const std::bad_alloc&) {
    // Like an unusable task input: no verdict.
    vesk::write_stderr("vesk-check: out of memory\n");
    return 1;
  }
}
