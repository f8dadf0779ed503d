// SPDX-License-Identifier: MIT
// Groups of exactly three pieces: where the two longest pieces fall short of
// every sum and there are three pieces a group, every group takes exactly
// three (Falkenauer's triplets). Bin completion over the triples that make
// a sum: the piece with the fewest triples left is placed first, its
// triples those of the least placeable pieces first; a triple whose
// subtree failed is barred in its siblings' subtrees (no split holds it),
// pieces of one length are one item and groups of one sum one class. Dives
// with a bound that doubles, ties broken at random after the first. It is
// complete: a dive within its bound that finds nothing proves "no split".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solve/tables.hpp"

namespace vesk::solve {

class Triplets {
 public:
  // Whether every split puts exactly three pieces in each group.
  // `pieces`: longest first; `pieces` and `sums` all above 0, with the same
  // total.
  static bool applies(const std::vector<std::uint32_t>& pieces,
                      const std::vector<std::uint32_t>& sums);

  // Lists the triples within `budget` bytes; ready() is false where they
  // would pass it or the meter ran out.
  Triplets(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
           std::size_t budget, Meter& meter);
  bool ready() const { return ready_; }

  // Units of work, at least, that the solver gives it at a time.
  static constexpr std::uint64_t kLeastSlice = std::uint64_t{1} << 20;

  enum class Outcome { Found, NoSplit, OutOfTime, Paused, Bounded };
  // Dives until one decides, with bounds of kFirstDive moves times Luby's
  // sequence, which grow without end, so that it stays complete; ties are
  // broken at random after the first. Paused once the meter has counted
  // `until` units: the next call goes on where it stopped.
  Outcome run(std::uint64_t until = ~std::uint64_t{0});

  // After Found: the lengths of each group, by sum in the order given.
  std::vector<std::vector<std::uint32_t>> groups() const;

 private:
  struct Triple {
    std::uint32_t at[3];  // items, shortest index (longest length) first
    std::uint32_t cls;
  };
  // A group being filled: its piece, its triples to try, the one tried.
  struct Level {
    std::uint32_t item;
    std::size_t begin, end, next;  // in cands_
    std::uint32_t tried;           // a triple, or kNone
    std::size_t barred;            // where its barred triples begin in barred_
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::uint64_t kFirstDive = 256;
  static constexpr std::size_t kMendGroups = 30, kMendTries = 8;
  static constexpr std::uint64_t kMendUnits = 32768;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  bool available(std::uint32_t t) const;
  // Brings whether triple t counts (live_, ways_, cls_ways_) up to date.
  void refresh(std::uint32_t t);
  void refresh_item(std::uint32_t i);
  void refresh_class(std::uint32_t c);
  void take(std::uint32_t t);
  void give(std::uint32_t t);
  void reset();
  // The current dive, on to `until` units of the meter: Bounded once it
  // made bound_ moves.
  Outcome dive(std::uint64_t until);
  // After a dive that reached its bound: its deepest state, with the
  // pieces left and those of up to kMendGroups groups that share a triple
  // with them put back, completed by a search of their own, kMendTries
  // times; true once one completes (found_ holds the split).
  bool mend(std::uint64_t until);
  // The item to place next: the fewest live triples, npos if some item or
  // class has none.
  std::size_t pick();
  // Counts `units` of work on the meter: true once it ran out.
  bool spend(std::uint64_t units) { return meter_.spend(units); }

  Meter& meter_;
  std::size_t budget_;
  bool ready_ = false, mending_ = true;
  std::vector<std::uint32_t> val_, cnt_, cnt0_;          // items: lengths longest first, counts
  std::vector<std::uint32_t> cls_sum_, cls_cnt_, cls0_;  // classes: sums, counts
  std::vector<std::vector<std::uint32_t>> cls_groups_;   // each class's groups, in order given
  std::vector<Triple> triples_;                          // by class
  std::vector<std::size_t> cls_first_;                   // each class's first triple
  std::vector<std::size_t> by_item_first_;               // each item's triples in by_item_
  std::vector<std::uint32_t> by_item_;
  std::vector<std::uint8_t> live_, bar_;        // counted; barred
  std::vector<std::uint32_t> ways_, cls_ways_;  // live triples of each item, of each class
  std::vector<std::uint32_t> barred_;           // the barred triples, a stack
  std::vector<std::pair<std::uint64_t, std::uint32_t>> cands_;  // score, triple
  std::vector<Level> levels_;
  std::vector<std::uint32_t> deepest_;               // the dive's deepest triples
  std::size_t same_ = 0;                             // levels that deepest_ shares with levels_
  std::vector<std::array<std::uint32_t, 4>> found_;  // the split: class, lengths
  std::size_t left_ = 0;                             // pieces not placed
  std::uint64_t work_ = 0;                           // work since last counted, in refreshes
  std::uint64_t rng_ = 0x7121E75ull;
  // The dive under way: its bound in moves (0: none), the moves made, and
  // whether the top level takes its next triple (or is being placed).
  bool diving_ = false, descend_ = true, randomize_ = false;
  std::uint64_t bound_ = 0, made_ = 0, dives_ = 0;
  std::uint64_t luby_u_ = 1, luby_v_ = 1;  // the next bound of Luby's sequence
};

}  // namespace vesk::solve
