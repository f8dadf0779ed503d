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
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <queue>
#include <utility>
#include <vector>

#include "solve/tables.hpp"

namespace vesk::solve {

class Repair {
 public:
  // The meet-in-the-middle tables of up to 30 pieces.
  static constexpr std::size_t kFixedBytes = std::size_t{2} << 20;

  // `pieces`: longest first; `pieces` and `sums` all above 0, with the
  // same total; both outlive the repair. Its tables beyond about 40 bytes
  // a piece and a fixed kFixedBytes stay within `budget` bytes.
  Repair(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
         std::size_t budget)
      : piece_(pieces),
        sum_(sums),
        bins_(sums.size()),
        err_(sums.size(), 0),
        off_pos_(sums.size(), 0),
        sample_(sample_within(budget)) {
    for (std::size_t j = 0; j < sums.size(); ++j) err_[j] = -static_cast<std::int64_t>(sums[j]);
    // Longest first, each into the group that lacks the most.
    std::priority_queue<std::pair<std::int64_t, std::size_t>> lacking;  // by what it lacks
    for (std::size_t j = 0; j < sums.size(); ++j) lacking.push({-err_[j], j});
    for (std::uint32_t i = 0; i < pieces.size(); ++i) {
      const std::size_t best = lacking.top().second;
      lacking.pop();
      bins_[best].push_back(i);
      err_[best] += pieces[i];
      lacking.push({-err_[best], best});
    }
    for (std::size_t j = 0; j < sums.size(); ++j)
      if (err_[j] != 0) {
        off_pos_[j] = off_.size();
        off_.push_back(j);
      }
  }

