// SPDX-License-Identifier: MIT
#include "solve/quick_proof.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace vesk::solve {
namespace {

// The moduli the residue proofs try, from 2 up.
constexpr std::uint32_t kResidueModuli = 64;
constexpr std::uint8_t kUnreachable = 0x7F;

// The distinct values of sorted `v`, each with its count.
std::vector<std::pair<std::uint32_t, std::size_t>> counted(const std::vector<std::uint32_t>& v) {
  std::vector<std::pair<std::uint32_t, std::size_t>> out;
  for (std::uint32_t x : v) {
    if (out.empty() || out.back().first != x) out.emplace_back(x, 0);
    ++out.back().second;
  }
  return out;
}

// For each residue t mod d (d <= kResidueModuli), the fewest pieces whose
// residues add up to t, taking at most the count of each residue there
// is; kUnreachable where none do. `have[r]` counts the pieces of residue r.
// Fewer than d pieces always do (d residues or more hold a part that adds
// up to 0, which can be left out), so a byte holds every count. This runs
// for every modulus on every instance: its steps take no division and read
// a copy of the counts, so that the compiler can vectorize them.
using Residues = std::array<std::uint8_t, 2 * kResidueModuli>;
Residues fewest_for_residue(const std::vector<std::size_t>& have, std::uint32_t d) {
  // ways[u] and ways[u + d] are both the count for u, so that ways[u + d -
  // r] is the one for u - r modulo d.
  Residues ways, was;
  ways.fill(kUnreachable);
  ways[0] = ways[d] = 0;
  for (std::uint32_t r = 1; r < d; ++r) {
    // More than d - 1 of one residue never shortens a way.
    const std::size_t copies = std::min<std::size_t>(have[r], d - 1);
    for (std::size_t k = 0; k < copies; ++k) {
      // One more piece of residue r; kUnreachable + 1 loses every min.
      was = ways;
      const std::uint8_t* from = was.data() + (d - r);
      std::uint8_t changed = 0;
      for (std::size_t u = 0; u < d; ++u) {
        const auto v = std::min(was[u], static_cast<std::uint8_t>(from[u] + 1));
        changed |= static_cast<std::uint8_t>(v ^ was[u]);
        ways[u] = v;
      }
      // A copy that changes nothing leaves the next ones nothing either.
      if (changed == 0) break;
      std::copy(ways.begin(), ways.begin() + d, ways.begin() + d);
    }
  }
  return ways;
}

}  // namespace

