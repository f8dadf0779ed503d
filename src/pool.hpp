// The pool of unused pieces, indexed by length.
#pragma once

#include <cstddef>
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
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // True when `length` is found; consumes it as described above.
  bool take(std::uint32_t length) {
    if (length == 0) return zeros_ > 0;
    Slot& slot = slots_[find(length)];
    if (slot.count == 0) return false;
    --slot.count;
    ++zeros_;
    return true;
  }

  // Starts loading the memory that take(length) will touch.
  void prefetch(std::uint32_t length) const {
    __builtin_prefetch(&slots_[home(length)]);
  }

 private:
  struct Slot {
    std::uint32_t length;  // 0 marks a free slot
    std::uint32_t count;   // unused pieces of this length
  };

  std::size_t home(std::uint32_t length) const { return mix(length) & mask_; }

  // The slot that holds `length`, or the free slot where it would go.
  std::size_t find(std::uint32_t length) const {
    std::size_t i = home(length);
    while (slots_[i].length != 0 && slots_[i].length != length) i = (i + 1) & mask_;
    return i;
  }

  // A 32-bit finaliser: spreads every input bit over the whole word, so
  // lengths that share their low bits still land in different slots.
  static std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
  }

  Slot* slots_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
  std::uint64_t zeros_ = 0;  // entries that hold 0
};

}  // namespace vesk
