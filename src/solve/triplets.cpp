// SPDX-License-Identifier: MIT
#include "solve/triplets.hpp"

#include <algorithm>
#include <functional>
#include <numeric>

#include "support/splitmix.hpp"

namespace vesk::solve {
namespace {

// Pairs of items times classes, at most, that the listing of the triples
// goes over (about 0.1 s): past it the stage is left out.
constexpr std::uint64_t kMaxListing = std::uint64_t{1} << 26;
// Bytes a triple takes: itself, its places in the lists by item, its flags.
constexpr std::size_t kBytesPerTriple = sizeof(std::uint32_t) * 4 + sizeof(std::uint32_t) * 3 + 2;

}  // namespace

bool Triplets::applies(const std::vector<std::uint32_t>& pieces,
                       const std::vector<std::uint32_t>& sums) {
  if (pieces.size() < 3 || pieces.size() != 3 * sums.size()) return false;
  // The two longest pieces fall short of every sum: each group takes three
  // at least, and with three pieces a group, exactly three.
  const std::uint64_t two = std::uint64_t{pieces[0]} + pieces[1];
  return two < *std::min_element(sums.begin(), sums.end());
}

Triplets::Triplets(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
                   std::size_t budget, Meter& meter)
    : meter_(meter), budget_(budget) {
  for (std::uint32_t v : pieces) {
    if (val_.empty() || val_.back() != v) {
      val_.push_back(v);
      cnt0_.push_back(0);
    }
    ++cnt0_.back();
  }
  std::vector<std::uint32_t> order(sums.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return sums[a] > sums[b]; });
  for (std::uint32_t g : order) {
    if (cls_sum_.empty() || cls_sum_.back() != sums[g]) {
      cls_sum_.push_back(sums[g]);
      cls0_.push_back(0);
      cls_groups_.emplace_back();
    }
    ++cls0_.back();
    cls_groups_.back().push_back(g);
  }
  const std::size_t k = val_.size(), c = cls_sum_.size();
  if (std::uint64_t{k} * k / 2 * c > kMaxListing) return;
  // A quarter of the budget for the triples, a quarter for the levels and
  // their lists of triples to try, a quarter for the searches that mend.
  const std::size_t most = budget / 4 / kBytesPerTriple;
  // For each class and each pair i <= j, the third item k >= j whose length
  // makes the sum, found by a finger that only moves down the lengths.
  for (std::uint32_t cl = 0; cl < c; ++cl) {
    cls_first_.push_back(triples_.size());
    const std::int64_t s = cls_sum_[cl];
    for (std::uint32_t i = 0; i < k; ++i) {
      if (spend(k / 4 + 1)) return;
      std::size_t f = k - 1;
      for (std::uint32_t j = i; j < k; ++j) {
        const std::int64_t w = s - val_[i] - val_[j];
        if (w <= 0) continue;
        if (w > val_[j]) break;
        while (f > j && val_[f] < w) --f;
        if (val_[f] != w) continue;
        const auto at = static_cast<std::uint32_t>(f);
        // Enough pieces of each item for the triple.
        const std::uint32_t need_i = 1u + (j == i ? 1u : 0u) + (at == i ? 1u : 0u),
                            need_j = 1u + (at == j ? 1u : 0u);
        if (cnt0_[i] < need_i || cnt0_[j] < need_j) continue;
        if (triples_.size() == most) return;
        triples_.push_back({{i, j, at}, cl});
      }
    }
  }
  cls_first_.push_back(triples_.size());
  // Each triple in the list of each of its items, once.
  by_item_first_.assign(k + 1, 0);
  const auto each_item = [&](const Triple& t, auto&& f) {
    f(t.at[0]);
    if (t.at[1] != t.at[0]) f(t.at[1]);
    if (t.at[2] != t.at[1]) f(t.at[2]);
  };
  for (const Triple& t : triples_) each_item(t, [&](std::uint32_t i) { ++by_item_first_[i + 1]; });
  for (std::size_t i = 0; i < k; ++i) by_item_first_[i + 1] += by_item_first_[i];
  by_item_.resize(by_item_first_[k]);
  std::vector<std::size_t> fill(by_item_first_.begin(), by_item_first_.end() - 1);
  for (std::uint32_t t = 0; t < triples_.size(); ++t)
    each_item(triples_[t], [&](std::uint32_t i) { by_item_[fill[i]++] = t; });
  if (spend(triples_.size() / 4)) return;
  live_.assign(triples_.size(), 0);
  bar_.assign(triples_.size(), 0);
  ready_ = true;
}

