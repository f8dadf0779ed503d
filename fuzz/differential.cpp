// SPDX-License-Identifier: MIT
// Makes a task and an answer from each seed (see cases.hpp) and runs it
// through the fuzz check, which compares the matchings, the buffer sizes,
// the splits of the reads and the plain model.
//
//   vesk-differential FIRST_SEED LAST_SEED [--large] [--write DIR]
//
// Without --large, one seed in 16 has a task of 65536 pieces or more; with
// it, every one does. With --write, the cases are written to DIR as
// SEED.inp and SEED.out instead, for the programs to be compared on them.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "cases.hpp"
#include "check/check.hpp"
#include "check/task_input.hpp"
#include "harness.hpp"

namespace {

// The seed being checked, for the message when a check aborts.
volatile std::sig_atomic_t current_seed = 0;

extern "C" void name_seed(int) {
  char line[64];
  const int n = std::snprintf(line, sizeof line, "vesk-differential: at seed %ld\n",
                              static_cast<long>(current_seed));
  if (n > 0) std::fwrite(line, 1, static_cast<std::size_t>(n), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FIRST_SEED LAST_SEED [--large] [--write DIR]\n", argv[0]);
    return 2;
  }
  const std::uint64_t first = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t last = std::strtoull(argv[2], nullptr, 10);
  bool large = false;
  const char* write_to = nullptr;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--large") == 0) {
      large = true;
    } else if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
      write_to = argv[++i];
    } else {
      std::fprintf(stderr, "%s: unknown argument %s\n", argv[0], argv[i]);
      return 2;
    }
  }
  if (write_to != nullptr) {
    for (std::uint64_t seed = first; seed <= last; ++seed) {
      const vesk::fuzz::Case c = vesk::fuzz::make_case(seed, large || seed % 16 == 15);
      const std::string stem = std::string(write_to) + "/" + std::to_string(seed);
      std::ofstream(stem + ".inp", std::ios::binary) << c.task;
      std::ofstream(stem + ".out", std::ios::binary) << c.answer;
    }
    return 0;
  }
  std::signal(SIGABRT, name_seed);
  unsigned long long reached[7] = {};
  for (std::uint64_t seed = first; seed <= last; ++seed) {
    current_seed = static_cast<std::sig_atomic_t>(seed);
    const vesk::fuzz::Case c = vesk::fuzz::make_case(seed, large || seed % 16 == 15);
    vesk::fuzz::check_case(c.task, c.answer, seed);
    // The verdicts reached, so that a generator that stops reaching one shows.
    vesk::StringSource task_src(c.task), answer_src(c.answer);
    vesk::Reader task_in(task_src), answer_in(answer_src);
    vesk::TaskData task = vesk::read_task_input(task_in);
    ++reached[static_cast<std::size_t>(vesk::check_answer(task, answer_in))];
    if ((seed - first) % 10000 == 9999)
      std::fprintf(stderr, "seeds %llu to %llu passed\n", static_cast<unsigned long long>(first),
                   static_cast<unsigned long long>(seed));
  }
  std::printf("seeds %llu to %llu passed; verdicts:", static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(last));
  for (std::size_t v = 0; v < std::size(reached); ++v) std::printf(" %llu", reached[v]);
  std::printf("\n");
  return 0;
}
