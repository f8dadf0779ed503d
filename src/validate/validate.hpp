// SPDX-License-Identifier: MIT
// The strict validator of the task input: the canonical layout
//
//   N M
//   l1 l2 ... lN
//   s1 s2 ... sM
//
// with numbers separated by exactly one space, every line ended by one line
// end of one kind, nothing after the last, and every number plain decimal
// digits without a leading zero. Values are exact, never taken modulo 2^32.
// One pass over the raw bytes, in constant memory: only running totals are
// kept, never a table of what the counts claim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_source.hpp"
#include "support/place.hpp"
#include "support/task_limits.hpp"

namespace vesk::validate {

inline constexpr std::uint64_t kMaxTotal = 4294967295u;  // the checker adds modulo 2^32

enum class LineEnd { Any, Lf, CrLf };

struct Bounds {
  std::uint64_t max_n = kTaskMaxN;
  std::uint64_t max_m = kTaskMaxM;
  std::uint64_t max_length = kMaxTotal;
  LineEnd line_end = LineEnd::Any;  // Any: LF or CR LF, the same throughout
};

struct Result {
  enum Status { Valid, Invalid, ReadFailed } status = Valid;
  // The first fault, for Invalid: where it stands, and the message
  // "line L, column C: ...", in printable ASCII.
  Place place;
  std::string fault;

  bool valid() const { return status == Valid; }
  // The fault for Invalid; empty otherwise.
  std::string message() const { return status == Invalid ? fault : std::string(); }
};

// The numbers of a valid input, for a caller that goes on with them.
struct Numbers {
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint32_t> sums;
  LineEnd line_end = LineEnd::Any;  // what its lines end in
};

inline constexpr std::size_t kDefaultChunk = 128 * 1024;

// Validates the bytes of `source`, read `chunk` bytes (at least 1) at a time.
// With `numbers`, it also keeps the lengths and sums there; they are whole
// only when the input is valid.
Result validate_input(ByteSource& source, const Bounds& bounds, std::size_t chunk = kDefaultChunk,
                      Numbers* numbers = nullptr);

}  // namespace vesk::validate
