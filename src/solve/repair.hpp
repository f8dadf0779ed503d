// SPDX-License-Identifier: MIT
// Local repair, for instances with many splits and long pieces, where a
// search that fills one group after another meets a remainder with no split
// more often than not. Every piece stays in some group. A step takes a group
// off its sum and either refills it from all pieces (a group of few pieces),
// or splits its pieces and another group's again by meeting in the middle so
// that one of them meets its sum, or, when two are left off, splits three
// groups so that all three do. It finds splits; it proves nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <queue>
#include <utility>
#include <vector>

#include "solve/tables.hpp"

namespace vesk::solve {

class Repair {
 public:
  // The meet-in-the-middle tables of up to 28 pieces (2 MiB), and the
  // pairs of up to kLocal pieces (1 MiB).
  static constexpr std::size_t kFixedBytes = std::size_t{3} << 20;

  // `pieces`: longest first; `pieces` and `sums` all above 0, with the
  // same total; both, and the meter, outlive the repair. Its tables beyond
  // about 40 bytes a piece and a fixed kFixedBytes stay within `budget`
  // bytes. Its work is counted on `meter`; when that runs out while the
  // pieces are first placed, the repair is left unready (run() does nothing).
  Repair(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
         std::size_t budget, Meter& meter)
      : meter_(meter),
        piece_(pieces),
        sum_(sums),
        bins_(sums.size()),
        where_(pieces.size(), 0),
        err_(sums.size(), 0),
        off_pos_(sums.size(), 0) {
#ifndef VESK_NO_SAMPLED_PAIRS
    sample_ = sample_within(budget);
#else
    static_cast<void>(budget);
#endif
    for (std::size_t j = 0; j < sums.size(); ++j) err_[j] = -static_cast<std::int64_t>(sums[j]);
    // Longest first, each into the group that lacks the most.
    std::priority_queue<std::pair<std::int64_t, std::size_t>> lacking;  // by what it lacks
    for (std::size_t j = 0; j < sums.size(); ++j) lacking.push({-err_[j], j});
    for (std::uint32_t i = 0; i < pieces.size(); ++i) {
      if (meter_.spend(8)) return;  // a place in the queue of groups
      const std::size_t best = lacking.top().second;
      lacking.pop();
      bins_[best].push_back(i);
      where_[i] = static_cast<std::uint32_t>(best);
      err_[best] += pieces[i];
      lacking.push({-err_[best], best});
    }
    for (std::size_t j = 0; j < sums.size(); ++j)
      if (err_[j] != 0) {
        off_pos_[j] = off_.size();
        off_.push_back(j);
      }
    ready_ = true;
  }

  // Works until the meter has counted `until` units, or runs out; true once
  // every group meets its sum.
  bool run(std::uint64_t until) {
    if (!ready_) return false;
    for (std::uint64_t step = 0;; ++step) {
      fewest_off_ = std::min(fewest_off_, off_.size());
      if (off_.empty()) return true;
      if (meter_.used() >= until || meter_.spend(1)) return false;
      std::size_t a = off_[pick(off_.size())];
      std::size_t b = a;
      const std::size_t how = pick(4);
      if (bins_[a].size() <= kFew && how < 2) {
        // A group of few pieces has few ways to meet its sum: look for one
        // among all pieces.
        if (bins_[a].size() <= 4) {
          refill(a);
        } else {
          refill_from_sample(a);
        }
        continue;
      }
      if (off_.size() == 2 && sum_.size() >= 3 && how < 3) {
        // The last two off their sums, and a third: all three meet them, if
        // they can. The smallest sum, with the fewest ways to meet it, is
        // the one whose ways are all tried.
        b = off_[0] == a ? off_[1] : off_[0];
        std::size_t c = a;
        while (c == a || c == b) c = pick(sum_.size());
        std::size_t g[3] = {a, b, c};
        std::sort(g, g + 3, [&](std::size_t x, std::size_t y) { return sum_[x] > sum_[y]; });
        resplit3(g[0], g[1], g[2]);
      } else if (off_.size() >= 2 && how != 3) {
        // Two groups off their sums: the smaller sum is met, if it can be.
        // With many off, of a few drawn, the one whose error best cancels
        // a's, so that the other can meet its sum too.
#ifndef VESK_NO_SAMPLED_PAIRS
        const std::size_t draws = off_.size() > kManyOff ? kPartners : 1;
#else
        const std::size_t draws = 1;  // never kManyOff groups off here
#endif
        for (std::size_t t = 0; t < draws || b == a; ++t) {
          const std::size_t c = off_[pick(off_.size())];
          if (c != a && (b == a || std::abs(err_[a] + err_[c]) < std::abs(err_[a] + err_[b])))
            b = c;
        }
        if (sum_[a] < sum_[b]) std::swap(a, b);
        resplit(a, b);
      } else {
        // The error moves on to another group, and the pieces are mixed.
        // Of two groups drawn, the larger sum takes it: a small sum has
        // few ways to meet it again.
        while (b == a) b = pick(sum_.size());
        std::size_t other = a;
        while (other == a) other = pick(sum_.size());
        if (sum_[other] > sum_[b]) b = other;
        resplit(b, a);
      }
    }
  }

