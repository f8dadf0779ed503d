// SPDX-License-Identifier: MIT
#include "solve/rigid.hpp"

#include <algorithm>

namespace vesk::solve {

Rigid::Rigid(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
             std::size_t budget, Meter& meter)
    : meter_(meter) {
  const std::size_t n = pieces.size();
  if (n > kMaxPieces || n * n * n / 6 * sizeof(Entry) * 2 > budget) return;
  const auto by_sum = [](const Entry& a, const Entry& b) { return a.sum < b.sum; };
  for (std::size_t i = 0; i < n; ++i) {
    one_.push_back({pieces[i], {static_cast<std::uint8_t>(i), 0, 0}, 1});
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::uint64_t ij = std::uint64_t{pieces[i]} + pieces[j];
      two_.push_back({ij, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j), 0}, 2});
      if (meter_.spend(n)) return;
      for (std::size_t k = j + 1; k < n; ++k)
        three_.push_back({ij + pieces[k],
                          {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j),
                           static_cast<std::uint8_t>(k)},
                          3});
    }
  }
  std::sort(one_.begin(), one_.end(), by_sum);
  std::sort(two_.begin(), two_.end(), by_sum);
  if (meter_.spend(three_.size() * 2)) return;
  std::sort(three_.begin(), three_.end(), by_sum);
  std::vector<std::uint32_t> open;
  ways_.resize(sums.size());
  for (std::uint32_t g = 0; g < sums.size(); ++g) {
    if (meter_.spend(three_.size())) return;
    ways_[g] = ways_of(sums[g]);
    if (!ways_[g].empty() && ways_[g].size() <= kWays) open.push_back(g);
  }
  std::vector<Entry>().swap(three_);
  std::vector<Entry>().swap(two_);
  std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> chosen;
  if (!open.empty()) settle(open, {}, chosen);
}

std::vector<std::vector<std::uint8_t>> Rigid::ways_of(std::uint64_t sum) const {
  constexpr std::size_t kRun = 64;
  std::vector<std::vector<std::uint8_t>> out;
  const auto add = [&](const Entry& a, const Entry* b) {
    std::vector<std::uint8_t> set(a.at, a.at + a.k);
    if (b != nullptr) set.insert(set.end(), b->at, b->at + b->k);
    out.push_back(std::move(set));
  };
  // One table alone: its entries of that sum.
  for (const std::vector<Entry>* t : {&one_, &two_, &three_}) {
    auto it = std::lower_bound(t->begin(), t->end(), sum,
                               [](const Entry& e, std::uint64_t v) { return e.sum < v; });
    for (; it != t->end() && it->sum == sum && out.size() <= kWays; ++it) add(*it, nullptr);
    if (!out.empty()) return out;
  }
  // Two: every piece of the first before every piece of the second, so
  // that each set of 4 to 6 pieces is met once. Two fingers, a up and b down.
  const std::pair<const std::vector<Entry>*, const std::vector<Entry>*> parts[] = {
      {&two_, &two_}, {&two_, &three_}, {&three_, &three_}};
  for (const auto& [ta, tb] : parts) {
    std::size_t i = 0, j = tb->size();
    while (i < ta->size() && j > 0 && out.size() <= kWays) {
      const std::uint64_t s = (*ta)[i].sum + (*tb)[j - 1].sum;
      if (s < sum) {
        ++i;
      } else if (s > sum) {
        --j;
      } else {
        const std::uint64_t sa = (*ta)[i].sum, sb = (*tb)[j - 1].sum;
        std::size_t i2 = i, j2 = j;
        while (i2 < ta->size() && (*ta)[i2].sum == sa) ++i2;
        while (j2 > 0 && (*tb)[j2 - 1].sum == sb) --j2;
        // Runs of one sum (pieces of one length) are cut short: such a
        // group has many ways anyway.
        for (std::size_t x = i; x < i2 && out.size() <= kWays && x < i + kRun; ++x)
          for (std::size_t y = j2; y < j && out.size() <= kWays && y < j2 + kRun; ++y) {
            const Entry &a = (*ta)[x], &b = (*tb)[y];
            if (a.at[a.k - 1] < b.at[0]) add(a, &b);
          }
        i = i2;
        j = j2;
      }
    }
    if (!out.empty()) return out;
  }
  return out;
}

void Rigid::settle(std::vector<std::uint32_t> open, const std::bitset<kMaxPieces>& used,
                   std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& chosen) {
  if (leaves_.size() >= kMaxLeaves) return;
  const auto fits = [&](const std::vector<std::uint8_t>& set) {
    for (std::uint8_t i : set)
      if (used[i]) return false;
    return true;
  };
  // The open group with the fewest sets left; groups with none leave.
  std::size_t best = open.size(), best_count = kWays + 1;
  for (std::size_t o = 0; o < open.size();) {
    std::size_t count = 0;
    for (const auto& set : ways_[open[o]]) count += fits(set) ? 1u : 0u;
    if (count == 0) {
      open[o] = open.back();
      open.pop_back();
      continue;
    }
    if (count < best_count) {
      best_count = count;
      best = o;
    }
    ++o;
  }
  if (open.empty()) {
    leaves_.push_back({chosen, false});
    return;
  }
  const std::uint32_t g = open[best];
  open[best] = open.back();
  open.pop_back();
  // Fewer pieces first: a small set that makes a sum of many bits is
  // seldom there by chance.
  std::vector<const std::vector<std::uint8_t>*> sets;
  for (const auto& set : ways_[g])
    if (fits(set)) sets.push_back(&set);
  std::stable_sort(sets.begin(), sets.end(),
                   [](const auto* a, const auto* b) { return a->size() < b->size(); });
  for (const auto* set : sets) {
    std::bitset<kMaxPieces> now = used;
    for (std::uint8_t i : *set) now.set(i);
    chosen.push_back({g, std::vector<std::uint32_t>(set->begin(), set->end())});
    settle(open, now, chosen);
    chosen.pop_back();
  }
  // Sets of 5 or 6 are often there by chance, beside a larger one of the
  // group's own: last, the group is left to the other stages.
  if (sets.front()->size() >= 5) settle(open, used, chosen);
}

}  // namespace vesk::solve
