// SPDX-License-Identifier: MIT
// Reading a task input for the solver, strictly: N and M, N lengths and M
// sums, as decimal numbers without a sign, in any white-space layout. Unlike
// the checker's byte rules, nothing is dropped or taken modulo 2^32.
#pragma once

#include <cstdint>
#include <string>

#include "solve/solver.hpp"
#include "support/byte_source.hpp"
#include "support/place.hpp"

namespace vesk::solve {

struct ReadError {
  enum Kind {
    None,
    Unreadable,  // the source failed; `error` holds the errno
    Ends,        // the input ends where `due` is due
    NotNumber,   // `bytes` stands where `due` is due
    TooLarge,    // `due` is more than 4294967295
    ZeroCount,   // `due` (N or M) is 0
    Trailing,    // `bytes` follows the last sum
  } kind = None;
  Place place;      // where; its bytes are the word found, at most kPlaceBytes of it
  std::string due;  // "N", "M", "length 2 of 5", "sum 1 of 3"
  int error = 0;

  // The error as one line without a line end, for example "line 2, column
  // 5: length 3 of 5 is due, but "x" stands there"; empty for None.
  std::string message() const;
};

struct InstanceLoad {
  Instance instance;
  ReadError error;  // kind None when the instance is whole
};

// White space is tab, LF, VT, FF, CR and space. Lengths are stored as they
// are read, so a claimed N costs nothing beyond the numbers really there.
InstanceLoad read_instance(ByteSource& source);

}  // namespace vesk::solve
