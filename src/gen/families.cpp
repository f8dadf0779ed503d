// SPDX-License-Identifier: MIT
#include "gen/families.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gen/random.hpp"
#include "support/task_limits.hpp"

namespace vesk::gen {
namespace families_detail {

using Pieces = std::vector<std::uint32_t>;

std::string text(std::uint64_t v) { return std::to_string(v); }

// `k` numbers that add up to `total`, each in [lo, hi]; needs k*lo <= total
// <= k*hi. The excess above lo is cut at k-1 uniform points; numbers beyond
// hi give their surplus to numbers with room, taken in random order.
std::vector<std::uint64_t> composition(Rng& rng, std::uint64_t total, std::uint64_t k,
                                       std::uint64_t lo, std::uint64_t hi) {
  std::vector<std::uint64_t> parts;
  if (k == 0) return parts;
  const std::uint64_t free = total - k * lo;
  std::vector<std::uint64_t> cuts(k - 1);
  for (auto& c : cuts) c = rng.between(0, free);
  std::sort(cuts.begin(), cuts.end());
  std::uint64_t previous = 0, surplus = 0;
  const std::uint64_t room = hi - lo;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::uint64_t at = i < cuts.size() ? cuts[i] : free;
    std::uint64_t part = at - previous;
    previous = at;
    if (part > room) {
      surplus += part - room;
      part = room;
    }
    parts.push_back(lo + part);
  }
  if (surplus > 0) {
    std::vector<std::size_t> order(parts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    rng.shuffle(order);
    for (const std::size_t i : order) {
      const std::uint64_t give = std::min(surplus, hi - parts[i]);
      parts[i] += give;
      surplus -= give;
    }
  }
  return parts;
}

// The pieces in random order, group j taking the next sizes[j] of them;
// the lengths are written in a fresh order, so that they do not show the
// groups.
Instance assemble(Rng& rng, Pieces grouped, const std::vector<std::uint64_t>& sizes) {
  Instance inst;
  inst.group_sizes.reserve(sizes.size());
  inst.sums.reserve(sizes.size());
  std::size_t at = 0;
  for (const std::uint64_t size : sizes) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += grouped[at + i];
    at += static_cast<std::size_t>(size);
    inst.group_sizes.push_back(static_cast<std::uint32_t>(size));
    inst.sums.push_back(static_cast<std::uint32_t>(sum));
  }
  inst.lengths = grouped;
  rng.shuffle(inst.lengths);
  inst.grouped_lengths = std::move(grouped);
  return inst;
}

// The pieces split at random into groups of the given sizes.
Instance plant(Rng& rng, Pieces pieces, const std::vector<std::uint64_t>& sizes) {
  rng.shuffle(pieces);
  return assemble(rng, std::move(pieces), sizes);
}

std::vector<std::uint64_t> random_sizes(Rng& rng, std::uint64_t n, std::uint64_t m) {
  return composition(rng, n, m, 1, n);
}

Pieces uniform_pieces(Rng& rng, std::uint64_t n, std::uint64_t lo, std::uint64_t hi) {
  Pieces p(static_cast<std::size_t>(n));
  for (auto& l : p) l = static_cast<std::uint32_t>(rng.between(lo, hi));
  return p;
}

struct Request {
  const char* name;
  std::uint64_t n, m, max_length, distinct;
};

// What makes an instance of one family, once the options are known.
class Maker {
 public:
  Maker(const Request& r, std::uint64_t seed) : r_(r), rng_(seed) {}

  Generated run(Family f) {
    if (r_.m > r_.n)
      return fail("--m " + text(r_.m) + " is more than --n " + text(r_.n) +
                  ": every group needs a piece");
    switch (f) {
      case Family::Random:
      case Family::OneGroup:
      case Family::Singletons:
        return random();
      case Family::Equal:
        return equal();
      case Family::Duplicates:
        return duplicates();
      case Family::Max:
        return max();
      case Family::GreedyKiller:
        return greedy_killer();
      case Family::Hard:
        return hard();
      case Family::Unsolvable:
        return unsolvable();
    }
    return fail("unknown family");
  }

