// SPDX-License-Identifier: MIT
#include "solve/solver.hpp"

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>

#include "solve/quick_proof.hpp"
#include "solve/repair.hpp"
#include "solve/rigid.hpp"
#include "solve/search.hpp"
#include "solve/tables.hpp"
#ifndef VESK_NO_TRIPLETS
#include "solve/triplets.hpp"
#endif
#include "support/decimal.hpp"

namespace vesk::solve {
namespace {

// What the solver holds beyond its tables, a piece and a group: its copies
// of the instance, the search's and the repair's arrays, the result and the
// result's text (answer_text).
constexpr std::size_t kBytesPerPiece = 128;
constexpr std::size_t kBytesPerGroup = 320;
constexpr std::size_t kFixedBytes = Repair::kFixedBytes + (std::size_t{64} << 10);
// The first dive's bound in moves, as a power of 2; it doubles for each of
// kBoundedDives dives, and the dives after those have none.
constexpr unsigned kFirstDiveBits = 12, kBoundedDives = 40;
// How many times the units of work a dive took the repair works after it.
constexpr std::uint64_t kRepairShare = 30, kFirstRepairShare = 2;
// How many times those units each way to settle the rigid groups gets.
constexpr std::uint64_t kLeafShare = 128;
// A time limit beyond this many seconds (about 31 years) is none.
constexpr double kNoTimeLimit = 1e9;

Clock::time_point deadline_of(const Limits& limits) {
  if (limits.seconds <= 0 || !(limits.seconds < kNoTimeLimit)) return Clock::time_point::max();
  return limits.start +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.seconds));
}

Result unknown(std::string reason) {
  Result r;
  r.reason = std::move(reason);
  return r;
}

Result no_split(std::string reason) {
  Result r;
  r.status = Status::NoSplit;
  r.reason = std::move(reason);
  return r;
}

}  // namespace

std::size_t least_memory(std::size_t n, std::size_t m) {
  return kFixedBytes + n * kBytesPerPiece + m * kBytesPerGroup;
}

namespace {

// What the stages end in, over the positive pieces and sums.
struct Split {
  Status status = Status::Unknown;
  std::vector<std::vector<std::uint32_t>> groups;  // Found: by sum, in the order given
  std::string reason;                              // NoSplit: why
};

Split found(std::vector<std::vector<std::uint32_t>> groups) {
  return {Status::Found, std::move(groups), {}};
}

Split split_positive(const std::vector<std::uint32_t>& pieces,
                     const std::vector<std::uint32_t>& sums, std::size_t budget, Meter& meter,
                     bool rigid_first, bool in_leaf);

// A leaf of the rigid groups: the rest of the pieces in the other groups,
// with `units` of work at most.
Split complete_leaf(const std::vector<std::uint32_t>& pieces,
                    const std::vector<std::uint32_t>& sums, std::size_t budget, Meter& meter,
                    const Rigid::Leaf& leaf, std::uint64_t units) {
  std::vector<bool> taken(pieces.size(), false), settled(sums.size(), false);
  for (const auto& [g, set] : leaf.groups) {
    settled[g] = true;
    for (std::uint32_t i : set) taken[i] = true;
  }
  std::vector<std::uint32_t> rest, rest_sums;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!taken[i]) rest.push_back(pieces[i]);
  for (std::size_t g = 0; g < sums.size(); ++g)
    if (!settled[g]) rest_sums.push_back(sums[g]);
  std::vector<std::vector<std::uint32_t>> groups(sums.size());
  for (const auto& [g, set] : leaf.groups)
    for (std::uint32_t i : set) groups[g].push_back(pieces[i]);
  if (rest_sums.empty()) return rest.empty() ? found(std::move(groups)) : Split{};
  Meter part(meter.deadline(), std::min(units, meter.left()));
  Split r = split_positive(rest, rest_sums, budget, part, true, true);
  meter.spend(part.used());
  if (r.status != Status::Found) return r;
  for (std::size_t g = 0, j = 0; g < sums.size(); ++g)
    if (!settled[g]) groups[g] = std::move(r.groups[j++]);
  return found(std::move(groups));
}

