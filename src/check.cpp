#include "check.hpp"

#include "platform.hpp"
#include "pool.hpp"

namespace vesk {

Verdict check_answer(const TaskData& task, Reader& answer) {
  Pool pool(task.n, task.lengths);
  std::uint32_t counted = 0;  // the group counts so far, modulo 2^32
  for (std::uint32_t group = 0; group < task.m; ++group) {
    std::uint32_t count = 0;
    if (answer.read_number(count) != ReadResult::Ok) return Verdict::MissingNumber;
    counted += count;
    std::uint32_t sum = 0;
    for (std::uint32_t j = 0; j < count; ++j) {
      std::uint32_t length = 0;
      if (answer.read_number(length) != ReadResult::Ok) return Verdict::MissingNumber;
      if (!pool.take(length)) return Verdict::LengthNotFound;
      sum += length;
    }
    if (sum != task.required_sum(group)) return Verdict::WrongSum;
  }
  if (answer.read_word() == ReadResult::Ok) return Verdict::ExtraWord;
  if (counted != task.n) return Verdict::WrongLengthCount;
  return Verdict::Correct;
}

Verdict check_answer_file(const TaskData& task, const char* path, std::size_t buffer_size) {
  FileSource file;
  if (!file.open(path)) return Verdict::MissingOutput;
  Reader in(file, buffer_size);
  const Verdict v = check_answer(task, in);
  return in.failed() ? Verdict::MissingOutput : v;
}

}  // namespace vesk