  // Works until `until`; true once every group meets its sum.
  bool run(Clock::time_point until) {
    for (std::uint64_t step = 0;; ++step) {
      if (off_.empty()) return true;
      if (Clock::now() >= until) return false;
      std::size_t a = off_[pick(off_.size())];
      std::size_t b = a;
      const std::size_t how = pick(4);
      if (bins_[a].size() <= kFew && how < 2) {
        // A group of few pieces has few ways to meet its sum: look for one
        // among all pieces.
        if (bins_[a].size() <= 4) {
          refill(a, until);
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
        while (b == a) b = off_[pick(off_.size())];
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
  static constexpr std::size_t kPool3 = 30;
  // Pieces, at most, a refill of 1 to 4 pieces draws its pairs from.
  static constexpr std::size_t kSample = 1024;
  static constexpr std::size_t kFew = 8;  // pieces, at most, in a group refilled from all
  // Sets of pieces that meet a sum, at most, a refill draws from.
  static constexpr std::size_t kWays = 64;

  struct Pair {
    std::int64_t sum;
    std::uint32_t i, j;
  };
  // The sample whose pairs fit in `budget` bytes, at most kSample.
  static std::size_t sample_within(std::size_t budget) {
    std::size_t s = 2;
    while (s < kSample && (s + 1) * s * sizeof(Pair) <= budget) ++s;  // two arrays of pairs
    return s;
  }

  // Fills group g from kPool3 pieces drawn from all that fit, when some of
  // them add up to its sum.
  void refill_from_sample(std::size_t g) {
    pool_.clear();
    const std::vector<char> ok = takeable(g);
    for (std::uint32_t i = 0; i < piece_.size(); ++i)
      if (piece_[i] <= sum_[g] && ok[i]) pool_.push_back(i);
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
  void refill(std::size_t g, Clock::time_point until) {
    const std::int64_t want = sum_[g];
    std::vector<std::uint32_t> all;
    const std::vector<char> ok = takeable(g);
    for (std::uint32_t i = 0; i < piece_.size(); ++i)
      if (piece_[i] <= want && ok[i]) all.push_back(i);
    // At most sample_ of them, drawn at random, so that the pairs stay
    // within the budget.
    for (std::size_t i = 0; i < all.size() && i < sample_; ++i)
      std::swap(all[i], all[i + pick(all.size() - i)]);
    if (all.size() > sample_) all.resize(sample_);
    // Sums of pairs, sorted.
    std::vector<Pair>& pairs = pairs_;
    pairs.clear();
    for (std::size_t x = 0; x < all.size(); ++x) {
      if (x % 64 == 0 && Clock::now() >= until) return;
      for (std::size_t y = x + 1; y < all.size(); ++y) {
        const std::int64_t v = std::int64_t{piece_[all[x]]} + piece_[all[y]];
        if (v <= want) pairs.push_back({v, all[x], all[y]});
      }
    }
    radix_sort(pairs, [](const Pair& x) { return static_cast<std::uint64_t>(x.sum); });
    const auto find_pair = [&](std::int64_t v) {
      return std::lower_bound(pairs.begin(), pairs.end(), v,
                              [](const Pair& l, std::int64_t x) { return l.sum < x; });
    };
    std::vector<std::vector<std::uint32_t>> found;
    const std::size_t kMax = kWays;
    for (std::uint32_t i : all)
      if (piece_[i] == want && found.size() < kMax) found.push_back({i});
    for (auto it = find_pair(want); it != pairs.end() && it->sum == want && found.size() < kMax;
         ++it)
      found.push_back({it->i, it->j});
    for (std::uint32_t k : all)
      for (auto it = find_pair(want - piece_[k]);
           it != pairs.end() && it->sum == want - piece_[k] && found.size() < kMax; ++it)
        if (it->i != k && it->j != k) found.push_back({k, it->i, it->j});
    for (std::size_t x = 0; x < pairs.size() && found.size() < kMax; ++x) {
      if (pairs[x].sum * 2 > want || (x % 4096 == 0 && Clock::now() >= until)) break;
      for (auto it = find_pair(want - pairs[x].sum);
           it != pairs.end() && it->sum == want - pairs[x].sum && found.size() < kMax; ++it) {
        const Pair& o = *it;
        if (o.i != pairs[x].i && o.i != pairs[x].j && o.j != pairs[x].i && o.j != pairs[x].j)
          found.push_back({pairs[x].i, pairs[x].j, o.i, o.j});
      }
    }
    if (found.empty()) return;
    move_into(g, found[pick(found.size())]);
  }

  // Whether a refill may take piece i: not from a group of few pieces that
  // meets its sum, which has few ways to do so again.
  std::vector<char> takeable(std::size_t g) const {
    std::vector<char> ok(piece_.size(), 1);
    for (std::size_t j = 0; j < bins_.size(); ++j)
      if (j != g && err_[j] == 0 && bins_[j].size() <= kFew)
        for (std::uint32_t i : bins_[j]) ok[i] = 0;
    return ok;
  }

  // Makes `take` the pieces of group g; its old pieces go where most is missing.
  void move_into(std::size_t g, const std::vector<std::uint32_t>& take) {
    std::vector<std::uint32_t> old = bins_[g];
    bins_[g].clear();
    for (auto& bin : bins_)
      bin.erase(std::remove_if(bin.begin(), bin.end(),
                               [&](std::uint32_t i) {
                                 return std::find(take.begin(), take.end(), i) != take.end();
                               }),
                bin.end());
    bins_[g] = take;
    for (std::size_t j = 0; j < bins_.size(); ++j) refresh({j});
    for (std::uint32_t i : old) {
      if (std::find(take.begin(), take.end(), i) != take.end()) continue;
      std::size_t best = g == 0 ? 1 : 0;
      for (std::size_t j = 0; j < bins_.size(); ++j)
        if (j != g && err_[j] < err_[best]) best = j;
      bins_[best].push_back(i);
      set_error(best, err_[best] + piece_[i]);
    }
  }

  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(splitmix64(rng_) % n); }

  // Splits the pieces of groups a and b again, b as near its sum as can be.
  void resplit(std::size_t a, std::size_t b) {
    pool_.clear();
    pool_.insert(pool_.end(), bins_[a].begin(), bins_[a].end());
    pool_.insert(pool_.end(), bins_[b].begin(), bins_[b].end());
    for (std::size_t i = pool_.size(); i > 1; --i) std::swap(pool_[i - 1], pool_[pick(i)]);
    const std::size_t q = std::min(pool_.size(), kPool);
    // Pieces past the first q stay where they are.
    std::vector<std::uint32_t> keep_a, keep_b;
    std::int64_t target = sum_[b];
    for (std::size_t i = q; i < pool_.size(); ++i) {
      const bool in_b = std::find(bins_[b].begin(), bins_[b].end(), pool_[i]) != bins_[b].end();
      (in_b ? keep_b : keep_a).push_back(pool_[i]);
      if (in_b) target -= piece_[pool_[i]];
    }
    const std::uint32_t best_mask = closest_subset(q, target);
    bins_[a] = keep_a;
    bins_[b] = keep_b;
    for (std::size_t i = 0; i < q; ++i) bins_[(best_mask >> i) & 1u ? b : a].push_back(pool_[i]);
    refresh({a, b});
  }

  // Takes the loads of `groups` anew, and the list of groups off their sums.
  void refresh(std::initializer_list<std::size_t> groups) {
    for (std::size_t j : groups) {
      std::int64_t load = 0;
      for (std::uint32_t i : bins_[j]) load += piece_[i];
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
    sorted_sums(0, h, half_);
    sorted_sums(h, q - h, other_);
    std::int64_t best = -1;
    std::uint32_t best_mask = 0;
    std::size_t i = 0, j = other_.size();
    while (i < half_.size() && j > 0) {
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
  // with its mask (bit i: pool_[first + i]); built by merging, no sort.
  void sorted_sums(std::size_t first, std::size_t count,
                   std::vector<std::pair<std::int64_t, std::uint32_t>>& out) {
    out.assign(1, {0, 0});
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t size = out.size();
      scratch_.resize(size);
      const std::int64_t v = piece_[pool_[first + i]];
      for (std::size_t e = 0; e < size; ++e)
        scratch_[e] = {out[e].first + v, out[e].second | (1u << i)};
      merged_.resize(2 * size);
      std::merge(out.begin(), out.end(), scratch_.begin(), scratch_.end(), merged_.begin());
      out.swap(merged_);
    }
  }

  // Every subset of pool_[0, q) (as bit masks) that adds up to `target`,
  // at most `limit` of them, by meeting in the middle.
  void exact_subsets(std::size_t q, std::int64_t target, std::size_t limit,
                     std::vector<std::uint32_t>& out) {
    out.clear();
    const std::size_t h = q / 2;
    sorted_sums(0, h, half_);
    sorted_sums(h, q - h, other_);
    // Two fingers: half_ up, other_ down.
    std::size_t i = 0, j = other_.size();
    while (i < half_.size() && j > 0 && out.size() < limit) {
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
    for (std::size_t i = pool_.size(); i > 1; --i) std::swap(pool_[i - 1], pool_[pick(i)]);
    const std::size_t q = std::min(pool_.size(), kPool3);
    std::int64_t target_c = sum_[c], target_b = sum_[b];
    std::vector<std::uint32_t> keep[3];
    for (std::size_t i = q; i < pool_.size(); ++i) {
      const std::uint32_t p = pool_[i];
      const std::size_t j = std::find(bins_[b].begin(), bins_[b].end(), p) != bins_[b].end()   ? 1
                            : std::find(bins_[c].begin(), bins_[c].end(), p) != bins_[c].end() ? 2
                                                                                               : 0;
      keep[j].push_back(p);
      if (j == 1) target_b -= piece_[p];
      if (j == 2) target_c -= piece_[p];
    }
    std::vector<std::uint32_t> for_c, for_b;
    exact_subsets(q, target_c, 256, for_c);
    const std::vector<std::uint32_t> whole = pool_;
    for (std::uint32_t mc : for_c) {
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

  const std::vector<std::uint32_t>& piece_;
  const std::vector<std::uint32_t>& sum_;
  std::vector<std::vector<std::uint32_t>> bins_;  // piece indices by group
  std::vector<std::int64_t> err_;                 // load minus sum, by group
  std::vector<std::size_t> off_;                  // the groups off their sums
  std::vector<std::size_t> off_pos_;              // where each of them stands in off_
  std::vector<std::uint32_t> pool_;
  std::vector<std::pair<std::int64_t, std::uint32_t>> half_;
  std::vector<std::pair<std::int64_t, std::uint32_t>> other_, scratch_, merged_;
  std::vector<Pair> pairs_;
  const std::size_t sample_;
  std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace vesk::solve
