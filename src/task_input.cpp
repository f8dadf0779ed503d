#include "task_input.hpp"

#include "platform.hpp"

namespace vesk {

TaskData read_task_input(Reader& in) {
  TaskData task;
  if (in.read_number(task.n) == ReadResult::Ok) in.read_number(task.m);

  // A failed read leaves its length at 0, which is also what an unread
  // length counts as, so nothing needs storing for it.
  for (std::uint32_t i = 0; i < task.n && !in.stalled(); ++i) {
    std::uint32_t x = 0;
    if (in.read_number(x) == ReadResult::Ok) task.lengths.push_back(x);
  }
  // Sums are positional: a failed read keeps its place with a 0.
  for (std::uint32_t i = 0; i < task.m && !in.stalled(); ++i) {
    std::uint32_t x = 0;
    in.read_number(x);
    task.sums.push_back(x);
  }
  return task;
}

TaskLoad load_task_input(const char* path) {
  TaskLoad load;
  FileSource file;
  if (!file.open(path)) {
    load.error = file.error();
    return load;
  }
  Reader in(file);
  load.data = read_task_input(in);
  if (in.failed()) load.error = file.error();
  return load;
}

}  // namespace vesk