  // The fewest groups off their sums there have been.
  std::size_t fewest_off() const { return fewest_off_; }

  // The lengths of group j.
  std::vector<std::uint32_t> lengths(std::size_t j) const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i : bins_[j]) out.push_back(piece_[i]);
    return out;
  }

 private:
  // Pieces of two groups split again by meeting in the middle, at most.
  static constexpr std::size_t kPool = 24;
  // The same for three groups, and for a refill from a sample.
  static constexpr std::size_t kPool3 = 28;
  static constexpr std::size_t kFew = 8;  // pieces, at most, in a group refilled from all
  // Sets of pieces that meet a sum, at most, a refill draws from.
  static constexpr std::size_t kWays = 64;
  // Pieces and pairs, at most, a refill tries to make sets of three and four.
  static constexpr std::size_t kTries = 4096;
  // Pieces that fit, at most, whose pairs a refill makes for itself.
  static constexpr std::size_t kLocal = 256;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
#ifndef VESK_NO_SAMPLED_PAIRS
  // Groups off their sums drawn to find a partner for one, when more than
  // kManyOff are off (with few, the draw stays random).
  static constexpr std::size_t kPartners = 8, kManyOff = 16;
#endif

  struct Pair {
    std::int64_t sum;
    std::uint32_t i, j;
  };
#ifndef VESK_NO_SAMPLED_PAIRS
  // Pieces, at most, a refill of 1 to 4 pieces draws its pairs from, and
  // refills between two samples of them for the table of pairs.
  static constexpr std::size_t kSample = 1024, kNewSampleEvery = 256;
  // The sample whose pairs fit in `budget` bytes, at most kSample.
  static std::size_t sample_within(std::size_t budget) {
    std::size_t s = 2;
    while (s < kSample && (s + 1) * s * sizeof(Pair) <= budget) ++s;  // two arrays of pairs
    return s;
  }
