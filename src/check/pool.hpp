// SPDX-License-Identifier: MIT
// The pool of unused pieces: how many pieces of each length are left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "support/bits.hpp"

namespace vesk {

// A 32-bit finaliser: spreads every input bit over the whole word, so
// lengths that share their low bits still land in different slots. It is
// a bijection, so equal hashes mean equal lengths. It is MurmurHash3's
// fmix32 (Austin Appleby, public domain).
inline std::uint32_t hash_length(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

// Behaves like a table of n entries, of which the first ones hold the
// lengths added and the rest hold 0, where taking a length overwrites the
// first equal entry with 0:
//  - a non-zero length is found while an unused piece has it, and taking it
//    turns that piece into a 0 entry;
//  - a length 0 is found whenever some entry is 0 at that moment (a piece of
//    length 0, a piece already used, or an entry never read) and consumes
//    nothing.
// The verdicts depend only on how many pieces of each length are left, so
// that is all it keeps: one slot per distinct non-zero length with its count
// of unused pieces, in an open-addressing table with linear probing that is
// at most half full, and the count of 0 entries apart. Adding and taking
// cost O(1) expected time whatever the lengths, and memory follows the
// number of distinct lengths added, never a claimed count. A slot is 5
// bytes, a length and a one-byte count side by side, so that a lookup
// touches one cache line and the table of a million distinct lengths stays
// near the size of the cache. A length with more pieces than a byte counts
// keeps the rest in a reserve apart, in batches of kBatch: the reserve is
// visited once in kBatch adds or takes, never on every one.
class Pool {
 public:
  Pool();
  ~Pool();
  Pool(const Pool& other);
  Pool& operator=(const Pool& other);
  Pool(Pool&& other) noexcept;
  Pool& operator=(Pool&& other) noexcept;

  // Adds pieces of the given lengths; throws std::bad_alloc when the table
  // cannot grow. add_many suits one large batch: it sizes the table for the
  // distinct lengths it expects from a sample and fills it in hash order,
  // so that the writes go from one end of the table to the other.
  void add(std::uint32_t length) { add_all(&length, 1); }
  void add_all(const std::uint32_t* lengths, std::size_t count);
  void add_many(const std::uint32_t* lengths, std::size_t count);

  // Declares the table n entries long: the entries beyond the pieces added
  // hold 0. Call once, after the last add.
  void set_entries(std::uint32_t n);

  // True when `length` is found; consumes it as described above.
  bool take(std::uint32_t length) { return length == 0 ? zeros_ > 0 : take_run(&length, 1) == 1; }

  // Takes the lengths of `lengths` one by one, as take() would, up to the
  // first that is 0 or is not found, and returns how many it took.
  std::size_t take_run(const std::uint32_t* lengths, std::size_t count) {
    // The table's bounds in locals: the count bytes written could alias them.
    std::uint8_t* const slots = slots_;
    const std::size_t mask = mask_;
    const unsigned shift = shift_;
    std::size_t k = 0;
    for (; k < count; ++k) {
      const std::uint32_t length = lengths[k];
      if (length == 0) break;
      std::size_t i = mix(length) >> shift;
      std::uint32_t key;
      for (;; i = (i + 1) & mask) {
        std::memcpy(&key, slots + kSlotBytes * i, sizeof key);
        if (key == length || key == 0) break;
      }
      if (key == 0) break;
      std::uint8_t& left = slots[kSlotBytes * i + 4];
      if (left == 0 && !refill(i)) break;
      --left;
    }
    zeros_ += k;
    return k;
  }

  // Whether some piece had `length` when it was added, used since or not.
  bool had(std::uint32_t length) const {
    return length == 0 ? zero_pieces_ > 0 : find(length) != kNone;
  }

  // Whether the table is small enough to stay in cache, so that loading
  // ahead gains nothing.
  bool small() const { return size_ * kSlotBytes <= (std::size_t{256} << 10); }

  // Starts loading the memory that take(length) will touch.
  void prefetch(std::uint32_t length) const { bits::prefetch(&slots_[kSlotBytes * home(length)]); }

  // The entries that hold 0 now.
  std::uint64_t zero_entries() const { return zeros_; }

  // The unused pieces of non-zero length, as (length, count) in increasing
  // order of length, counts above 0 only.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> unused() const;

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  static constexpr std::uint8_t kBatch = 255;  // the most pieces a slot counts

  // The reserves of the lengths that once had more than kBatch pieces. They
  // are few, each standing for kBatch pieces, so a small open-addressing
  // table that is at most half full holds them.
  class ManyCounts {
   public:
    // The count of `length`, made 0 where there was none.
    std::uint32_t& slot(std::uint32_t length) {
      if (2 * (used_ + 1) > slots_.size()) grow();
      const std::size_t mask = slots_.size() - 1;
      std::size_t i = mix(length) & mask;
      while (slots_[i].first != length && slots_[i].first != 0) i = (i + 1) & mask;
      if (slots_[i].first == 0) {
        slots_[i].first = length;
        ++used_;
      }
      return slots_[i].second;
    }
    // The count of `length`, or nullptr where there is none.
    std::uint32_t* find(std::uint32_t length);
    std::uint32_t get(std::uint32_t length) const;

   private:
    void grow();

    std::vector<std::pair<std::uint32_t, std::uint32_t>> slots_;  // (length, count); 0: free
    std::size_t used_ = 0;
  };
  // A slot: the length in 4 bytes (0 where the slot is free), then the count.
  static constexpr std::size_t kSlotBytes = 5;

  std::uint32_t key_of(std::size_t i) const {
    std::uint32_t key;
    std::memcpy(&key, slots_ + kSlotBytes * i, sizeof key);
    return key;
  }
  void set_key(std::size_t i, std::uint32_t key) {
    std::memcpy(slots_ + kSlotBytes * i, &key, sizeof key);
  }
  std::uint8_t& count_of(std::size_t i) const { return slots_[kSlotBytes * i + 4]; }

  // The top bits of the hash pick the slot, so that growing the table maps
  // each stretch of slots onto a stretch twice as long, in the same order.
  std::size_t home(std::uint32_t length) const { return mix(length) >> shift_; }
  std::size_t find(std::uint32_t length) const {
    for (std::size_t i = home(length);; i = (i + 1) & mask_) {
      const std::uint32_t key = key_of(i);
      if (key == length) return i;
      if (key == 0) return kNone;
    }
  }
  std::uint32_t count_at(std::size_t i) const;
  // add_all; with `runs`, equal lengths in a row are added together.
  void add_lengths(const std::uint32_t* lengths, std::size_t count, bool runs);
  // Moves a batch from the reserve of slot i, whose count is 0, into the
  // slot; false when the reserve is empty.
  bool refill(std::size_t i);
  void grow_for(std::size_t more);
  void resize(unsigned bits);
  void allocate(unsigned bits);
  void release() noexcept;

  static std::uint32_t mix(std::uint32_t x) { return hash_length(x); }

  std::uint8_t* slots_ = nullptr;
  ManyCounts many_;
  std::size_t size_ = 0;  // a power of two
  std::size_t mask_ = 0;
  unsigned shift_ = 32;
  std::size_t distinct_ = 0;       // slots in use
  std::uint64_t added_ = 0;        // pieces added, of length 0 included
  std::uint64_t zero_pieces_ = 0;  // pieces of length 0 added
  std::uint64_t zeros_ = 0;        // entries that hold 0
};

// How many distinct lengths `count` lengths hold, estimated from an even
// sample of them: exact for small counts, a guess for large ones that only
// decides how to lay out the work.
std::size_t estimate_distinct(const std::uint32_t* lengths, std::size_t count);

}  // namespace vesk