std::string quick_proof(const std::vector<std::uint32_t>& pieces,
                        const std::vector<std::uint32_t>& sums, std::size_t budget, Meter& meter) {
  const std::size_t n = pieces.size();
  const std::uint32_t longest = pieces.front(), shortest = pieces.back();
  const std::uint32_t largest = *std::max_element(sums.begin(), sums.end());
  const std::uint32_t smallest = *std::min_element(sums.begin(), sums.end());
  if (longest > largest)
    return "a piece of length " + decimal(longest) + " is longer than the largest sum, " +
           decimal(largest);
  if (sums.size() > n)
    return decimal(sums.size()) + " groups with a sum above 0 need as many pieces, but only " +
           decimal(n) + " pieces are longer than 0";
  if (smallest < shortest)
    return "the sum " + decimal(smallest) + " is less than the shortest piece, " +
           decimal(shortest);
  // Each group holds at least as many pieces as the longest ones it takes
  // to reach its sum, and at most as many as the shortest ones that fit.
  std::vector<std::uint64_t> small(n + 1, 0);  // small[i]: the i shortest
  for (std::size_t i = 0; i < n; ++i) small[i + 1] = small[i] + pieces[n - 1 - i];
  const std::uint64_t all = small.back();
  const auto fit = [&](std::uint64_t bound) {  // the largest i with small[i] <= bound
    return static_cast<std::size_t>(std::upper_bound(small.begin(), small.end(), bound) -
                                    small.begin()) -
           1;
  };
  // The meter is looked at between the proofs: a proof not tried is none.
  if (meter.spend(sums.size() * 4)) return {};
  std::uint64_t fewest = 0, most = 0;
  for (std::uint32_t s : sums) {
    fewest += n - fit(all - s);
    most += fit(s);
  }
  if (fewest > n)
    return "the groups need at least " + decimal(fewest) +
           " pieces to reach their sums, but there are " + decimal(n);
  if (most < n)
    return "the groups hold at most " + decimal(most) +
           " pieces within their sums, but there are " + decimal(n);
  std::uint32_t g = 0;
  for (std::uint32_t v : pieces) g = std::gcd(g, v);
  if (g > 1)
    for (std::uint32_t s : sums)
      if (s % g != 0)
        return "every length is a multiple of " + decimal(g) + ", but the sum " + decimal(s) +
               " is not";
  // Residues mod d: a group whose sum has residue t needs pieces whose
  // residues add up to t, at least fewest[t] pieces that are not multiples
  // of d. Together the groups cannot need more of them than there are.
  std::vector<std::uint32_t> sorted_sums = sums;
  if (meter.spend(sums.size() * 2)) return {};
  std::sort(sorted_sums.begin(), sorted_sums.end());
  const auto piece_values = counted(pieces), sum_values = counted(sorted_sums);
  for (std::uint32_t d = 2; d <= kResidueModuli; ++d) {
    if (meter.spend(piece_values.size() + sum_values.size())) return {};
    std::vector<std::size_t> have(d, 0);
    std::size_t pieces_off = 0;
    for (const auto& [v, count] : piece_values) {
      have[v % d] += count;
      pieces_off += v % d != 0 ? count : 0;
    }
    std::size_t sums_off = 0;
    for (const auto& [v, count] : sum_values) sums_off += v % d != 0 ? count : 0;
    if (sums_off > pieces_off)
      return decimal(sums_off) + " sums are not multiples of " + decimal(d) + ", but only " +
             decimal(pieces_off) + (pieces_off == 1 ? " length is not" : " lengths are not") +
             ", and each such sum needs one";
    // A residue takes at most d - 1 pieces, when it can be made at all
    // (a longer way holds a part that adds up to 0), so with that many
    // pieces the proof below would most likely fail: it is skipped.
    if (pieces_off >= (d - 1) * sums_off) continue;
    const Residues need = fewest_for_residue(have, d);
    std::size_t needed = 0;
    for (const auto& [v, count] : sum_values) {
      if (need[v % d] == kUnreachable)
        return "no lengths have residues that add up to " + decimal(v % d) + " modulo " +
               decimal(d) + ", the residue of the sum " + decimal(v);
      needed += need[v % d] * count;
    }
    if (needed > pieces_off)
      return "modulo " + decimal(d) + ", the sums' residues need at least " + decimal(needed) +
             " lengths that are not multiples of " + decimal(d) + ", but there are " +
             decimal(pieces_off);
  }
  return subset_sum_proof(pieces, sums, budget, kQuickTableWork, meter);
}

namespace {

// The table of subset_sum_proof: every piece but one longest, up to `top`.
struct SubsetTable {
  std::uint64_t rest = 0, top = 0;    // the others' total; the largest sum looked up
  std::size_t words = 0, passes = 0;  // passes over the table, for all the others
};

// A set of the others adds up to v exactly when the rest of them add up to
// rest - v: the table goes up to the smaller of the two.
std::uint64_t folded(std::uint64_t v, std::uint64_t rest) { return std::min(v, rest - v); }

SubsetTable subset_table(const std::vector<std::uint32_t>& pieces,
                         const std::vector<std::uint32_t>& sums) {
  SubsetTable t;
  const std::uint32_t longest = pieces.front();
  for (std::uint32_t v : pieces) t.rest += v;
  t.rest -= longest;
  for (std::uint32_t s : sums) {
    if (s <= t.rest) t.top = std::max(t.top, folded(s, t.rest));
    if (s >= longest) t.top = std::max(t.top, folded(s - longest, t.rest));
  }
  t.words = static_cast<std::size_t>(t.top / 64 + 1);
  auto others = counted(pieces);
  --others.front().second;
  for (const auto& [v, count] : others)  // add_pieces takes parts of 1, 2, 4, ...
    for (std::size_t left = count, part = 1; left > 0; part *= 2) {
      left -= std::min(left, part);
      ++t.passes;
    }
  return t;
}

}  // namespace