#endif

  // Fills group g from kPool3 pieces drawn from all that fit, when some of
  // them add up to its sum.
  void refill_from_sample(std::size_t g) {
    meter_.spend(piece_.size() / 16);
    pool_.clear();
    for (std::uint32_t i = 0; i < piece_.size(); ++i)
      if (piece_[i] <= sum_[g] && takeable(i, g)) pool_.push_back(i);
    for (std::size_t i = 0; i < pool_.size() && i < kPool3; ++i)
      std::swap(pool_[i], pool_[i + pick(pool_.size() - i)]);
    const std::size_t q = std::min(pool_.size(), kPool3);
    std::vector<std::uint32_t> masks;
    exact_subsets(q, sum_[g], kWays, masks);
    if (masks.empty()) return;
    const std::uint32_t mask = masks[pick(masks.size())];
    std::vector<std::uint32_t> take;
    for (std::size_t i = 0; i < q; ++i)
      if ((mask >> i) & 1u) take.push_back(pool_[i]);
    move_into(g, take);
  }

  // Fills group g with 1 to 4 pieces from anywhere that add up to its sum,
  // one such set drawn at random; its old pieces go where most is missing.
  // Pairs come from the pieces that fit, when there are at most kLocal of
  // them, else from a sample of all pieces drawn anew now and then.
  void refill(std::size_t g) {
    const std::int64_t want = sum_[g];
    // piece_ is longest first: the pieces that fit are [fit, n).
    const std::size_t n = piece_.size();
    const auto fit = static_cast<std::size_t>(std::lower_bound(piece_.begin(), piece_.end(),
                                                               static_cast<std::uint32_t>(want),
                                                               std::greater<>()) -
                                              piece_.begin());
    const std::vector<Pair>* table = &local_pairs_;
    if (n - fit <= kLocal) {
      // Kept for the next refill of a sum with the same pieces that fit.
      if (local_fit_ != fit || local_want_ != want) {
        local_fit_ = n;
        local_.resize(n - fit);
        for (std::size_t i = fit; i < n; ++i) local_[i - fit] = static_cast<std::uint32_t>(i);
        if (!pairs_of(local_, want, local_pairs_)) return;
        local_fit_ = fit;
        local_want_ = want;
      }
    } else {
#ifndef VESK_NO_SAMPLED_PAIRS
      if (pairs_.empty() || (n > sample_ && refills_++ % kNewSampleEvery == 0))
        if (!sample_pairs()) return;
      table = &pairs_;
#else
      // More pieces fit than a build for the task's sizes serves.
      return;
#endif
    }
    found_.clear();
    const auto pairs = [&](std::int64_t v, auto&& with) {
      auto it = std::lower_bound(table->begin(), table->end(), v,
                                 [](const Pair& l, std::int64_t x) { return l.sum < x; });
      for (std::size_t k = 0; it != table->end() && it->sum == v && k < kWays; ++it, ++k) with(*it);
    };
    const auto ok = [&](std::initializer_list<std::uint32_t> set) {
      for (std::uint32_t i : set)
        if (!takeable(i, g)) return false;
      return true;
    };
    // Pieces of one length stand together.
    for (std::size_t i = fit; i < n && piece_[i] == want && found_.size() < kWays; ++i)
      if (ok({static_cast<std::uint32_t>(i)}))
        found_.push_back({static_cast<std::uint32_t>(i), kNone, kNone, kNone});
    pairs(want, [&](const Pair& p) {
      if (found_.size() < kWays && ok({p.i, p.j})) found_.push_back({p.i, p.j, kNone, kNone});
    });
    // Three pieces: each piece that fits (or kTries drawn at random), from
    // one drawn on, and a pair.
    const std::size_t fits = n - fit, first = fits > 0 ? pick(fits) : 0;
    meter_.spend(std::min(fits, kTries) * 4);
    for (std::size_t t = 0; t < std::min(fits, kTries) && found_.size() < kWays; ++t) {
      const auto k =
          static_cast<std::uint32_t>(fit + (fits <= kTries ? (first + t) % fits : pick(fits)));
      pairs(want - piece_[k], [&](const Pair& p) {
        if (found_.size() < kWays && p.i != k && p.j != k && ok({k, p.i, p.j}))
          found_.push_back({k, p.i, p.j, kNone});
      });
    }
    // Four: each pair up to half the sum (or kTries drawn at random), and a pair.
    const auto half = static_cast<std::size_t>(
        std::upper_bound(table->begin(), table->end(), want / 2,
                         [](std::int64_t x, const Pair& r) { return x < r.sum; }) -
        table->begin());
    const std::size_t from = half > 0 ? pick(half) : 0;
    meter_.spend(std::min(half, kTries) * 4);
    for (std::size_t t = 0; t < std::min(half, kTries) && found_.size() < kWays; ++t) {
      const Pair& x = (*table)[half <= kTries ? (from + t) % half : pick(half)];
      pairs(want - x.sum, [&](const Pair& p) {
        if (found_.size() < kWays && p.i != x.i && p.i != x.j && p.j != x.i && p.j != x.j &&
            ok({x.i, x.j, p.i, p.j}))
          found_.push_back({x.i, x.j, p.i, p.j});
      });
    }
    if (found_.empty()) return;
    std::vector<std::uint32_t> take;
    for (std::uint32_t i : found_[pick(found_.size())])
      if (i != kNone) take.push_back(i);
    move_into(g, take);
  }

  // The pairs of `of` within `largest`, sorted by sum; false when the
  // meter ran out first.
  bool pairs_of(const std::vector<std::uint32_t>& of, std::int64_t largest,
                std::vector<Pair>& out) {
    out.clear();
    for (std::size_t x = 0; x < of.size(); ++x) {
      if (meter_.spend(of.size())) return false;
      for (std::size_t y = x + 1; y < of.size(); ++y) {
        const std::int64_t v = std::int64_t{piece_[of[x]]} + piece_[of[y]];
        if (v <= largest) out.push_back({v, of[x], of[y]});
      }
    }
    radix_sort(out, [](const Pair& p) { return static_cast<std::uint64_t>(p.sum); });
    return true;
  }

