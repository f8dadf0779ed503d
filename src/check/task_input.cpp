// SPDX-License-Identifier: MIT
#include "check/task_input.hpp"

#include <algorithm>

#include "support/memory.hpp"
#include "support/place.hpp"
#include "support/platform.hpp"

namespace vesk {

namespace {

// Room for at least `need` lengths. Small lists double on the heap; from
// kHeapLengths on, the list moves to a block of huge pages at once, so that a
// list of millions of lengths is not faulted in 4 KiB at a time (nor copied
// through every size on the way). Both follow the lengths actually read.
std::size_t grown_capacity(std::size_t need) {
  constexpr std::size_t kHeapLengths = std::size_t{16} << 10;
  constexpr std::size_t kHugeLengths = kHugePageBytes / sizeof(std::uint32_t);
  std::size_t capacity = 256;
  while (capacity < need) capacity *= 2;
  return capacity > kHeapLengths ? std::max(capacity, kHugeLengths) : capacity;
}

}  // namespace

TaskData read_task_input(Reader& in) {
  TaskData task;
  // Records the first read that yields nothing; `stop` is true where the
  // reading stopped before the read, which is then tried to find the place.
  auto short_of = [&](TaskShortfall::Item item, std::uint32_t index, bool stop = false) {
    if (task.shortfall.item != TaskShortfall::Item::None) return;
    if (stop) {
      std::uint32_t unused = 0;
      in.read_number(unused);  // stalled: it takes nothing but white space
    }
    task.shortfall.item = item;
    task.shortfall.index = index;
    if (in.token_at_end()) {
      task.shortfall.place.known = task.shortfall.place.at_end = true;
    } else {
      task.shortfall.place = in.place_of(in.token_offset(), true);
    }
  };
  if (in.read_number(task.n) != ReadResult::Ok) {
    short_of(TaskShortfall::Item::N, 0);
  } else if (in.read_number(task.m) != ReadResult::Ok) {
    short_of(TaskShortfall::Item::M, 0);
  }

  // A failed read leaves its length at 0, which is also what an unread
  // length counts as, so nothing needs keeping for it. The lengths are
  // gathered as the file holds them; the check decides how to hold them.
  // They are taken in batches where the buffered text allows, one at a time
  // elsewhere.
  {
    LengthList& lengths = task.lengths;
    std::uint32_t i = 0;
    while (i < task.n && !in.stalled()) {
      const std::size_t room = std::min<std::uint32_t>(task.n - i, 256);
      const std::size_t at = lengths.size();
      if (at + room > lengths.capacity()) lengths.reserve(grown_capacity(at + room));
      lengths.resize(at + room);
      const std::size_t got = in.read_buffered(lengths.data() + at, room);
      lengths.resize(at + got);
      if (got > 0) {
        i += static_cast<std::uint32_t>(got);
        continue;
      }
      std::uint32_t x = 0;
      if (in.read_number(x) == ReadResult::Ok) {
        lengths.push_back(x);
      } else {
        short_of(TaskShortfall::Item::Length, i + 1);
      }
      ++i;
    }
    if (i < task.n) short_of(TaskShortfall::Item::Length, i + 1, true);
  }
  // Sums are positional: a failed read keeps its place with a 0.
  std::uint32_t i = 0;
  for (; i < task.m && !in.stalled(); ++i) {
    std::uint32_t x = 0;
    if (in.read_number(x) != ReadResult::Ok) short_of(TaskShortfall::Item::Sum, i + 1);
    task.sums.push_back(x);
  }
  if (i < task.m) short_of(TaskShortfall::Item::Sum, i + 1, true);
  return task;
}

TaskLoad load_task_input(const char* path) {
  TaskLoad load;
  FileSource file;
  if (!file.open(path)) {
    load.error = file.error();
    return load;
  }
  return load_task_input(file);
}

TaskLoad load_task_input(ByteSource& source) {
  TaskLoad load;
  Reader in(source, kDefaultBufferSize, true);
  load.data = read_task_input(in);
  if (in.failed()) load.error = source.error();
  return load;
}

std::string explain_shortfall(const TaskData& task) {
  const TaskShortfall& f = task.shortfall;
  std::string due;
  switch (f.item) {
    case TaskShortfall::Item::None:
      return "";
    case TaskShortfall::Item::N:
      due = "N";
      break;
    case TaskShortfall::Item::M:
      due = "M";
      break;
    case TaskShortfall::Item::Length:
    case TaskShortfall::Item::Sum:
      due = f.item == TaskShortfall::Item::Length ? "length " : "sum ";
      due += std::to_string(f.index);
      due += " of ";
      due += std::to_string(f.item == TaskShortfall::Item::Length ? task.n : task.m);
      break;
  }
  return due_message(f.place, due, "the file ends");
}

}  // namespace vesk
