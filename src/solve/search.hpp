// SPDX-License-Identifier: MIT
// The exact search: bin completion over the positive pieces and sums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "solve/tables.hpp"

namespace vesk::solve {

// The search over the positive pieces and the positive sums. Pieces of one
// length are one item with a count; groups of one sum are one class with a
// count. Each step puts the longest remaining piece into a class and fills
// that group exactly with shorter pieces, longest first.
class Search {
 public:
  // `pieces`: longest first; `pieces` and `sums` all above 0, with the
  // same total. The memo and the subset-sum tables stay within `budget`
  // bytes.
  Search(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
         std::size_t budget, Meter& meter);

  enum class Outcome { Found, NoSplit, OutOfTime, Bounded };
  // One dive from the start, of at most `moves` moves (0: no bound). With
  // `randomize`, each filling starts at a random count of a length instead
  // of the most. Bounded leaves the state to restart(); the memo carries
  // over, so dives with a bound that grows without end stay complete.
  Outcome dive(std::uint64_t moves, bool randomize);
  // Back to the start, the memo kept.
  void restart();

  // After Found: for each group filled, its sum and its lengths.
  std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> groups() const;

 private:
  // Keys of more words than this (distinct lengths and sums) get no memo.
  static constexpr std::size_t kMaxMemoKey = 4096;
  // Work (in table words) a node may spend on its subset-sum table.
  static constexpr std::size_t kOracleWork = std::size_t{1} << 16;
  // Pieces that meeting in the middle takes for the last two groups, and
  // for the tail of a filling.
  static constexpr std::size_t kSplitPieces = 36, kTailPieces = 20;

  struct Level {
    std::uint32_t base;  // the longest remaining piece's item
    std::uint32_t x;     // the item placed first (see pick_item)
    std::uint32_t cls;   // the class being filled
    bool single;         // cls is the only candidate
    std::size_t steps;   // where its steps begin
    std::size_t oracle;  // its table's place in oracle_, or npos
    std::size_t words;   // words per suffix in its table
    // The tail: the shortest pieces, items from tail_item on, whose subset
    // sums (halves of tail_h and tail_n - tail_h pieces at tail_sums_[tail])
    // finish the filling by meeting in the middle. tail is npos for none.
    bool tail_built;
    std::size_t tail;
    std::uint32_t tail_item, tail_n, tail_h;
    // The tail's completion in place: what it fills, the two fingers (i up
    // the first half, j down the second) and the pair within their runs of
    // one sum.
    std::uint64_t tail_rest, tail_mask;
    std::size_t ti, tj, tii, tjj;
  };
  enum class Kind : std::uint8_t { Take, Forced, Tail };
  struct Step {
    std::uint32_t item;
    std::uint32_t k;  // pieces of that item taken
    // Take: the counts most, most-1, .. 0 are tried in turn, starting at first
    // and going round.
    std::uint32_t first, most;
    Kind kind;
  };

  void take(std::size_t i, std::uint32_t k) {
    cnt_[i] -= k;
    fen_.add(i, 0 - std::uint64_t{val_[i]} * k);
    hash_ -= item_key_[i] * k;
  }
  void give(std::size_t i, std::uint32_t k) {
    cnt_[i] += k;
    fen_.add(i, std::uint64_t{val_[i]} * k);
    hash_ += item_key_[i] * k;
  }
  void take_bin(std::size_t c) {
    --cls_cnt_[c];
    --bins_left_;
    hash_ -= cls_key_[c];
  }
  void give_bin(std::size_t c) {
    ++cls_cnt_[c];
    ++bins_left_;
    hash_ += cls_key_[c];
  }
  const std::uint32_t* key() {
    std::copy(cnt_.begin(), cnt_.end(), key_.begin());
    std::copy(cls_cnt_.begin(), cls_cnt_.end(), key_.begin() + static_cast<long>(cnt_.size()));
    return key_.data();
  }
  std::uint64_t suffix(std::size_t j) const { return total_ - fen_.prefix(j); }
  // The next candidate class after `c` for a longest piece of length v.
  std::size_t next_class(std::size_t c, std::uint32_t v) const {
    for (++c; c < cls_sum_.size() && cls_sum_[c] >= v; ++c)
      if (cls_cnt_[c] > 0) return c;
    return npos;
  }
  // The item to place next, from `base` (the longest) on: of those whose
  // groups can take at most two more pieces, whatever class they go in, the
  // one with the fewest ways to complete its group (fail first); else the
  // longest. npos when some item has no way at all.
  std::size_t pick_item(std::size_t base);
  // With two groups left and at most kSplitPieces pieces: whether a subset
  // of them makes one group's sum, by meeting in the middle; if so, it is
  // placed as level L. Unknown where the tables would pass their budget.
  enum class Settled { Yes, No, Unknown };
  Settled settle_two(Level& L);
  // Builds L's tail, where its filling needs one (sums past its table).
  void build_tail(Level& L);
  // Takes the tail's next set of pieces that makes L.tail_rest, from the
  // fingers on; false when none is left.
  bool next_tail(Level& L);
  // Gives back the tail's set in place.
  void give_tail(const Level& L);
  // Builds the table of sums the items from base on can make; false when
  // some remaining sum it covers cannot be made.
  bool build_oracle(Level& L);
  const std::uint64_t* reach(const Level& L, std::size_t j) const {
    return &oracle_[L.oracle + (j - L.base) * L.words];
  }
  // Counts `units` of work (about a search move each); true once the
  // meter ran out.
  bool out_of_time(std::size_t units) { return meter_.spend(units); }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Meter& meter_;
  std::vector<std::uint32_t> val_, cnt_;          // items: lengths longest first, counts
  std::vector<std::uint32_t> cls_sum_, cls_cnt_;  // classes: sums largest first, counts
  std::size_t bins_left_ = 0;
  // The state at the start, for restart().
  std::vector<std::uint32_t> cnt0_, cls_cnt0_;
  std::uint64_t hash0_ = 0;
  std::size_t bins0_ = 0;
  Fenwick fen_;  // val * cnt by item
  std::uint64_t total_ = 0;
  std::vector<std::uint64_t> item_key_, cls_key_;
  std::uint64_t hash_ = 0;
  std::vector<std::uint32_t> key_;
  FailMemo memo_;
  std::vector<std::uint64_t> oracle_;
  std::size_t oracle_top_ = 0, oracle_words_budget_ = 0;
  std::size_t split_budget_ = 0;  // bytes for settle_two's tables
  std::vector<SubsetSum> half_, other_;
  std::vector<std::uint32_t> split_items_;
  std::vector<SubsetSum> tail_sums_;        // the levels' tails, a stack
  std::vector<std::uint32_t> tail_pieces_;  // their pieces' items, kTailPieces a level
  std::size_t tail_top_ = 0;
  std::vector<Level> levels_;
  std::vector<Step> steps_;
  bool randomize_ = false;
  std::uint64_t rng_ = 0x2545F4914F6CDD1Dull;
};

}  // namespace vesk::solve