// The stages in turn over `pieces` (longest first) and `sums`, all above 0
// with the same total; `in_leaf` where they are the rest of a way to settle
// rigid groups, within that way's units.
Split split_positive(const std::vector<std::uint32_t>& pieces,
                     const std::vector<std::uint32_t>& sums, std::size_t budget, Meter& meter,
                     bool rigid_first, bool in_leaf) {
  Split out_of_work;
  if (meter.spent()) return out_of_work;
  std::string proof = quick_proof(pieces, sums, budget, meter);
  if (!proof.empty()) return {Status::NoSplit, {}, std::move(proof)};
  if (meter.spent()) return out_of_work;
  // The subset-sum proof that was too large for the quick ones runs once
  // the dives have taken as long as it should, with the search's and the
  // repair's memory given back for its table: wherever the table fits in
  // the budget, however many pieces there are (1000 pieces with a gap
  // among their sums have one as well as 30), unless the shortest pieces
  // show that it cannot prove anything.
  const TableCost deep = subset_sum_cost(pieces, sums);
  bool deep_due = deep.bytes <= budget && deep.work > kQuickTableWork;
  const std::uint64_t deep_units = deep.work / kWordsPerUnit;
  // A quarter of the budget for the repair, the rest for the search; with
  // rigid groups, a quarter of it for their leaves. They are looked for
  // once the first dive and its repair have failed: most instances never
  // pay.
  std::optional<Rigid> rigid;
  std::size_t search_budget = budget - budget / 4 - (rigid_first ? budget / 4 : 0);
#ifndef VESK_NO_TRIPLETS
  // Three pieces a group: the search over triples, before each round for
  // as many units as the round before took, with an eighth of the budget,
  // taken from the search's.
  std::optional<Triplets> triplets;
  if (Triplets::applies(pieces, sums)) {
    triplets.emplace(pieces, sums, budget / 8, meter);
    if (meter.spent()) return out_of_work;
    if (triplets->ready())
      search_budget -= budget / 8;
    else
      triplets.reset();
  }
  std::uint64_t round_start = meter.used();
#endif
  std::optional<Search> search;
  std::optional<Repair> repair;
  const std::uint64_t search_start = meter.used();
  std::uint64_t share = kRepairShare;
  std::size_t fewest_off = sums.size() + 1;
  // Dives with a bound that doubles, the first one taking the most of
  // each length, later ones a random count; the bound grows without end,
  // so the search stays complete. After each dive that reached its bound,
  // the repair works `share` times the units the dive took, then each way
  // to settle the rigid groups gets kLeafShare times as many. Stages
  // are timed in units of work, not on the clock, so that a run is the
  // same on every machine until the deadline.
  for (unsigned round = 0;; ++round) {
#ifndef VESK_NO_TRIPLETS
    if (triplets) {
      const std::uint64_t now = meter.used();
      switch (triplets->run(now + std::max(now - round_start, Triplets::kLeastSlice))) {
        case Triplets::Outcome::Found:
          return found(triplets->groups());
        case Triplets::Outcome::NoSplit:
          return {Status::NoSplit, {}, "no way to make every group of three pieces is left"};
        case Triplets::Outcome::Paused:
          break;
        default:
          return out_of_work;
      }
      round_start = meter.used();
    }
#endif
    if (deep_due && meter.used() - search_start >= deep_units) {
      deep_due = false;
      if (deep_units < meter.left() && meter.time_left_exceeds_used() &&
          subset_sum_may_prove(pieces, sums, deep.work / 4, meter)) {
        search.reset();
        repair.reset();
#ifndef VESK_NO_TRIPLETS
        triplets.reset();
#endif
        proof = subset_sum_proof(pieces, sums, budget, deep.work, meter);
        if (!proof.empty()) return {Status::NoSplit, {}, std::move(proof)};
        if (meter.spent()) return out_of_work;
      }
    }
    if (!search) search.emplace(pieces, sums, search_budget, meter);
    const std::uint64_t moves =
        round >= kBoundedDives ? 0 : std::uint64_t{1} << (kFirstDiveBits + round);
    const std::uint64_t start = meter.used();
    const Search::Outcome outcome = search->dive(moves, round > 0);
    if (outcome == Search::Outcome::NoSplit)
      return {Status::NoSplit, {}, "the search tried every way to fill the groups"};
    if (outcome == Search::Outcome::OutOfTime) return out_of_work;
    if (outcome == Search::Outcome::Found) {
      // Groups of one sum are interchangeable: hand them out in order.
      auto filled = search->groups();
      std::sort(filled.begin(), filled.end(),
                [](const auto& a, const auto& b) { return a.first > b.first; });
      std::vector<std::size_t> order(sums.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return sums[a] > sums[b]; });
      std::vector<std::vector<std::uint32_t>> groups(sums.size());
      for (std::size_t i = 0; i < filled.size(); ++i)
        groups[order[i]] = std::move(filled[i].second);
      return found(std::move(groups));
    }
    const std::uint64_t dive = meter.used() - start;
    if (!repair) repair.emplace(pieces, sums, budget / 4, meter);
    const std::uint64_t now = meter.used();
    // The first repair is short: the rigid groups come right after it.
    std::uint64_t until = now + (round == 0 && rigid_first ? kFirstRepairShare : share) * dive;
    if (deep_due) until = std::min(until, std::max(now, search_start + deep_units));
    if (repair->run(until)) {
      std::vector<std::vector<std::uint32_t>> groups(sums.size());
      for (std::size_t j = 0; j < sums.size(); ++j) groups[j] = repair->lengths(j);
      return found(std::move(groups));
    }
    // The share halves while the repair gets no nearer (fewer groups off
    // their sums at best), down to 1, so that a proof by the search is
    // hardly slowed; it is whole again once the repair gets nearer.
    if (repair->fewest_off() < fewest_off) {
      fewest_off = repair->fewest_off();
      share = kRepairShare;
    } else {
      share = std::max<std::uint64_t>(1, share / 2);
    }
    if (meter.spent()) return out_of_work;
    if (rigid_first && round == 0) {
      rigid.emplace(pieces, sums, budget / 4, meter);
      if (meter.spent()) return out_of_work;
    }
    if (rigid) {
      std::size_t open = 0;
      for (const Rigid::Leaf& leaf : rigid->leaves()) open += !leaf.done;
      for (Rigid::Leaf& leaf : rigid->leaves()) {
        if (leaf.done) continue;
        // Within a leaf's own units, its leaves share what is left alike,
        // so that the first one does not take it all.
        std::uint64_t units = kLeafShare * dive;
        if (in_leaf) units = std::min(units, meter.left() / open);
        --open;
        Split r = complete_leaf(pieces, sums, budget / 4, meter, leaf, units);
        if (r.status == Status::Found) return r;
        leaf.done = r.status == Status::NoSplit;
        if (meter.spent()) return out_of_work;
      }
    }
    search->restart();
  }
}

}  // namespace