bool Triplets::available(std::uint32_t t) const {
  const Triple& x = triples_[t];
  if (bar_[t] || cls_cnt_[x.cls] == 0) return false;
  const std::uint32_t a = x.at[0], b = x.at[1], c = x.at[2];
  const std::uint32_t need_a = 1u + (b == a ? 1u : 0u) + (c == a ? 1u : 0u),
                      need_b = 1u + (c == b ? 1u : 0u);
  return cnt_[a] >= need_a && cnt_[b] >= need_b && cnt_[c] >= 1;
}

void Triplets::refresh(std::uint32_t t) {
  ++work_;
  const std::uint8_t now = available(t) ? 1 : 0;
  if (now == live_[t]) return;
  live_[t] = now;
  const std::uint32_t delta = now ? 1u : ~0u;  // +1 or -1, modulo 2^32
  const Triple& x = triples_[t];
  ways_[x.at[0]] += delta;
  if (x.at[1] != x.at[0]) ways_[x.at[1]] += delta;
  if (x.at[2] != x.at[1]) ways_[x.at[2]] += delta;
  cls_ways_[x.cls] += delta;
}

void Triplets::refresh_item(std::uint32_t i) {
  for (std::size_t p = by_item_first_[i]; p < by_item_first_[i + 1]; ++p) refresh(by_item_[p]);
}

void Triplets::refresh_class(std::uint32_t c) {
  for (std::size_t t = cls_first_[c]; t < cls_first_[c + 1]; ++t)
    refresh(static_cast<std::uint32_t>(t));
}

void Triplets::take(std::uint32_t t) {
  const Triple& x = triples_[t];
  for (std::uint32_t i : x.at) --cnt_[i];
  refresh_item(x.at[0]);
  if (x.at[1] != x.at[0]) refresh_item(x.at[1]);
  if (x.at[2] != x.at[1]) refresh_item(x.at[2]);
  if (--cls_cnt_[x.cls] == 0) refresh_class(x.cls);
  left_ -= 3;
}

void Triplets::give(std::uint32_t t) {
  const Triple& x = triples_[t];
  for (std::uint32_t i : x.at) ++cnt_[i];
  refresh_item(x.at[0]);
  if (x.at[1] != x.at[0]) refresh_item(x.at[1]);
  if (x.at[2] != x.at[1]) refresh_item(x.at[2]);
  if (cls_cnt_[x.cls]++ == 0) refresh_class(x.cls);
  left_ += 3;
}

void Triplets::reset() {
  cnt_ = cnt0_;
  cls_cnt_ = cls0_;
  left_ = 0;
  for (std::uint32_t n : cnt_) left_ += n;
  std::fill(bar_.begin(), bar_.end(), 0);
  std::fill(live_.begin(), live_.end(), 0);
  ways_.assign(val_.size(), 0);
  cls_ways_.assign(cls_sum_.size(), 0);
  for (std::uint32_t t = 0; t < triples_.size(); ++t) refresh(t);
  levels_.clear();
  cands_.clear();
  barred_.clear();
}

std::size_t Triplets::pick() {
  work_ += (val_.size() + cls_sum_.size()) / 4;
  for (std::size_t c = 0; c < cls_sum_.size(); ++c)
    if (cls_cnt_[c] > 0 && cls_ways_[c] == 0) return npos;
  // The item with the fewest live triples beyond its pieces: a triple of
  // distinct items serves one piece of each, so an item of many pieces
  // needs many.
  std::size_t best = npos;
  std::int64_t best_spare = 0;
  std::uint32_t ties = 0;
  for (std::size_t i = 0; i < val_.size(); ++i) {
    if (cnt_[i] == 0) continue;
    if (ways_[i] == 0) return npos;
    const std::int64_t spare = std::int64_t{ways_[i]} - cnt_[i];
    if (best == npos || spare < best_spare) {
      best_spare = spare;
      best = i;
      ties = 1;
    } else if (spare == best_spare && randomize_ && splitmix64(rng_) % ++ties == 0) {
      best = i;
    }
  }
  return best;
}