#ifndef VESK_NO_SAMPLED_PAIRS
  // The pairs of a sample of sample_ pieces drawn at random (of all of
  // them, when there are no more), within the largest sum; false when the
  // meter ran out.
  bool sample_pairs() {
    std::vector<std::uint32_t> all(piece_.size());
    for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    for (std::size_t i = 0; i < all.size() && i < sample_; ++i)
      std::swap(all[i], all[i + pick(all.size() - i)]);
    if (all.size() > sample_) all.resize(sample_);
    meter_.spend(all.size() / 16);
    if (!pairs_of(all, *std::max_element(sum_.begin(), sum_.end()), pairs_)) {
      pairs_.clear();
      return false;
    }
    if (pairs_.empty()) pairs_.push_back({0, 0, 0});  // stands for none: no sum is 0
    return true;
  }
#endif

  // Whether a refill of group g may take piece i: not from another group of
  // few pieces that meets its sum, which has few ways to do so again.
  bool takeable(std::uint32_t i, std::size_t g) const {
    const std::size_t j = where_[i];
    return j == g || err_[j] != 0 || bins_[j].size() > kFew;
  }

  // Makes `take` the pieces of group g; its old pieces go where most is missing.
  void move_into(std::size_t g, const std::vector<std::uint32_t>& take) {
    const std::vector<std::uint32_t> old = bins_[g];
    for (std::uint32_t i : take) {
      if (where_[i] == g) continue;
      auto& bin = bins_[where_[i]];
      meter_.spend(bin.size() / 16);
      bin.erase(std::find(bin.begin(), bin.end(), i));
      refresh({where_[i]});
    }
    bins_[g] = take;
    refresh({g});
    for (std::uint32_t i : old) {
      if (std::find(take.begin(), take.end(), i) != take.end()) continue;
      meter_.spend(bins_.size() / 16);
      std::size_t best = g == 0 ? 1 : 0;
      for (std::size_t j = 0; j < bins_.size(); ++j)
        if (j != g && err_[j] < err_[best]) best = j;
      bins_[best].push_back(i);
      where_[i] = static_cast<std::uint32_t>(best);
      set_error(best, err_[best] + piece_[i]);
    }
  }

  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(splitmix64(rng_) % n); }

  // Splits the pieces of groups a and b again, b as near its sum as can be.
  void resplit(std::size_t a, std::size_t b) {
    pool_.clear();
    pool_.insert(pool_.end(), bins_[a].begin(), bins_[a].end());
    pool_.insert(pool_.end(), bins_[b].begin(), bins_[b].end());
    meter_.spend(pool_.size() / 4);
    for (std::size_t i = pool_.size(); i > 1; --i) std::swap(pool_[i - 1], pool_[pick(i)]);
    const std::size_t q = std::min(pool_.size(), kPool);
    // Pieces past the first q stay where they are.
    std::vector<std::uint32_t> keep_a, keep_b;
    std::int64_t target = sum_[b];
    for (std::size_t i = q; i < pool_.size(); ++i) {
      const bool in_b = where_[pool_[i]] == b;
      (in_b ? keep_b : keep_a).push_back(pool_[i]);
      if (in_b) target -= piece_[pool_[i]];
    }
    const std::uint32_t best_mask = closest_subset(q, target);
    bins_[a] = keep_a;
    bins_[b] = keep_b;
    for (std::size_t i = 0; i < q; ++i) bins_[(best_mask >> i) & 1u ? b : a].push_back(pool_[i]);
    refresh({a, b});
  }

  // Takes the loads of `groups` anew, where their pieces are, and the list
  // of groups off their sums.
  void refresh(std::initializer_list<std::size_t> groups) {
    for (std::size_t j : groups) {
      std::int64_t load = 0;
      for (std::uint32_t i : bins_[j]) {
        load += piece_[i];
        where_[i] = static_cast<std::uint32_t>(j);
      }
      set_error(j, load - sum_[j]);
    }
  }

  // Sets group j's error, keeping the list of groups off their sums.
  void set_error(std::size_t j, std::int64_t e) {
    const bool was = err_[j] != 0;
    err_[j] = e;
    if (was == (e != 0)) return;
    if (e != 0) {
      off_pos_[j] = off_.size();
      off_.push_back(j);
    } else {
      const std::size_t last = off_.back();
      off_[off_pos_[j]] = last;
      off_pos_[last] = off_pos_[j];
      off_.pop_back();
    }
  }

  // The subset of pool_[0, q) (as a bit mask) whose sum is nearest `target`.
  std::uint32_t closest_subset(std::size_t q, std::int64_t target) {
    const std::size_t h = q / 2;
    const std::size_t halves = sorted_sums(0, h, half_), others = sorted_sums(h, q - h, other_);
    std::int64_t best = -1;
    std::uint32_t best_mask = 0;
    std::size_t i = 0, j = others;
    while (i < halves && j > 0) {
      const std::int64_t sum = half_[i].first + other_[j - 1].first;
      const std::int64_t d = sum > target ? sum - target : target - sum;
      if (best < 0 || d < best) {
        best = d;
        best_mask = half_[i].second | (other_[j - 1].second << h);
        if (d == 0) break;
      }
      if (sum < target) {
        ++i;
      } else {
        --j;
      }
    }
    return best_mask;
  }

  // The sums of every subset of pool_[first, first + count), sorted, each
  // with its mask (bit i: pool_[first + i]), in out[0, 2^count); built by
  // merging, no sort. Returns 2^count. The buffers only grow, so that a
  // step writes no more than it uses.
  std::size_t sorted_sums(std::size_t first, std::size_t count,
                          std::vector<std::pair<std::int64_t, std::uint32_t>>& out) {
    const std::size_t total = std::size_t{1} << count;
    meter_.spend(total);
    for (auto* v : {&out, &scratch_, &merged_})
      if (v->size() < total) v->resize(total);
    out[0] = {0, 0};
    std::size_t size = 1;
    for (std::size_t i = 0; i < count; ++i, size *= 2) {
      const std::int64_t v = piece_[pool_[first + i]];
      for (std::size_t e = 0; e < size; ++e)
        scratch_[e] = {out[e].first + v, out[e].second | (1u << i)};
      // A merge without branches: which side is next is a random guess.
      std::size_t x = 0, y = 0, k = 0;
      while (x < size && y < size) {
        const bool left = out[x].first <= scratch_[y].first;
        merged_[k++] = left ? out[x] : scratch_[y];
        x += left;
        y += !left;
      }
      while (x < size) merged_[k++] = out[x++];
      while (y < size) merged_[k++] = scratch_[y++];
      out.swap(merged_);
    }
    return size;
  }

  // Every subset of pool_[0, q) (as bit masks) that adds up to `target`,
  // at most `limit` of them, by meeting in the middle.
  void exact_subsets(std::size_t q, std::int64_t target, std::size_t limit,
                     std::vector<std::uint32_t>& out) {
    out.clear();
    const std::size_t h = q / 2;
    const std::size_t halves = sorted_sums(0, h, half_), others = sorted_sums(h, q - h, other_);
    // Two fingers: half_ up, other_ down.
    std::size_t i = 0, j = others;
    while (i < halves && j > 0 && out.size() < limit) {
      const std::int64_t s = half_[i].first + other_[j - 1].first;
      if (s < target) {
        ++i;
      } else if (s > target) {
        --j;
      } else {
        for (std::size_t jj = j;
             jj > 0 && other_[jj - 1].first == other_[j - 1].first && out.size() < limit; --jj)
          out.push_back(half_[i].second | (other_[jj - 1].second << h));
        ++i;
      }
    }
  }

  // Splits the pieces of groups a, b and c again so that b and c meet
  // their sums, when some split of at most kPool3 of them does; else
  // leaves them as they are. Group a takes the rest.
  bool resplit3(std::size_t a, std::size_t b, std::size_t c) {
    pool_.clear();
    for (std::size_t j : {a, b, c}) pool_.insert(pool_.end(), bins_[j].begin(), bins_[j].end());
    meter_.spend(pool_.size() / 4);
    for (std::size_t i = pool_.size(); i > 1; --i) std::swap(pool_[i - 1], pool_[pick(i)]);
    const std::size_t q = std::min(pool_.size(), kPool3);
    std::int64_t target_c = sum_[c], target_b = sum_[b];
    std::vector<std::uint32_t> keep[3];
    for (std::size_t i = q; i < pool_.size(); ++i) {
      const std::uint32_t p = pool_[i];
      const std::size_t j = where_[p] == b ? 1 : where_[p] == c ? 2 : 0;
      keep[j].push_back(p);
      if (j == 1) target_b -= piece_[p];
      if (j == 2) target_c -= piece_[p];
    }
    std::vector<std::uint32_t> for_c, for_b;
    exact_subsets(q, target_c, 256, for_c);
    const std::vector<std::uint32_t> whole = pool_;
    for (std::uint32_t mc : for_c) {
      if (meter_.spend(0)) return false;
      // The pieces left after c, first in the pool, for a and b.
      pool_.clear();
      for (std::size_t i = 0; i < q; ++i)
        if (((mc >> i) & 1u) == 0) pool_.push_back(whole[i]);
      const std::size_t r = pool_.size();
      exact_subsets(r, target_b, 1, for_b);
      if (for_b.empty()) continue;
      bins_[a] = keep[0];
      bins_[b] = keep[1];
      bins_[c] = keep[2];
      for (std::size_t i = 0; i < q; ++i)
        if ((mc >> i) & 1u) bins_[c].push_back(whole[i]);
      for (std::size_t i = 0; i < r; ++i) bins_[(for_b[0] >> i) & 1u ? b : a].push_back(pool_[i]);
      refresh({a, b, c});
      return true;
    }
    return false;
  }

  Meter& meter_;
  bool ready_ = false;  // every piece placed
  const std::vector<std::uint32_t>& piece_;
  const std::vector<std::uint32_t>& sum_;
  std::vector<std::vector<std::uint32_t>> bins_;  // piece indices by group
  std::vector<std::uint32_t> where_;              // the group of each piece
  std::vector<std::int64_t> err_;                 // load minus sum, by group
  std::vector<std::size_t> off_;                  // the groups off their sums
  std::vector<std::size_t> off_pos_;              // where each of them stands in off_
  std::vector<std::uint32_t> pool_;
  std::vector<std::pair<std::int64_t, std::uint32_t>> half_;
  std::vector<std::pair<std::int64_t, std::uint32_t>> other_, scratch_, merged_;
  std::vector<Pair> local_pairs_;  // of the pieces [local_fit_, n), within local_want_
  std::vector<std::uint32_t> local_;
  std::size_t local_fit_ = static_cast<std::size_t>(-1);
  std::int64_t local_want_ = 0;
  std::vector<std::array<std::uint32_t, 4>> found_;
  std::size_t fewest_off_ = static_cast<std::size_t>(-1);
#ifndef VESK_NO_SAMPLED_PAIRS
  std::vector<Pair> pairs_;  // of a sample of the pieces, by sum
  std::size_t refills_ = 0, sample_ = 0;
#endif
  std::uint64_t rng_ = 0xD1B54A32D192ED03ull;
};

}  // namespace vesk::solve
