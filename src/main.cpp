// vesk-check: judges vesk.out against vesk.inp in the working folder and
// prints one verdict line. Arguments and the environment are not consulted.
#include <string>

#include "check.hpp"
#include "platform.hpp"
#include "task_input.hpp"
#include "verdict.hpp"

int main() {
  vesk::prepare_standard_streams();

  const vesk::TaskLoad task = vesk::load_task_input();
  if (task.error != 0) {
    // No task data to judge against: a verdict now would be a guess.
    std::string line = "vesk-check: ";
    line += vesk::kTaskInputName;
    line += ": ";
    line += vesk::error_text(task.error);
    line += '\n';
    vesk::write_stderr(line);
    return 1;
  }
  vesk::report_verdict(vesk::check_answer_file(task.data));
  return 0;
}
