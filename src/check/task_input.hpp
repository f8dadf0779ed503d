// SPDX-License-Identifier: MIT
// Task input: the instance the answer is judged against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/memory.hpp"
#include "support/reader.hpp"

namespace vesk {

inline constexpr const char* kTaskInputName = "vesk.inp";

// The first number that a task input did not hold, if any.
struct TaskShortfall {
  enum class Item { None, N, M, Length, Sum } item = Item::None;
  std::uint32_t index = 0;  // from 1, for Length and Sum
  Place place;              // where it was due, when the reader tracks places
};

// N pieces and M required sums. Only what the file actually held is stored:
// lengths and sums that were never read count as 0, so a claimed N or M
// costs nothing until the numbers behind it are there.
struct TaskData {
  std::uint32_t n = 0;
  std::uint32_t m = 0;
  LengthList lengths;               // the lengths read, in file order; at most n
  std::vector<std::uint32_t> sums;  // sums[i] is the sum of group i+1; at most m
  TaskShortfall shortfall;          // the first number missing; Item::None if none

  std::uint32_t required_sum(std::uint32_t group) const {
    return group < sums.size() ? sums[group] : 0u;
  }
};

// What the task input lacks, as "line L, column C: length 3 of 5 is due, but
// "x" stands there"; empty when it holds every number.
std::string explain_shortfall(const TaskData& task);

// Reads N and M (M only when N was read), N lengths and M sums. Nothing is
// validated: a read that yields nothing leaves its value at 0, and reading
// stops once no later read could yield a number. The first read that
// yields nothing is recorded as the shortfall.
TaskData read_task_input(Reader& in);

struct TaskLoad {
  TaskData data;
  int error = 0;  // errno when the file could not be opened or read, else 0
};

// Opens `path`, reads it with read_task_input, tracking places, and closes it.
TaskLoad load_task_input(const char* path = kTaskInputName);
// The same for the bytes of `source`, from where it stands.
TaskLoad load_task_input(ByteSource& source);

}  // namespace vesk