 private:
  Generated fail(const std::string& why) const { return {{}, std::string(r_.name) + ": " + why}; }
  Generated done(Instance inst) const { return {std::move(inst), ""}; }

  // Lengths drawn one by one up to the largest length keep the total in
  // range only when N times that length does.
  std::string total_fits(std::uint64_t largest) const {
    if (r_.n * largest <= kMaxTotal) return "";
    return text(r_.n) + " lengths of up to " + text(largest) +
           " can add up to more than 4294967295; use --max-length " + text(kMaxTotal / r_.n) +
           " or less";
  }

  Generated random() {
    if (auto e = total_fits(r_.max_length); !e.empty()) return fail(e);
    Pieces p = uniform_pieces(rng_, r_.n, 1, r_.max_length);
    return done(plant(rng_, std::move(p), random_sizes(rng_, r_.n, r_.m)));
  }

  Generated equal() {
    // Groups of floor(N/M) or ceil(N/M) pieces: a common sum S needs
    // ceil(N/M) <= S <= floor(N/M) * L (just floor(N/M) when M divides N).
    const std::uint64_t n = r_.n, m = r_.m, len = r_.max_length;
    const auto sizes = balanced_sizes();
    const std::uint64_t lo = (n + m - 1) / m;
    const std::uint64_t hi = std::min(n / m * len, kMaxTotal / m);
    if (lo > hi)
      return fail(text(n) + " pieces of at most " + text(len) + " cannot make " + text(m) +
                  " equal sums");
    const std::uint64_t sum = rng_.between(lo, hi);
    Pieces grouped;
    grouped.reserve(static_cast<std::size_t>(n));
    for (const std::uint64_t k : sizes)
      for (const std::uint64_t l : composition(rng_, sum, k, 1, len))
        grouped.push_back(static_cast<std::uint32_t>(l));
    return done(assemble(rng_, std::move(grouped), sizes));
  }

  // M group sizes adding up to N that differ by at most one, in random order.
  std::vector<std::uint64_t> balanced_sizes() {
    std::vector<std::uint64_t> sizes(static_cast<std::size_t>(r_.m), r_.n / r_.m);
    for (std::size_t j = 0; j < r_.n % r_.m; ++j) ++sizes[j];
    rng_.shuffle(sizes);
    return sizes;
  }

  Generated duplicates() {
    const std::uint64_t d = r_.distinct;
    if (d > r_.n) return fail("--distinct " + text(d) + " is more than --n " + text(r_.n));
    if (d > r_.max_length)
      return fail("--distinct " + text(d) + " is more than the " + text(r_.max_length) +
                  " lengths up to --max-length");
    if (auto e = total_fits(r_.max_length); !e.empty()) return fail(e);
    // Floyd's sampling: d distinct values in [1, L] in d draws.
    std::unordered_set<std::uint64_t> taken;
    Pieces values;
    for (std::uint64_t j = r_.max_length - d + 1; j <= r_.max_length; ++j) {
      const std::uint64_t t = rng_.between(1, j);
      const std::uint64_t v = taken.insert(t).second ? t : j;
      if (v == j) taken.insert(j);
      values.push_back(static_cast<std::uint32_t>(v));
    }
    Pieces p = values;
    p.reserve(static_cast<std::size_t>(r_.n));
    while (p.size() < r_.n) p.push_back(values[static_cast<std::size_t>(rng_.below(d))]);
    return done(plant(rng_, std::move(p), random_sizes(rng_, r_.n, r_.m)));
  }

  Generated max() {
    const std::uint64_t n = r_.n, len = r_.max_length;
    if (n * len < kMaxTotal)
      return fail(text(n) + " lengths of at most " + text(len) +
                  " cannot add up to 4294967295; use --max-length " +
                  text((kMaxTotal + n - 1) / n) + " or more");
    // A given largest length is reached by one piece, as far as the total
    // leaves room for the others.
    Pieces p;
    p.reserve(static_cast<std::size_t>(n));
    std::uint64_t rest = kMaxTotal;
    if (r_.max_length < kMaxTotal) {
      const std::uint64_t top = std::min(len, kMaxTotal - (n - 1));
      p.push_back(static_cast<std::uint32_t>(top));
      rest -= top;
    }
    for (const std::uint64_t l : composition(rng_, rest, n - p.size(), 1, len))
      p.push_back(static_cast<std::uint32_t>(l));
    return done(plant(rng_, std::move(p), random_sizes(rng_, n, r_.m)));
  }