Triplets::Outcome Triplets::dive(std::uint64_t until) {
  for (;;) {
    if (descend_) {
      if (left_ == 0) return Outcome::Found;
      const std::size_t item = pick();
      if (item != npos) {
        // Its live triples, those whose other pieces have the fewest
        // triples of their own first (the more placeable of the two).
        Level L{static_cast<std::uint32_t>(item), cands_.size(), 0, 0, kNone, barred_.size()};
        // A dive that would pass its memory ends as one that reached its
        // bound.
        const std::size_t need = cands_.size() + by_item_first_[item + 1] - by_item_first_[item];
        if (need * sizeof(cands_[0]) + (levels_.size() + 1) * sizeof(Level) > budget_ / 4)
          return Outcome::Bounded;
        reserve_within(cands_, need, budget_ / 4 / sizeof(cands_[0]));
        reserve_within(levels_, levels_.size() + 1, budget_ / 4 / sizeof(Level));
        for (std::size_t p = by_item_first_[item]; p < by_item_first_[item + 1]; ++p) {
          const std::uint32_t t = by_item_[p];
          if (!live_[t]) continue;
          const Triple& x = triples_[t];
          std::uint32_t most = 0;
          bool skipped = false;
          for (std::uint32_t i : x.at) {
            if (i == item && !skipped) {
              skipped = true;
              continue;
            }
            most = std::max(most, ways_[i]);
          }
          const std::uint64_t tie = randomize_ ? splitmix64(rng_) >> 32 : p;
          cands_.push_back({std::uint64_t{most} << 32 | (tie & 0xFFFFFFFFu), t});
        }
        work_ += cands_.size() - L.begin;
        std::sort(cands_.begin() + static_cast<long>(L.begin), cands_.end());
        L.end = cands_.size();
        L.next = L.begin;
        levels_.push_back(L);
      } else if (levels_.empty()) {
        return Outcome::NoSplit;
      }
      descend_ = false;
    }
    Level& L = levels_.back();
    if (L.tried != kNone) {
      // Its subtree failed: no split holds it, so the siblings' subtrees
      // need not try it.
      const std::uint32_t t = L.tried;
      give(t);
      bar_[t] = 1;
      barred_.push_back(t);
      refresh(t);
      L.tried = kNone;
    }
    if (spend(1 + work_ / 4)) return Outcome::OutOfTime;
    work_ = 0;
    if (meter_.used() >= until) return Outcome::Paused;
    if (L.next == L.end) {
      for (std::size_t p = L.barred; p < barred_.size(); ++p) {
        bar_[barred_[p]] = 0;
        refresh(barred_[p]);
      }
      barred_.resize(L.barred);
      cands_.resize(L.begin);
      levels_.pop_back();
      if (levels_.empty()) return Outcome::NoSplit;
      continue;
    }
    L.tried = cands_[L.next++].second;
    take(L.tried);
    // The deepest state so far: only the levels that changed since are
    // copied, so that a dive straight down copies each level once.
    same_ = std::min(same_, levels_.size() - 1);
    if (levels_.size() > deepest_.size()) {
      deepest_.resize(same_);
      for (std::size_t d = same_; d < levels_.size(); ++d) deepest_.push_back(levels_[d].tried);
      same_ = levels_.size();
    }
    descend_ = true;
    if (bound_ > 0 && ++made_ >= bound_) return Outcome::Bounded;
  }
}

Triplets::Outcome Triplets::run(std::uint64_t until) {
  // Luby's sequence of bounds, kFirstDive times 1, 1, 2, 1, 1, 2, 4, ...:
  // many short dives, each with other ties, and a bound that grows without
  // end (as a count of moves that cannot overflow, at last none).
  for (;;) {
    if (!diving_) {
      bound_ = luby_v_ < (std::uint64_t{1} << 40) ? kFirstDive * luby_v_ : 0;
      randomize_ = dives_++ > 0;
      reset();
      made_ = 0;
      descend_ = true;
      diving_ = true;
      deepest_.clear();
      same_ = 0;
    }
    const Outcome o = dive(until);
    if (o == Outcome::Found) {
      for (const Level& L : levels_) {
        const Triple& x = triples_[L.tried];
        found_.push_back({x.cls, val_[x.at[0]], val_[x.at[1]], val_[x.at[2]]});
      }
    }
    if (o != Outcome::Bounded) return o;
    diving_ = false;
    if (mending_ && mend(until)) return Outcome::Found;
    if (meter_.spent()) return Outcome::OutOfTime;
    if (meter_.used() >= until) return Outcome::Paused;
    if ((luby_u_ & (~luby_u_ + 1)) == luby_v_) {
      ++luby_u_;
      luby_v_ = 1;
    } else {
      luby_v_ *= 2;
    }
  }
}