TableCost subset_sum_cost(const std::vector<std::uint32_t>& pieces,
                          const std::vector<std::uint32_t>& sums) {
  const SubsetTable t = subset_table(pieces, sums);
  return {t.words * std::max<std::size_t>(t.passes, 1), t.words * 8};
}

bool subset_sum_may_prove(const std::vector<std::uint32_t>& pieces,
                          const std::vector<std::uint32_t>& sums, std::size_t work, Meter& meter) {
  const SubsetTable t = subset_table(pieces, sums);
  auto others = counted(pieces);  // longest first
  --others.front().second;
  // The sets of the shortest lengths, up to a window of the table, until
  // whole words of it are all sets, [low, high], at least as many as the
  // next length: each longer length v then extends that run by v, as long
  // as v is at most its width.
  const std::size_t words = std::min<std::size_t>(std::size_t{1} << 14, t.words);
  std::vector<std::uint64_t> bits(words, 0);
  bits[0] = 1;
  std::uint64_t low = 0, high = 0;
  std::size_t k = others.size(), spent = 0;
  for (bool run = false; !run;) {
    while (k > 0 && others[k - 1].second == 0) --k;
    if (k == 0) return true;  // the window is the table, or as good as built
    const auto [v, count] = others[--k];
    for (std::size_t part = 1; part <= count; part *= 2) spent += words;
    if (spent > work || !add_pieces(bits.data(), words, v, count, &meter)) return true;
    std::size_t next = k;
    while (next > 0 && others[next - 1].second == 0) --next;
    if (next == 0) return true;
    meter.spend(words / kWordsPerUnit);
    for (std::size_t i = 0, start = 0; i < words && !run; ++i) {
      if (bits[i] != ~std::uint64_t{0}) {
        start = i + 1;
      } else if ((i + 1 - start) * 64 >= others[next - 1].first) {
        low = start * 64;
        high = (i + 1) * 64 - 1;
        run = true;
      }
    }
  }
  for (; k > 0; --k) {
    const auto [v, count] = others[k - 1];
    if (count > 0 && v > high - low + 1) return true;
    high += std::uint64_t{v} * count;
  }
  // Sets of the others, known without the table: the run, the window, and
  // their complements within the others' total.
  const auto made = [&](std::uint64_t x) {
    if (x > t.rest) return false;
    const std::uint64_t v = folded(x, t.rest);
    return (v >= low && v <= high) || (v >= t.rest - high && v <= t.rest - low) ||
           (v < words * 64 && test_bit(bits.data(), v));
  };
  const std::uint32_t longest = pieces.front();
  bool completes = false;
  for (std::uint32_t s : sums) {
    const bool with_longest = s >= longest && made(s - longest);
    if (!made(s) && !with_longest) return true;
    completes = completes || with_longest;
  }
  return !completes;
}

std::string subset_sum_proof(const std::vector<std::uint32_t>& pieces,
                             const std::vector<std::uint32_t>& sums, std::size_t budget,
                             std::size_t work, Meter& meter) {
  const SubsetTable t = subset_table(pieces, sums);
  const TableCost cost = subset_sum_cost(pieces, sums);
  if (cost.bytes > budget || cost.work > work) return {};
  std::vector<std::uint64_t> bits(t.words, 0);
  bits[0] = 1;
  auto others = counted(pieces);
  --others.front().second;  // one longest piece is left out
  for (const auto& [v, count] : others)
    if (!add_pieces(bits.data(), t.words, v, count, &meter)) return {};
  const auto reach = [&](std::uint64_t v) {
    return v <= t.rest && test_bit(bits.data(), folded(v, t.rest));
  };
  const std::uint32_t longest = pieces.front();
  bool completes = false;  // some sum less the longest piece is a set of the others
  for (std::uint32_t s : sums) {
    const bool with_longest = s >= longest && reach(s - longest);
    if (!reach(s) && !with_longest) return "no set of pieces adds up to the sum " + decimal(s);
    completes = completes || with_longest;
  }
  if (!completes)
    return "no set of the other pieces adds up to any sum less the longest piece, " +
           decimal(longest);
  return {};
}

}  // namespace vesk::solve
