// SPDX-License-Identifier: MIT
#include "solve/search.hpp"

#include <algorithm>
#include <functional>

namespace vesk::solve {

// Fills groups to exact sums from a stock of pieces by depth-first search with undo, or shows that
// no split exists. Equal pieces and equal sums are folded into classes with counts, and dive()
// works on these counts: each level picks one piece and a group to hold it, fills that group step
// by step, then enters the next level. levels_ and steps_ are the undo stacks; the oracle and tail
// tables are stacked beside them and released when their level fails. The last two groups go to
// settle_two() where it has room. groups() reads the split off the stacks after Found, and
// restart() must reset the counts before another dive.
Search::Search(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
               std::size_t budget, Meter& meter)
    : meter_(meter) {
  // Equal pieces must be adjacent and longest first: only the last value is compared, and the
  // lookups below rely on val_ descending. Pieces 9, 9, 5 give val_ {9, 5} and cnt_ {2, 1}.
  for (std::uint32_t v : pieces) {
    if (val_.empty() || val_.back() != v) {
      val_.push_back(v);
      cnt_.push_back(0);
    }
    ++cnt_.back();
  }
  std::vector<std::uint32_t> s = sums;
  std::sort(s.begin(), s.end(), std::greater<>());
  for (std::uint32_t v : s) {
    if (cls_sum_.empty() || cls_sum_.back() != v) {
      cls_sum_.push_back(v);
      cls_cnt_.push_back(0);
    }
    ++cls_cnt_.back();
  }
  bins_left_ = s.size();
  const std::size_t k = val_.size(), c = cls_sum_.size();
  fen_.reset(k);
  for (std::size_t i = 0; i < k; ++i) fen_.add(i, std::uint64_t{val_[i]} * cnt_[i]);
  total_ = fen_.prefix(k);
  // A fixed seed, so the keys and state hashes are the same from run to run.
  std::uint64_t seed = 0x5EED;
  item_key_.resize(k);
  cls_key_.resize(c);
  // An odd key times a count, modulo 2^64, differs for each count, so no two counts of one item
  // hash alike.
  for (auto& r : item_key_) r = splitmix64(seed) | 1;
  for (auto& r : cls_key_) r = splitmix64(seed) | 1;
  for (std::size_t i = 0; i < k; ++i) hash_ += item_key_[i] * cnt_[i];
  for (std::size_t i = 0; i < c; ++i) hash_ += cls_key_[i] * cls_cnt_[i];
  key_.resize(k + c);
  // Half of what remains goes to the memo, a quarter to each kind of
  // subset-sum table.
  if (k + c <= kMaxMemoKey) memo_.init(k + c, budget / 2);
  // The budget is in bytes and the oracle is measured in 64-bit words, hence the further division
  // by 8.
  oracle_words_budget_ = budget / 4 / 8;
  split_budget_ = budget / 4;
  cnt0_ = cnt_;
  cls_cnt0_ = cls_cnt_;
  hash0_ = hash_;
  bins0_ = bins_left_;
}

// Returns the item with the fewest ways to complete a group around it using at most two more
// pieces, or npos when some item has no way at all, which rules out any split. An item that might
// share a group with three or more others is rated ~0, too many to count; if all are rated so,
// `base` is returned.
std::size_t Search::pick_item(std::size_t base) {
  const std::size_t k = val_.size();
  // The four shortest remaining pieces, shortest first.
  std::uint64_t shortest[4];
  std::size_t have = 0;
  for (std::size_t j = k; j-- > base && have < 4;)
    for (std::uint32_t n = 0; n < cnt_[j] && have < 4; ++n) shortest[have++] = val_[j];
  std::size_t best = base;
  std::uint64_t best_ways = ~std::uint64_t{0}, ties = 0;
  std::uint64_t units = 0;  // counted on the meter a piece at a time
  for (std::size_t i = base; i < k && best_ways > 0; ++i) {
    // Past the deadline the choice no longer matters: the dive ends next move.
    if (meter_.spend(units / 4)) return best;
    units = 1;
    if (cnt_[i] == 0) continue;
    const std::uint32_t v = val_[i];
    // The three shortest other pieces: at most two more fit below their sum.
    std::uint64_t three = 0;
    std::size_t used = 0;
    bool skipped = false;
    // Leaves out one copy of the piece itself, which is why four were gathered. With shortest 3,
    // 4, 4, 6 and v = 4, the three others sum to 3 + 4 + 6 = 13.
    for (std::size_t t = 0; t < have && used < 3; ++t) {
      if (!skipped && shortest[t] == v) {
        skipped = true;
        continue;
      }
      three += shortest[t];
      ++used;
    }
    // With fewer than three other pieces, no group can take three more, so every remainder can be
    // counted.
    if (used < 3) three = ~std::uint64_t{0};
    std::uint64_t ways = 0;
    // Sums descend, so the first one below v ends the scan; reaching best_ways ends it too, as the
    // item can no longer win.
    for (std::size_t c = 0; c < cls_sum_.size() && cls_sum_[c] >= v && ways < best_ways; ++c) {
      ++units;
      if (cls_cnt_[c] == 0) continue;
      const std::uint64_t r = cls_sum_[c] - std::uint64_t{v};
      if (r >= three) {
        ways = ~std::uint64_t{0};
        break;
      }
      if (r == 0) {
        ++ways;
        continue;
      }
      // One more piece of length r, or two: a + b = r with a >= b.
      const auto left = [&](std::size_t j) { return cnt_[j] - (j == i ? 1u : 0u); };
      // val_ descends, so with this comparison the search lands on the first length not above r.
      const auto one = std::lower_bound(val_.begin(), val_.end(), r,
                                        [](std::uint32_t a, std::uint64_t b) { return a > b; });
      if (one != val_.end() && *one == r && left(static_cast<std::size_t>(one - val_.begin())) > 0)
        ++ways;
      // `a` starts at the longest pieces and `b` at the shortest: a pair too long moves `a` to a
      // shorter one, a pair too short moves `b` to a longer one. For r = 7 with 5, 4, 3, 2 left,
      // it meets 5 + 2, then 4 + 3: two ways.
      std::size_t a = base, b = k - 1;
      while (a <= b) {
        ++units;
        if (left(a) == 0 || val_[a] > r) {
          ++a;
          continue;
        }
        // b is not 0 here: a <= b would make both the same item, and left(a) was just found to be
        // above 0.
        if (left(b) == 0) {
          --b;
          continue;
        }
        const std::uint64_t pair = std::uint64_t{val_[a]} + val_[b];
        if (pair > r) {
          ++a;
        } else if (pair < r) {
          if (b == 0) break;
          --b;
        } else {
          if (a != b || left(a) >= 2) ++ways;
          ++a;
          if (b == 0) break;
          --b;
        }
      }
    }
    if (ways < best_ways) {
      best_ways = ways;
      best = i;
      ties = 1;
    } else if (ways == best_ways && ways != ~std::uint64_t{0} && randomize_ &&
               splitmix64(rng_) % ++ties == 0) {
      // The n-th tied item replaces the choice with odds of 1 in n, which gives all tied items
      // about the same chance.
      best = i;
    }
  }
  return best_ways == 0 ? npos : best;
}

// Looks for a subset of the remaining pieces that makes the larger of the last two sums; the
// pieces left over then make the other. Yes leaves the subset taken and recorded in L and steps_,
// No means no subset exists, and Unknown, returned before anything is taken, means too many pieces
// or too little room.
Search::Settled Search::settle_two(Level& L) {
  const std::size_t k = val_.size();
  split_items_.clear();
  for (std::size_t j = L.base; j < k; ++j)
    for (std::uint32_t n = 0; n < cnt_[j]; ++n) {
      if (split_items_.size() == kSplitPieces) return Settled::Unknown;
      split_items_.push_back(static_cast<std::uint32_t>(j));
    }
  const std::size_t n = split_items_.size(), h = n / 2;
  // Both halves, and what inplace_merge borrows.
  if (((std::size_t{1} << h) + (std::size_t{1} << (n - h))) * 2 * sizeof(SubsetSum) +
          tail_sums_.capacity() * sizeof(SubsetSum) >
      split_budget_)
    return Settled::Unknown;
  std::uint64_t v[kSplitPieces];
  for (std::size_t i = 0; i < n; ++i) v[i] = val_[split_items_[i]];
  half_.clear();
  other_.clear();
  sorted_subset_sums(v, h, true, half_);
  sorted_subset_sums(v + h, n - h, true, other_);
  meter_.spend(half_.size() + other_.size());
  std::size_t c = 0;
  while (cls_cnt_[c] == 0) ++c;
  const std::uint64_t target = cls_sum_[c];
  // Two fingers: half_ up, other_ down.
  std::size_t i = 0, j = other_.size();
  while (i < half_.size() && j > 0) {
    const std::uint64_t sum = half_[i].first + other_[j - 1].first;
    if (sum < target) {
      ++i;
    } else if (sum > target) {
      --j;
    } else {
      // Placed as a level of forced steps, the first piece taken as x.
      const std::uint64_t mask = half_[i].second | (std::uint64_t{other_[j - 1].second} << h);
      L.cls = static_cast<std::uint32_t>(c);
      L.single = true;
      take_bin(c);
      bool first = true;
      // Bit t of the mask stands for split_items_[t]: the low h bits come from half_, the others
      // from other_. With n = 5 and h = 2, bits 0 and 1 are the first half and bits 2 to 4 the
      // second.
      for (std::size_t t = 0; t < n; ++t) {
        if (((mask >> t) & 1u) == 0) continue;
        if (first) {
          L.x = split_items_[t];
          first = false;
        } else {
          steps_.push_back({split_items_[t], 1, 0, 0, Kind::Forced});
        }
        take(split_items_[t], 1);
      }
      return Settled::Yes;
    }
  }
  return Settled::No;
}

// Tabulates the subset sums of the shortest pieces in two halves, for next_tail(). It runs once
// per level, after L.x is taken and before any other piece of the group, so the tables stay valid
// when the level moves on to another class. Without pieces or room, L.tail stays npos and the
// filling goes on piece by piece.
void Search::build_tail(Level& L) {
  L.tail_built = true;
  L.tail = npos;
  const std::size_t k = val_.size();
  // Items join the tail whole, with all their copies, so that `first` cleanly separates tail items
  // from the rest.
  std::size_t first = k, n = 0;
  while (first > L.base && n + cnt_[first - 1] <= kTailPieces) n += cnt_[--first];
  if (n == 0) return;
  const std::size_t h = n / 2, entries = (std::size_t{1} << h) + (std::size_t{1} << (n - h));
  const std::size_t level = levels_.size() - 1;
  // The tables, what inplace_merge borrows, the pieces, settle_two's tables.
  if ((tail_top_ + 2 * entries) * sizeof(SubsetSum) +
          (level + 1) * kTailPieces * sizeof(std::uint32_t) +
          (half_.capacity() + other_.capacity()) * sizeof(SubsetSum) >
      split_budget_)
    return;
  if (tail_pieces_.size() < (level + 1) * kTailPieces) {
    reserve_within(tail_pieces_, (level + 1) * kTailPieces,
                   split_budget_ / 4 / sizeof(std::uint32_t));
    tail_pieces_.resize((level + 1) * kTailPieces);
  }
  std::uint64_t v[kTailPieces];
  std::size_t t = 0;
  for (std::size_t j = first; j < k; ++j)
    for (std::uint32_t c = 0; c < cnt_[j]; ++c) {
      tail_pieces_[level * kTailPieces + t] = static_cast<std::uint32_t>(j);
      v[t++] = val_[j];
    }
  // Cuts off what deeper, already failed levels left, because the new sums are appended and must
  // begin at tail_top_.
  tail_sums_.resize(tail_top_);
  reserve_within(tail_sums_, tail_top_ + entries, split_budget_ / sizeof(SubsetSum));
  sorted_subset_sums(v, h, false, tail_sums_);
  sorted_subset_sums(v + h, n - h, false, tail_sums_);
  meter_.spend(entries);
  L.tail = tail_top_;
  L.tail_item = static_cast<std::uint32_t>(first);
  L.tail_n = static_cast<std::uint32_t>(n);
  L.tail_h = static_cast<std::uint32_t>(h);
  tail_top_ += entries;
}

// Takes the next tail set that sums to L.tail_rest, or returns false when none is left. ti, tj,
// tii and tjj hold its place between calls: the caller sets them before the first call and must
// undo the last set with give_tail() before asking again. L must be the top level, since its
// pieces are found by the depth of the stack.
bool Search::next_tail(Level& L) {
  const SubsetSum* a = &tail_sums_[L.tail];
  const std::size_t na = std::size_t{1} << L.tail_h;
  const SubsetSum* b = a + na;
  std::uint64_t steps = 0;  // finger steps, 8 a unit
  for (;; ++steps) {
    if (steps % 8 == 7) meter_.spend(1);
    if (L.ti >= na || L.tj == 0) return false;
    const std::uint64_t sa = a[L.ti].first, sb = b[L.tj - 1].first;
    if (sa + sb < L.tail_rest) {
      ++L.ti;
      continue;
    }
    if (sa + sb > L.tail_rest) {
      --L.tj;
      continue;
    }
    // Every pair of the two runs of sums sa and sb is a set.
    if (L.tjj >= L.tj || b[L.tj - 1 - L.tjj].first != sb) {
      while (L.ti < na && a[L.ti].first == sa) ++L.ti;
      while (L.tj > 0 && b[L.tj - 1].first == sb) --L.tj;
      L.tii = L.tjj = 0;
      continue;
    }
    // For one entry of the second run, tii walks the first run; then tjj moves on. Runs of 3 and 2
    // entries give 6 sets before both fingers skip past them.
    const std::size_t ai = L.ti + L.tii;
    if (ai >= na || a[ai].first != sa) {
      L.tii = 0;
      ++L.tjj;
      continue;
    }
    // Advanced before returning, so that the next call resumes at the following pair.
    ++L.tii;
    L.tail_mask = a[ai].second | (std::uint64_t{b[L.tj - 1 - L.tjj].second} << L.tail_h);
    const std::uint32_t* items = &tail_pieces_[(levels_.size() - 1) * kTailPieces];
    for (std::size_t t = 0; t < L.tail_n; ++t)
      if ((L.tail_mask >> t) & 1u) take(items[t], 1);
    return true;
  }
}

void Search::give_tail(const Level& L) {
  const std::uint32_t* items = &tail_pieces_[(levels_.size() - 1) * kTailPieces];
  for (std::size_t t = 0; t < L.tail_n; ++t)
    if ((L.tail_mask >> t) & 1u) give(items[t], 1);
}

// Builds, for each item j from L.base on, a bitset of the sums that items j and later can make.
// Returns false only when a remaining sum covered by the table cannot be made, so the level is
// dead; without room or use it returns true with L.oracle npos. L.x is still counted in, so a
// clear bit rules a sum out, while a set bit promises nothing.
bool Search::build_oracle(Level& L) {
  L.oracle = npos;
  const std::size_t k = val_.size();
  std::uint64_t top = 0;  // the largest remaining sum
  for (std::size_t c = 0; c < cls_sum_.size(); ++c)
    if (cls_cnt_[c] > 0) {
      top = cls_sum_[c];
      break;
    }
  const std::size_t items = k - L.base;
  // Enough words for bits 0 to top: a top of 130 needs 3 words, bits 0 to 191. The work limit
  // below may cut this short, and sums past the end are then left undecided.
  std::size_t words = static_cast<std::size_t>(top / 64 + 1);
  words = std::min(words, std::max<std::size_t>(1, kOracleWork / items));
  if (std::uint64_t{val_[k - 1]} >= words * 64) return true;  // no piece fits: no use
  const std::size_t need = (items + 1) * words;
  if (oracle_top_ + need > oracle_words_budget_) return true;
  if (oracle_.size() < oracle_top_ + need) {
    // Room for a table of this size for each group left, so that the
    // tables of the next levels seldom move this one: a move copies the
    // tables and touches fresh pages for them all again.
    reserve_within(oracle_, std::min(oracle_words_budget_, oracle_top_ + need * bins_left_),
                   oracle_words_budget_);
    oracle_.resize(oracle_top_ + need);
  }
  L.oracle = oracle_top_;
  L.words = words;
  oracle_top_ += need;
  meter_.spend(need / kWordsPerUnit);
  // Suffix tables from the last item up: row j - x holds items j.. .
  std::uint64_t* row = &oracle_[L.oracle + items * words];
  std::fill(row, row + words, 0);
  row[0] = 1;
  // Going from the last item up, each row is the one after it plus the copies of item j, so `row`
  // ends on the table of all items.
  for (std::size_t j = k; j-- > L.base;) {
    std::uint64_t* dst = row - words;
    std::copy(row, row + words, dst);
    if (cnt_[j] > 0) add_pieces(dst, words, val_[j], cnt_[j]);
    row = dst;
  }
  for (std::size_t c = 0; c < cls_sum_.size(); ++c)
    if (cls_cnt_[c] > 0 && cls_sum_[c] < words * 64 && !test_bit(row, cls_sum_[c])) return false;
  return true;
}

// Puts counts, hash and stacks back to the start. The memo is kept on purpose: its entries are
// states that failed in full, which stays true in later dives.
void Search::restart() {
  cnt_ = cnt0_;
  cls_cnt_ = cls_cnt0_;
  hash_ = hash0_;
  bins_left_ = bins0_;
  fen_.reset(val_.size());
  for (std::size_t i = 0; i < val_.size(); ++i) fen_.add(i, std::uint64_t{val_[i]} * cnt_[i]);
  levels_.clear();
  steps_.clear();
  oracle_top_ = 0;
  tail_top_ = 0;
}

// Runs the search until it finds a split, proves there is none, runs out of time or makes `bound`
// moves. With `randomize`, ties between items and the first count tried are drawn at random, but
// every count is still tried, so NoSplit holds either way.
Search::Outcome Search::dive(std::uint64_t bound, bool randomize) {
  randomize_ = randomize;
  const std::size_t k = val_.size();
  enum class Mode { Enter, StartClass, Descend, Backtrack, LevelFailed } mode = Mode::Enter;
  std::uint64_t r = 0;   // what the group being filled still lacks
  std::size_t next = 0;  // the first item the filling may still take from
  for (std::uint64_t moves = 1;; ++moves) {
    // moves starts at 1, so a bound of 0 sets no limit in practice, and a bound of 1 stops at
    // once.
    if (moves == bound) return Outcome::Bounded;
    if (out_of_time(1)) return Outcome::OutOfTime;
    switch (mode) {
      case Mode::Enter: {
        // With equal totals, whatever pieces remain make exactly the last sum.
        if (bins_left_ == 1) return Outcome::Found;
        if (memo_.enabled() && memo_.contains(hash_, key())) {
          mode = Mode::Backtrack;
          break;
        }
        Level L{};
        while (cnt_[L.base] == 0) ++L.base;
        L.steps = steps_.size();
        L.oracle = npos;
        L.tail = npos;
        if (bins_left_ == 2) {
          L.x = L.base;
          const Settled settled = settle_two(L);
          // Even a failed attempt pushes its level, because LevelFailed records the state and then
          // pops one.
          if (settled != Settled::Unknown) {
            levels_.push_back(L);
            if (settled == Settled::Yes) return Outcome::Found;
            mode = Mode::LevelFailed;
            break;
          }
        }
        std::size_t c = 0;
        while (cls_cnt_[c] == 0) ++c;
        // When the longest piece exceeds the largest sum, or some piece has no way to be placed,
        // the state is dead without trying anything.
        const std::size_t x = cls_sum_[c] < val_[L.base] ? npos : pick_item(L.base);
        if (x == npos) {
          L.x = L.base;
          levels_.push_back(L);
          mode = Mode::LevelFailed;
          break;
        }
        L.x = static_cast<std::uint32_t>(x);
        const std::uint32_t v = val_[L.x];
        // A group whose sum equals the longest piece takes it alone: any
        // split can swap it with what fills that group. Then no table is
        // needed: there is nothing to fill.
        std::size_t exact = npos;
        for (std::size_t d = c; d < cls_sum_.size() && cls_sum_[d] >= v; ++d)
          if (cls_cnt_[d] > 0 && cls_sum_[d] == v) exact = d;
        L.cls = static_cast<std::uint32_t>(exact != npos ? exact : c);
        L.single = exact != npos;
        L.oracle = npos;
        const bool ok = L.single || build_oracle(L);
        levels_.push_back(L);
        mode = ok ? Mode::StartClass : Mode::LevelFailed;
        break;
      }
      case Mode::StartClass: {
        Level& L = levels_.back();
        take_bin(L.cls);
        take(L.x, 1);
        // Cannot go below 0: the class is either one of exactly this length or the largest sum,
        // which is at least the longest piece.
        r = cls_sum_[L.cls] - std::uint64_t{val_[L.x]};
        next = L.base;
        // Past what the table covers, the shortest pieces finish by meeting
        // in the middle.
        if (!L.tail_built && r > 0 && (L.oracle == npos || r >= L.words * 64)) build_tail(L);
        mode = Mode::Descend;
        break;
      }
      case Mode::Descend: {
        if (r == 0) {
          mode = Mode::Enter;
          break;
        }
        Level& L = levels_.back();
        // The first item from `next` on that fits and is left.
        std::size_t j = next;
        if (j < k && val_[j] > r) {
          j = static_cast<std::size_t>(
              std::lower_bound(val_.begin() + static_cast<long>(j), val_.end(), r,
                               [](std::uint32_t a, std::uint64_t b) { return a > b; }) -
              val_.begin());
        }
        while (j < k && cnt_[j] == 0) ++j;
        if (j == k || suffix(j) < r ||
            (L.oracle != npos && r < L.words * 64 && !test_bit(reach(L, j), r))) {
          mode = Mode::Backtrack;
          break;
        }
        if (val_[j] == r) {
          // A piece that fills the rest exactly: any split can swap it in.
          steps_.push_back({static_cast<std::uint32_t>(j), 1, 0, 0, Kind::Forced});
          take(j, 1);
          r = 0;
          break;
        }
        // Items of this group are taken in index order, so on reaching tail_item none of the tail
        // has been used since the tables were built, and every set in them is still available.
        if (L.tail != npos && j >= L.tail_item) {
          // What is left comes from the tail: each of its sets in turn.
          L.tail_rest = r;
          L.ti = L.tii = L.tjj = 0;
          L.tj = std::size_t{1} << (L.tail_n - L.tail_h);
          if (!next_tail(L)) {
            mode = Mode::Backtrack;
            break;
          }
          steps_.push_back({0, 0, 0, 0, Kind::Tail});
          r = 0;
          break;
        }
        // As many copies as are left and fit: with 5 left, r = 17 and length 5, at most 3.
        const auto most = static_cast<std::uint32_t>(std::min<std::uint64_t>(cnt_[j], r / val_[j]));
        const std::uint32_t first =
            randomize_ ? static_cast<std::uint32_t>(splitmix64(rng_) % (most + std::uint64_t{1}))
                       : most;
        // Recorded even when the count is 0, so that backtracking can come back to the other
        // counts of this item.
        steps_.push_back({static_cast<std::uint32_t>(j), first, first, most, Kind::Take});
        take(j, first);
        r -= std::uint64_t{val_[j]} * first;
        next = j + 1;
        break;
      }
      // Undoes steps of the top level, latest first, until one has another choice. On entry r must
      // be 0, as the group being reopened was full.
      case Mode::Backtrack: {
        Level& L = levels_.back();
        bool resumed = false;
        while (steps_.size() > L.steps) {
          Step& s = steps_.back();
          if (s.kind == Kind::Tail) {
            give_tail(L);
            r = L.tail_rest;
            if (next_tail(L)) {
              r = 0;
              resumed = true;
              break;
            }
            steps_.pop_back();
            continue;
          }
          give(s.item, s.k);
          r += std::uint64_t{val_[s.item]} * s.k;
          // Counts go down from `first` to 0, then from `most` down to just above `first`. With
          // most = 3 and first = 1 the order is 1, 0, 3, 2; the next would be 1 again, and the
          // step is dropped.
          const std::uint32_t k2 = s.k == 0 ? s.most : s.k - 1;
          if (s.kind == Kind::Forced || k2 == s.first) {
            steps_.pop_back();
            continue;
          }
          s.k = k2;
          take(s.item, k2);
          r -= std::uint64_t{val_[s.item]} * k2;
          next = s.item + 1u;
          resumed = true;
          break;
        }
        if (resumed) {
          mode = Mode::Descend;
          break;
        }
        give(L.x, 1);
        give_bin(L.cls);
        // Every filling of this group around L.x has failed, so L.x moves to another class; a
        // group it fills alone has no alternative worth trying.
        const std::size_t c = L.single ? npos : next_class(L.cls, val_[L.x]);
        if (c == npos) {
          mode = Mode::LevelFailed;
        } else {
          L.cls = static_cast<std::uint32_t>(c);
          mode = Mode::StartClass;
        }
        break;
      }
      case Mode::LevelFailed: {
        // By now all that the level took has been given back, so hash_ and key() describe the
        // state as it was on entry, the one found dead.
        if (memo_.enabled()) memo_.insert(hash_, key());
        // Tables are released in stack order: the top falls back to where this level's table
        // began.
        if (levels_.back().oracle != npos) oracle_top_ = levels_.back().oracle;
        if (levels_.back().tail != npos) tail_top_ = levels_.back().tail;
        levels_.pop_back();
        if (levels_.empty()) return Outcome::NoSplit;
        // The parent's filling resumes where it stood.
        r = 0;
        mode = Mode::Backtrack;
        break;
      }
    }
  }
}

// Lists each group's sum with its piece lengths. Call it only after dive() returned Found: the
// stacks must hold every group but one, and the pieces still counted form that last one.
std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> Search::groups() const {
  std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> out;
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    const Level& L = levels_[l];
    // A level's steps run up to where the next level's begin.
    const std::size_t end = l + 1 < levels_.size() ? levels_[l + 1].steps : steps_.size();
    std::vector<std::uint32_t> g{val_[L.x]};
    for (std::size_t s = L.steps; s < end; ++s) {
      // Adds nothing for a Tail step, whose count is 0; its pieces are read from the mask instead.
      g.insert(g.end(), steps_[s].k, val_[steps_[s].item]);
      if (steps_[s].kind == Kind::Tail)
        for (std::size_t t = 0; t < L.tail_n; ++t)
          if ((L.tail_mask >> t) & 1u) g.push_back(val_[tail_pieces_[l * kTailPieces + t]]);
    }
    out.emplace_back(cls_sum_[L.cls], std::move(g));
  }
  std::vector<std::uint32_t> last;
  for (std::size_t i = 0; i < val_.size(); ++i) last.insert(last.end(), cnt_[i], val_[i]);
  // After Found a single group is left, so `last` is moved from just once.
  for (std::size_t c = 0; c < cls_sum_.size(); ++c)
    if (cls_cnt_[c] > 0) out.emplace_back(cls_sum_[c], std::move(last));
  return out;
}

}  // namespace vesk::solve
