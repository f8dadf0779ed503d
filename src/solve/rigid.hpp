// SPDX-License-Identifier: MIT
// The rigid groups first: a sum that only a handful of sets of at most 6
// pieces make (found by meeting in the middle over pairs and triples) has
// its group settled by one of them at once, and the rest is left to the
// other stages. With random lengths of many bits, a group of 2 to 6 pieces
// often has only its own set; a search that fills groups in order, or a
// repair that moves pieces between nearly right groups, spends its time on
// the flexible groups and misses it. It finds splits; it proves nothing.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "solve/tables.hpp"

namespace vesk::solve {

class Rigid {
 public:
  // Pieces, at most, for which the tables of pairs and triples are built.
  static constexpr std::size_t kMaxPieces = 128;
  // Sets of at most 6 pieces, at most, a rigid group has.
  static constexpr std::size_t kWays = 8;
  // Ways to settle every rigid group, at most, that are tried.
  static constexpr std::size_t kMaxLeaves = 64;

  // `pieces`: longest first; `pieces` and `sums` all above 0, with the
  // same total. Its tables stay within `budget` bytes; without room, or
  // with more than kMaxPieces pieces, it has no leaves.
  Rigid(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
        std::size_t budget, Meter& meter);

  // One way to settle the rigid groups: for each, the pieces it takes.
  struct Leaf {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> groups;  // group, pieces
    bool done = false;  // proven to have no split of the rest
  };
  std::vector<Leaf>& leaves() { return leaves_; }

 private:
  struct Entry {
    std::uint64_t sum;
    std::uint8_t at[3];  // pieces, ascending
    std::uint8_t k;      // how many
  };
  // The sets of at most 6 pieces that make `sum`, at most kWays + 1.
  std::vector<std::vector<std::uint8_t>> ways_of(std::uint64_t sum) const;
  // Settles the groups in `open` that still have a set of pieces not
  // `used`, the one with the fewest first, each way in turn, and where its
  // sets have 5 or 6 pieces, last, none; a leaf where none has.
  void settle(std::vector<std::uint32_t> open, const std::bitset<kMaxPieces>& used,
              std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& chosen);

  std::vector<Entry> one_, two_, three_;
  std::vector<std::vector<std::vector<std::uint8_t>>> ways_;  // by group
  std::vector<Leaf> leaves_;
  Meter& meter_;
};

}  // namespace vesk::solve