  Generated greedy_killer() {
    // Group 1 has pieces of at least 2 adding up to S <= L + 1; another
    // group holds a piece of S - 1, and no piece is S. Greedy takes that
    // piece first for group 1 and is then left 1 short, with no piece of 1.
    const std::uint64_t n = r_.n, m = r_.m, len = r_.max_length;
    if (m < 2) return fail("needs --m 2 or more: the trap lies in another group");
    if (n < m + 1) return fail("needs --n of at least --m + 1: group 1 needs two pieces");
    if (len < 3) return fail("needs --max-length 3 or more");
    if (auto e = total_fits(len); !e.empty()) return fail(e);
    // Two or three pieces in group 1, so that they look like the others.
    std::vector<std::uint64_t> sizes{
        rng_.between(2, std::min({std::uint64_t{3}, (len + 1) / 2, n - (m - 1)}))};
    for (const std::uint64_t k : random_sizes(rng_, n - sizes[0], m - 1)) sizes.push_back(k);
    const std::uint64_t sum = rng_.between(2 * sizes[0], len + 1);
    Pieces grouped;
    grouped.reserve(static_cast<std::size_t>(n));
    for (const std::uint64_t l : composition(rng_, sum, sizes[0], 2, len))
      grouped.push_back(static_cast<std::uint32_t>(l));
    const std::size_t trap = grouped.size() + static_cast<std::size_t>(rng_.below(n - sizes[0]));
    while (grouped.size() < n) {
      std::uint64_t l = sum - 1;
      if (grouped.size() != trap) {
        do l = rng_.between(2, len);
        while (l == sum);
      }
      grouped.push_back(static_cast<std::uint32_t>(l));
    }
    Instance inst = assemble(rng_, std::move(grouped), sizes);
    if (largest_first_greedy_splits(inst.lengths, inst.sums))
      return fail("internal error: the greedy split succeeds");
    return done(std::move(inst));
  }

  Generated hard() {
    const std::uint64_t n = r_.n, m = r_.m;
    const std::uint64_t bits = std::max<std::uint64_t>(1, (n + m / 2) / m);
    if (bits > 32 || n * ((std::uint64_t{1} << bits) - 1) > kMaxTotal)
      return fail(text(n) + " lengths of " + text(bits) +
                  " bits (N/M) can add up to more than 4294967295; lower --n or raise --m");
    Pieces p =
        uniform_pieces(rng_, n, std::uint64_t{1} << (bits - 1), (std::uint64_t{1} << bits) - 1);
    return done(plant(rng_, std::move(p), balanced_sizes()));
  }

