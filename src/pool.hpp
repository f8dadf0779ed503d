// The pool of unused pieces, indexed by length.
#pragma once

#include <cstdint>
#include <vector>

namespace vesk {

// Behaves like a table of n entries, of which the first lengths.size() hold
// those lengths and the rest hold 0, where taking a length overwrites the
// first equal entry with 0:
//  - a non-zero length is found while an unused piece has it, and taking it
//    turns that piece into a 0 entry;
//  - a length 0 is found whenever some entry is 0 at that moment (a piece of
//    length 0, a piece already used, or an entry never read) and consumes
//    nothing.
// Lookups cost O(1) expected time: an open-addressing table of
// (length, count) pairs, sized from the count of lengths given.
class Pool {
 public:
  Pool(std::uint32_t n, const std::vector<std::uint32_t>& lengths);

  // True when `length` is found; consumes it as described above.
  bool take(std::uint32_t length);

 private:
  struct Slot {
    std::uint32_t length;  // 0 marks a free slot
    std::uint32_t count;   // unused pieces of this length
  };
  std::size_t find(std::uint32_t length) const;

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::uint64_t zeros_ = 0;  // entries that hold 0
};

}  // namespace vesk