bool Triplets::mend(std::uint64_t until) {
  if (deepest_.empty()) return false;
  std::vector<std::uint32_t> cnt = cnt0_, cls = cls0_;
  for (std::uint32_t t : deepest_) {
    for (std::uint32_t i : triples_[t].at) --cnt[i];
    --cls[triples_[t].cls];
  }
  // The items that share a triple with a piece left, and the groups that
  // hold one, first.
  std::vector<std::uint8_t> partner(val_.size(), 0);
  for (std::uint32_t i = 0; i < val_.size(); ++i) {
    if (cnt[i] == 0) continue;
    for (std::size_t p = by_item_first_[i]; p < by_item_first_[i + 1]; ++p)
      for (std::uint32_t j : triples_[by_item_[p]].at) partner[j] = 1;
  }
  work_ += by_item_.size() / 8 + deepest_.size();
  std::vector<std::uint32_t> order(deepest_.size());
  std::iota(order.begin(), order.end(), 0u);
  const auto related = [&](std::uint32_t g) {
    const Triple& x = triples_[deepest_[g]];
    return partner[x.at[0]] || partner[x.at[1]] || partner[x.at[2]];
  };
  const std::size_t near = static_cast<std::size_t>(
      std::stable_partition(order.begin(), order.end(), related) - order.begin());
  for (std::size_t attempt = 0; attempt < kMendTries; ++attempt) {
    // kMendGroups drawn, the related ones first.
    const std::size_t r = std::min(kMendGroups, order.size());
    for (std::size_t k = 0; k < r; ++k) {
      const std::size_t from = k < near ? near : order.size();
      std::swap(order[k], order[k + splitmix64(rng_) % (from - k)]);
    }
    std::vector<std::uint32_t> pieces, sums;
    for (std::uint32_t i = 0; i < val_.size(); ++i) pieces.insert(pieces.end(), cnt[i], val_[i]);
    for (std::uint32_t c = 0; c < cls_sum_.size(); ++c)
      sums.insert(sums.end(), cls[c], cls_sum_[c]);
    for (std::size_t k = 0; k < r; ++k) {
      const Triple& x = triples_[deepest_[order[k]]];
      for (std::uint32_t i : x.at) pieces.push_back(val_[i]);
      sums.push_back(cls_sum_[x.cls]);
    }
    std::sort(pieces.begin(), pieces.end(), std::greater<>());
    Triplets sub(pieces, sums, budget_ / 4, meter_);
    sub.mending_ = false;
    if (!sub.ready()) return false;
    const Outcome o = sub.run(std::min(until, meter_.used() + kMendUnits));
    if (o == Outcome::Found) {
      std::vector<std::uint8_t> freed(deepest_.size(), 0);
      for (std::size_t k = 0; k < r; ++k) freed[order[k]] = 1;
      for (std::size_t g = 0; g < deepest_.size(); ++g) {
        if (freed[g]) continue;
        const Triple& x = triples_[deepest_[g]];
        found_.push_back({x.cls, val_[x.at[0]], val_[x.at[1]], val_[x.at[2]]});
      }
      for (const auto& f : sub.found_) {
        const auto c =
            static_cast<std::uint32_t>(std::lower_bound(cls_sum_.begin(), cls_sum_.end(),
                                                        sub.cls_sum_[f[0]], std::greater<>()) -
                                       cls_sum_.begin());
        found_.push_back({c, f[1], f[2], f[3]});
      }
      return true;
    }
    if (o == Outcome::OutOfTime || meter_.used() >= until) return false;
  }
  return false;
}

std::vector<std::vector<std::uint32_t>> Triplets::groups() const {
  std::size_t m = 0;
  for (const auto& g : cls_groups_) m += g.size();
  std::vector<std::vector<std::uint32_t>> out(m);
  std::vector<std::size_t> next(cls_groups_.size(), 0);
  for (const auto& f : found_) out[cls_groups_[f[0]][next[f[0]]++]] = {f[1], f[2], f[3]};
  return out;
}

}  // namespace vesk::solve