Result solve(const Instance& instance, const Limits& limits) {
  const Clock::time_point deadline = deadline_of(limits);
  const auto& lengths = instance.lengths;
  const auto& sums = instance.sums;
  std::uint64_t total_lengths = 0, total_sums = 0;
  for (std::uint32_t v : lengths) total_lengths += v;
  for (std::uint32_t v : sums) total_sums += v;
  if (total_lengths != total_sums)
    return no_split("the lengths add up to " + decimal(total_lengths) +
                    ", but the sums add up to " + decimal(total_sums));
  if (sums.empty()) {  // and so no length above 0
    if (!lengths.empty()) return no_split("there are pieces, but no groups");
    Result r;
    r.status = Status::Found;
    return r;
  }
  const std::size_t fixed = least_memory(lengths.size(), sums.size());
  if (fixed > limits.memory_bytes) return unknown("the memory limit is too small for the instance");
  const std::size_t budget = limits.memory_bytes - fixed;
  Meter meter(deadline, limits.work, limits.start);
  const auto ran_out = [&] {
    return unknown(meter.units_ran_out() ? "the work limit ran out" : "the time limit ran out");
  };

  std::vector<std::uint32_t> pieces, positive;
  for (std::uint32_t v : lengths)
    if (v > 0) pieces.push_back(v);
  for (std::uint32_t s : sums)
    if (s > 0) positive.push_back(s);
  const std::size_t zeros = lengths.size() - pieces.size();
  // Pieces of length 0 go to the first group with a sum above 0, or the first.
  std::size_t zero_group = 0;
  while (zero_group < sums.size() && sums[zero_group] == 0) ++zero_group;
  if (zero_group == sums.size()) zero_group = 0;

  Result res;
  res.groups.assign(sums.size(), {});
  if (!pieces.empty()) {
    if (meter.spent()) return ran_out();
    radix_sort(pieces, [](std::uint32_t v) { return ~v; });  // longest first
    if (meter.spend(pieces.size() / 4)) return ran_out();
    Split r = split_positive(pieces, positive, budget, meter, true, false);
    if (r.status == Status::NoSplit) return no_split(std::move(r.reason));
    if (r.status == Status::Unknown) return ran_out();
    for (std::size_t i = 0, j = 0; i < sums.size(); ++i)
      if (sums[i] > 0) res.groups[i] = std::move(r.groups[j++]);
  }
  res.groups[zero_group].insert(res.groups[zero_group].end(), zeros, 0u);
  res.status = Status::Found;
  return res;
}

std::string answer_text(const std::vector<std::vector<std::uint32_t>>& groups) {
  std::string text;
  std::size_t pieces = 0;
  for (const auto& g : groups) pieces += g.size();
  text.reserve((pieces + groups.size()) * 11);
  for (const auto& g : groups) {
    append_decimal(text, g.size());
    for (std::uint32_t v : g) {
      text += ' ';
      append_decimal(text, v);
    }
    text += '\n';
  }
  return text;
}

}  // namespace vesk::solve