  Generated unsolvable() {
    // Every length but at most one is a multiple of d, and at least two
    // sums are not. A group's sum is, mod d, the residue of the one piece
    // that is not a multiple, or 0; so at most one group can reach a sum
    // that is not a multiple of d.
    const std::uint64_t n = r_.n, m = r_.m, len = r_.max_length;
    if (m < 2) return fail("needs --m 2 or more: a single group always has a split");
    if (len < 2) return fail("needs --max-length 2 or more");
    if (auto e = total_fits(len); !e.empty()) return fail(e);
    const bool residue = len >= 3 && rng_.below(2) == 1;
    const std::uint64_t d = rng_.between(residue ? 3 : 2, std::min<std::uint64_t>(len, 12));
    Pieces p = uniform_pieces(rng_, n, 1, len / d);
    for (auto& l : p) l = static_cast<std::uint32_t>(l * d);
    const std::uint64_t r = residue ? rng_.between(1, d - 1) : 0;
    if (residue) p[0] = static_cast<std::uint32_t>(r);
    std::uint64_t total = 0;
    for (const std::uint32_t l : p) total += l;
    auto sums = composition(rng_, total, m, 1, total);
    // The sums' residues add up to r: either all are 0 (gcd) or at least
    // one is not. Make two of them not 0.
    std::vector<std::size_t> off;
    for (std::size_t j = 0; j < sums.size(); ++j)
      if (sums[j] % d != 0) off.push_back(j);
    if (off.size() < 2) {
      const std::size_t i = off.empty() ? 0 : off[0];
      const std::size_t j = i == 0 ? 1 : 0;
      if (!residue) {  // both multiples of d, at least d each
        sums[i] -= 1;
        sums[j] += 1;
      } else {  // sums[i] = r mod d, sums[j] = 0 mod d and at least d
        // Moving a or d - a leaves residues r - a and a, neither 0.
        const std::uint64_t a = r == 1 ? 2 : 1;
        if (sums[i] > a) {
          sums[i] -= a;
          sums[j] += a;
        } else {
          sums[j] -= d - a;
          sums[i] += d - a;
        }
      }
    }
    Instance inst;
    inst.lengths = std::move(p);
    rng_.shuffle(inst.lengths);
    for (const std::uint64_t s : sums) inst.sums.push_back(static_cast<std::uint32_t>(s));
    rng_.shuffle(inst.sums);
    return done(std::move(inst));
  }

  Request r_;
  Rng rng_;
};

}  // namespace families_detail

std::optional<Family> family_named(std::string_view name) {
  for (const FamilyInfo& f : kFamilies)
    if (name == f.name) return f.family;
  return std::nullopt;
}

const char* family_name(Family family) {
  for (const FamilyInfo& f : kFamilies)
    if (f.family == family) return f.name;
  return "?";
}

Generated generate(Family family, const Options& o, std::uint64_t seed) {
  using families_detail::Request;
  const char* name = "";
  for (const FamilyInfo& f : kFamilies)
    if (f.family == family) name = f.name;
  // Defaults within the task's limits (kTaskMaxN, kTaskMaxM).
  Request r{name, o.n.value_or(50), o.m.value_or(5), o.max_length.value_or(1000),
            o.distinct.value_or(3)};
  const auto fail = [&](const std::string& why) { return Generated{{}, r.name + (": " + why)}; };
  if (o.distinct && family != Family::Duplicates)
    return fail("--distinct applies to duplicates only");
  const auto out_of = [](const std::optional<std::uint64_t>& v, std::uint64_t hi) {
    return v && (*v < 1 || *v > hi);
  };
  if (out_of(o.n, kMaxPieces)) return fail("--n must be from 1 to " + std::to_string(kMaxPieces));
  if (out_of(o.m, kMaxPieces)) return fail("--m must be from 1 to " + std::to_string(kMaxPieces));
  if (out_of(o.max_length, kMaxTotal)) return fail("--max-length must be from 1 to 4294967295");
  if (out_of(o.distinct, kMaxPieces))
    return fail("--distinct must be from 1 to " + std::to_string(kMaxPieces));
  switch (family) {
    case Family::Duplicates:
      r.n = o.n.value_or(60);
      r.m = o.m.value_or(6);
      break;
    case Family::Singletons:
      if (o.n && o.m && *o.n != *o.m) return fail("--n and --m must be equal");
      r.n = r.m = o.n.value_or(o.m.value_or(kTaskMaxM));
      break;
    case Family::OneGroup:
      if (o.m && *o.m != 1) return fail("M is 1; leave out --m");
      r.m = 1;
      break;
    case Family::Max:
      r.n = o.n.value_or(kTaskMaxN);
      r.m = o.m.value_or(kTaskMaxM);
      r.max_length = o.max_length.value_or(kMaxTotal);
      break;
    case Family::GreedyKiller:
      r.n = o.n.value_or(30);
      r.m = o.m.value_or(4);
      r.max_length = o.max_length.value_or(100);
      break;
    case Family::Hard:
      if (o.max_length) return fail("the lengths have about N/M bits; leave out --max-length");
      r.n = o.n.value_or(60);
      r.m = o.m.value_or(3);
      break;
    default:
      break;
  }
  return families_detail::Maker(r, seed).run(family);
}

}  // namespace vesk::gen
