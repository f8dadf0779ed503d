// SPDX-License-Identifier: MIT
#include "solve/search.hpp"

#include <algorithm>
#include <functional>

namespace vesk::solve {

Search::Search(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
               std::size_t budget, Clock::time_point deadline)
    : deadline_(deadline) {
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
  std::uint64_t seed = 0x5EED;
  item_key_.resize(k);
  cls_key_.resize(c);
  for (auto& r : item_key_) r = splitmix64(seed) | 1;
  for (auto& r : cls_key_) r = splitmix64(seed) | 1;
  for (std::size_t i = 0; i < k; ++i) hash_ += item_key_[i] * cnt_[i];
  for (std::size_t i = 0; i < c; ++i) hash_ += cls_key_[i] * cls_cnt_[i];
  key_.resize(k + c);
  // Half of what remains goes to the memo, a quarter to each kind of
  // subset-sum table.
  if (k + c <= kMaxMemoKey) memo_.init(k + c, budget / 2);
  oracle_words_budget_ = budget / 2 / 8;
  cnt0_ = cnt_;
  cls_cnt0_ = cls_cnt_;
  hash0_ = hash_;
  bins0_ = bins_left_;
}

std::size_t Search::pick_item(std::size_t base) {
  const std::size_t k = val_.size();
  // The four shortest remaining pieces, shortest first.
  std::uint64_t shortest[4];
  std::size_t have = 0;
  for (std::size_t j = k; j-- > base && have < 4;)
    for (std::uint32_t n = 0; n < cnt_[j] && have < 4; ++n) shortest[have++] = val_[j];
  std::size_t best = base;
  std::uint64_t best_ways = ~std::uint64_t{0}, ties = 0;
  for (std::size_t i = base; i < k && best_ways > 0; ++i) {
    if (cnt_[i] == 0) continue;
    const std::uint32_t v = val_[i];
    // The three shortest other pieces: at most two more fit below their sum.
    std::uint64_t three = 0;
    std::size_t used = 0;
    bool skipped = false;
    for (std::size_t t = 0; t < have && used < 3; ++t) {
      if (!skipped && shortest[t] == v) {
        skipped = true;
        continue;
      }
      three += shortest[t];
      ++used;
    }
    if (used < 3) three = ~std::uint64_t{0};
    std::uint64_t ways = 0;
    for (std::size_t c = 0; c < cls_sum_.size() && cls_sum_[c] >= v && ways < best_ways; ++c) {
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
      const auto one = std::lower_bound(val_.begin(), val_.end(), r,
                                        [](std::uint32_t a, std::uint64_t b) { return a > b; });
      if (one != val_.end() && *one == r && left(static_cast<std::size_t>(one - val_.begin())) > 0)
        ++ways;
      std::size_t a = base, b = k - 1;
      while (a <= b) {
        if (left(a) == 0 || val_[a] > r) {
          ++a;
          continue;
        }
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
      best = i;
    }
  }
  return best_ways == 0 ? npos : best;
}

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
  std::size_t words = static_cast<std::size_t>(top / 64 + 1);
  words = std::min(words, std::max<std::size_t>(1, kOracleWork / items));
  if (std::uint64_t{val_[k - 1]} >= words * 64) return true;  // no piece fits: no use
  const std::size_t need = (items + 1) * words;
  if (oracle_top_ + need > oracle_words_budget_) return true;
  if (oracle_.size() < oracle_top_ + need) {
    reserve_within(oracle_, oracle_top_ + need, oracle_words_budget_);
    oracle_.resize(oracle_top_ + need);
  }
  L.oracle = oracle_top_;
  L.words = words;
  oracle_top_ += need;
  work_ += need / 16;
  // Suffix tables from the last item up: row j - x holds items j.. .
  std::uint64_t* row = &oracle_[L.oracle + items * words];
  std::fill(row, row + words, 0);
  row[0] = 1;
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
}

Search::Outcome Search::dive(std::uint64_t bound, bool randomize) {
  randomize_ = randomize;
  const std::size_t k = val_.size();
  enum class Mode { Enter, StartClass, Descend, Backtrack, LevelFailed } mode = Mode::Enter;
  std::uint64_t r = 0;   // what the group being filled still lacks
  std::size_t next = 0;  // the first item the filling may still take from
  for (std::uint64_t moves = 1;; ++moves) {
    if (moves == bound) return Outcome::Bounded;
    if (out_of_time(1)) return Outcome::OutOfTime;
    switch (mode) {
      case Mode::Enter: {
        if (bins_left_ == 1) return Outcome::Found;
        if (memo_.enabled() && memo_.contains(hash_, key())) {
          mode = Mode::Backtrack;
          break;
        }
        Level L{};
        while (cnt_[L.base] == 0) ++L.base;
        L.steps = steps_.size();
        L.oracle = npos;
        std::size_t c = 0;
        while (cls_cnt_[c] == 0) ++c;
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
        r = cls_sum_[L.cls] - std::uint64_t{val_[L.x]};
        next = L.base;
        mode = Mode::Descend;
        break;
      }
      case Mode::Descend: {
        if (r == 0) {
          mode = Mode::Enter;
          break;
        }
        const Level& L = levels_.back();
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
        const auto most = static_cast<std::uint32_t>(std::min<std::uint64_t>(cnt_[j], r / val_[j]));
        const std::uint32_t first =
            randomize_ ? static_cast<std::uint32_t>(splitmix64(rng_) % (most + std::uint64_t{1}))
                       : most;
        steps_.push_back({static_cast<std::uint32_t>(j), first, first, most, Kind::Take});
        take(j, first);
        r -= std::uint64_t{val_[j]} * first;
        next = j + 1;
        break;
      }
      case Mode::Backtrack: {
        Level& L = levels_.back();
        bool resumed = false;
        while (steps_.size() > L.steps) {
          Step& s = steps_.back();
          give(s.item, s.k);
          r += std::uint64_t{val_[s.item]} * s.k;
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
        if (memo_.enabled()) memo_.insert(hash_, key());
        if (levels_.back().oracle != npos) oracle_top_ = levels_.back().oracle;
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

std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> Search::groups() const {
  std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> out;
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    const Level& L = levels_[l];
    const std::size_t end = l + 1 < levels_.size() ? levels_[l + 1].steps : steps_.size();
    std::vector<std::uint32_t> g{val_[L.x]};
    for (std::size_t s = L.steps; s < end; ++s)
      g.insert(g.end(), steps_[s].k, val_[steps_[s].item]);
    out.emplace_back(cls_sum_[L.cls], std::move(g));
  }
  std::vector<std::uint32_t> last;
  for (std::size_t i = 0; i < val_.size(); ++i) last.insert(last.end(), cnt_[i], val_[i]);
  for (std::size_t c = 0; c < cls_sum_.size(); ++c)
    if (cls_cnt_[c] > 0) out.emplace_back(cls_sum_[c], std::move(last));
  return out;
}

}  // namespace vesk::solve
