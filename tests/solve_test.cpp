// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "check/check.hpp"
#include "gen/families.hpp"
#include "solve/quick_proof.hpp"
#include "solve/repair.hpp"
#include "solve/rigid.hpp"
#include "solve/search.hpp"
#include "solve/solver.hpp"
#include "solve/triplets.hpp"
#include "solve_families.hpp"
#include "support.hpp"

namespace vesk::solve {
namespace {

using families::Made;
using families::Params;
using families::Rng;

std::string task_text(const Instance& in) {
  Made m;
  m.lengths = in.lengths;
  m.sums = in.sums;
  return families::text_of(m);
}

// The real checker's verdict on a split of `in`.
Verdict judged(const Instance& in, const Result& r) {
  const std::string task = task_text(in), answer = answer_text(r.groups);
  TaskData data = test::task_from(task);
  StringSource src(answer);
  Reader reader(src);
  return check_answer(data, reader);
}

// Whether a split exists, by trying every group for every piece.
bool exists(const std::vector<std::uint32_t>& lengths, std::vector<std::uint64_t>& left,
            std::size_t i) {
  if (i == lengths.size()) {
    for (std::uint64_t l : left)
      if (l != 0) return false;
    return true;
  }
  for (std::uint64_t& l : left) {
    if (l < lengths[i]) continue;
    l -= lengths[i];
    const bool ok = exists(lengths, left, i + 1);
    l += lengths[i];
    if (ok) return true;
  }
  return false;
}

TEST(Solve, AgreesWithExhaustiveSearchOnSmallInstances) {
  Rng rng(7);
  int found = 0, none = 0;
  for (int round = 0; round < 20000; ++round) {
    Instance in;
    const auto n = static_cast<std::uint32_t>(rng.in(1, 10));
    const auto m = static_cast<std::uint32_t>(rng.in(1, std::min<std::uint32_t>(n, 4)));
    // Short lengths, for many splits; and long ones now and then, where the
    // subset-sum tables give way to the tables of tail sums.
    const std::uint64_t top =
        round % 7 == 6 ? rng.in(1, 400000000) : rng.in(1, round % 3 == 0 ? 4 : 12);
    for (std::uint32_t i = 0; i < n; ++i)
      in.lengths.push_back(static_cast<std::uint32_t>(rng.in(round % 5 == 0 ? 0 : 1, top)));
    std::uint64_t total = 0;
    for (std::uint32_t l : in.lengths) total += l;
    if (round % 2 == 0) {
      // A planted split.
      std::vector<std::uint64_t> s(m, 0);
      for (std::uint32_t l : in.lengths) s[rng.in(0, m - 1)] += l;
      for (std::uint64_t v : s) in.sums.push_back(static_cast<std::uint32_t>(v));
    } else {
      // Any sums with the same total, 0 among them.
      std::uint64_t left = total;
      for (std::uint32_t j = 0; j + 1 < m; ++j) {
        const std::uint64_t v = rng.in(0, left);
        in.sums.push_back(static_cast<std::uint32_t>(v));
        left -= v;
      }
      in.sums.push_back(static_cast<std::uint32_t>(left));
    }
    std::vector<std::uint64_t> left(in.sums.begin(), in.sums.end());
    const bool expected = exists(in.lengths, left, 0);
    const Result r = solve(in, Limits{});
    SCOPED_TRACE(task_text(in));
    ASSERT_EQ(r.status, expected ? Status::Found : Status::NoSplit) << r.reason;
    // With no room for the memo and the subset-sum tables, the same.
    Limits tight;
    tight.memory_bytes = least_memory(in.lengths.size(), in.sums.size()) + 8192;
    ASSERT_EQ(solve(in, tight).status, r.status);
    if (expected) {
      ++found;
      EXPECT_EQ(judged(in, r), Verdict::Correct) << answer_text(r.groups);
    } else {
      ++none;
      EXPECT_FALSE(r.reason.empty());
    }
  }
  // Both outcomes are well represented.
  EXPECT_GT(found, 5000);
  EXPECT_GT(none, 1000);
}

Instance instance_of(const Made& x) { return Instance{x.lengths, x.sums}; }
// The generator's families at their defaults (max in 3 groups: in 9, a
// split of 99 pieces of about 2^32/99 each can take the solver seconds).
TEST(Solve, SolvesPlantedInstancesOfEveryFamily) {
  for (const gen::FamilyInfo& f : gen::kFamilies) {
    gen::Options options;
    if (f.family == gen::Family::Max) options.m = 3;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
      const gen::Generated g = gen::generate(f.family, options, seed);
      ASSERT_EQ(g.error, "");
      const Instance in{g.instance.lengths, g.instance.sums};
      SCOPED_TRACE(std::string(f.name) + " seed " + std::to_string(seed) + ":\n" + task_text(in));
      const Result r = solve(in, Limits{});
      if (f.family == gen::Family::Unsolvable) {
        EXPECT_EQ(r.status, Status::NoSplit);
        continue;
      }
      ASSERT_EQ(r.status, Status::Found) << r.reason;
      EXPECT_EQ(judged(in, r), Verdict::Correct);
    }
  }
  // Larger: 1000 pieces up to 10^4 in 20 groups, and long pieces in few groups.
  const struct { std::uint64_t n, m, max_length; } sizes[] = {{1000, 20, 10000}, {60, 3, 10000000}};
  for (const auto& z : sizes) {
    gen::Options options;
    options.n = z.n;
    options.m = z.m;
    options.max_length = z.max_length;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const gen::Generated g = gen::generate(gen::Family::Random, options, seed);
      const Instance in{g.instance.lengths, g.instance.sums};
      const Result r = solve(in, Limits{});
      ASSERT_EQ(r.status, Status::Found) << r.reason;
      EXPECT_EQ(judged(in, r), Verdict::Correct);
    }
  }
}

TEST(Solve, ProvesEveryUnsolvableConstruction) {
  // Each construction, and the proof it is expected to get.
  const struct {
    std::uint32_t kind;
    const char* reason;
  } cases[] = {
      {0, "every length is a multiple of 3, but the sum "},
      {1, "a piece of length "},
      {2, "the sum "},
      {3, "no set of pieces adds up to the sum "},
      {4, "the groups hold at most 27 pieces within their sums, but there are 28"},
  };
  for (const auto& c : cases) {
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
      Rng rng(seed);
      const Made x = families::unsolvable(rng, {40, 9, 1000}, c.kind);
      SCOPED_TRACE(x.construction + ":\n" + families::text_of(x));
      const Result r = solve(instance_of(x), Limits{});
      ASSERT_EQ(r.status, Status::NoSplit);
      EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << r.reason;
    }
  }
}

TEST(Solve, ResidueProofs) {
  // Every sum can be made on its own; the residues of the pieces cannot
  // serve all of them at once.
  const struct {
    Instance in;
    const char* reason;
  } cases[] = {
      // Every length but 1 is a multiple of 3, and three sums are not.
      {{{3, 6, 9, 1}, {10, 5, 4}},
       "3 sums are not multiples of 3, but only 1 length is not, and each such sum needs one"},
      // Three lengths of residue 1 modulo 5; the sums need 3 + 3 + 2 of them.
      {{{1, 6, 11, 5, 10, 20, 25}, {28, 23, 27}},
       "modulo 5, the sums' residues need at least 8 lengths that are not multiples of 5, but "
       "there are 3"},
      // Residue 4 modulo 5 takes four lengths of residue 1, and there are two.
      {{{1, 6, 5, 10, 15}, {23, 14}},
       "no lengths have residues that add up to 4 modulo 5, the residue of the sum 14"},
  };
  for (const auto& c : cases) {
    const Result r = solve(c.in, Limits{});
    EXPECT_EQ(r.status, Status::NoSplit);
    EXPECT_EQ(r.reason, c.reason);
  }
}

// 48 lengths of 26 bits in 7 equal parts: no split, and the search alone
// takes minutes. The table (35 MB) is past the quick proofs' share: it is
// built once the dives have taken about as long.
Instance korf_instance() {
  return Instance{{34827499, 64628757, 56019755, 44996303, 58480770, 55844444, 51490233, 47281479,
                   36159177, 66020980, 65438942, 40083101, 44902935, 60565450, 44154791, 67068041,
                   36259199, 34335702, 66086938, 35499974, 38803495, 59423474, 45082950, 37988792,
                   62026160, 45102483, 40115711, 34979167, 65381477, 59301626, 51881111, 64456946,
                   61471003, 60707850, 53929478, 61832124, 38218588, 55807476, 66079762, 58681969,
                   49560380, 59052565, 47904538, 33816470, 61158506, 39829037, 55139746, 38808094},
                  std::vector<std::uint32_t>(7, 350955064)};
}

// 1000 near-equal lengths, 200000 to 204000: 25 of them add up to at most
// 5100000 and 26 to at least 5200000, so no set makes the sum 5150000,
// though the counts of pieces that the groups need fit. The table (2.7 MB,
// 3 10^8 word steps) has far more pieces than bits of its largest sum.
Instance near_equal_instance() {
  families::Rng rng(7);
  Instance in;
  std::uint64_t total = 0;
  for (int i = 0; i < 1000; ++i) {
    in.lengths.push_back(static_cast<std::uint32_t>(rng.in(200000, 204000)));
    total += in.lengths.back();
  }
  const std::uint32_t gap = 5150000, rest = static_cast<std::uint32_t>(total - gap);
  in.sums.assign(9, rest / 9);
  in.sums[0] += rest % 9;
  in.sums.push_back(gap);
  return in;
}

TEST(Solve, SubsetSumProofs) {
  // Every sum can be made on its own; the group that takes the longest
  // piece cannot be completed.
  const Instance small{{3, 1, 7, 10, 5, 28, 19}, {30, 19, 24}};  // 28 fits 30 only, and 2 is no set
  const Instance korf = korf_instance();
  Limits bounded;  // so that a proof that is missed does not take minutes
  bounded.work = 20000000000;
  // About 2 10^7 units: the search's 10^7 before the table, and the table.
  const Instance near_equal = near_equal_instance();
  Limits near_equal_bound;
  near_equal_bound.work = 100000000;
  const struct {
    const Instance& in;
    Limits limits;
    Status status;
    const char* reason;
  } cases[] = {
      {small, Limits{}, Status::NoSplit,
       "no set of the other pieces adds up to any sum less the longest piece, 28"},
      {korf, bounded, Status::NoSplit,
       "no set of the other pieces adds up to any sum less the longest piece, 67068041"},
      {near_equal, near_equal_bound, Status::NoSplit,
       "no set of pieces adds up to the sum 5150000"},
  };
  for (const auto& c : cases) {
    const Result r = solve(c.in, c.limits);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.reason, c.reason);
  }
}

// The large table is left out only where runs of sets of the shortest
// pieces cover every value it would look up.
TEST(Solve, SubsetSumTableLeftOutWhereItCannotProve) {
  Instance even;  // no run of sets: every odd value is missed
  for (std::uint32_t v = 2; v <= 2000; v += 2) even.lengths.push_back(v);
  even.sums = {500500, 500500};
  const struct {
    const char* name;
    Instance in;
    bool may_prove;
  } cases[] = {
      {"10^4 random lengths up to 429496 in 1000 groups",
       instance_of(families::random_instance({10000, 1000, 429496}, 1)), false},
      {"1000 near-equal lengths, a sum between 25 and 26 of them", near_equal_instance(), true},
      {"1000 even lengths", even, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> pieces = c.in.lengths;
    std::sort(pieces.begin(), pieces.end(), std::greater<>());
    Meter meter(Clock::time_point::max(), 0);
    EXPECT_EQ(subset_sum_may_prove(pieces, c.in.sums, std::size_t{1} << 30, meter), c.may_prove);
  }
}

TEST(Solve, ProofsThatNeedTheSearch) {
  // Every sum can be made on its own, and the counts fit; only the search
  // shows that no split exists.
  const struct {
    Instance in;
    const char* why;
  } cases[] = {
      {{{5, 6, 18, 9, 7, 31}, {15, 6, 55}}, "6 needs the 6, and then nothing makes 15"},
      {{{14, 3, 13, 7, 21, 25}, {55, 14, 14}}, "two sums of 14, but one way to make 14"},
      {{{1, 8, 3, 2}, {2, 10, 2}}, "two sums of 2, but one piece of 2 and no two 1s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Result r = solve(c.in, Limits{});
    EXPECT_EQ(r.status, Status::NoSplit);
    EXPECT_EQ(r.reason, "the search tried every way to fill the groups");
  }
}

TEST(Solve, RepairYieldsToAProofBySearch) {
  // 64 lengths of 25 bits in 9 equal parts, as in perfect multiway
  // partitioning: no split, which only the search proves. The repair's
  // share halves while it gets no nearer, so that the proof comes within
  // 2 10^8 units of work (a fixed share of 30 times each dive took more
  // than 6 10^8).
  const Instance in{
      {25489932, 24019076, 18982524, 23464976, 22391670, 25790028, 31770768, 30386813,
       17797944, 26655966, 18481995, 22517465, 20807104, 17639170, 22949084, 29157614,
       18443914, 18685204, 30690136, 25732536, 23597755, 29574956, 24173670, 21255103,
       32415907, 26799306, 24452427, 32427341, 25087553, 19014247, 26931659, 30742198,
       21532871, 20933725, 32094225, 24075833, 30466815, 17363835, 30035273, 31876138,
       21040009, 32145753, 27959107, 21333145, 17812887, 21041955, 22248016, 18549826,
       27092400, 25697812, 18596009, 21960132, 23536394, 31174211, 27903033, 17392653,
       28939668, 28685765, 26408358, 22305579, 17992857, 17400843, 19854662, 17503923},
      std::vector<std::uint32_t>(9, 172364417)};
  Limits limits;
  limits.work = 200000000;
  const Result r = solve(in, limits);
  EXPECT_EQ(r.status, Status::NoSplit);
  EXPECT_EQ(r.reason, "the search tried every way to fill the groups");
}

TEST(Solve, SplitsWhereAPieceHasOneWayLeft) {
  // The search counts the ways to complete the group of a piece that can
  // take at most two more, and places the piece with the fewest first; a
  // count of none ends the branch. Past its subset-sum tables, the shortest
  // pieces finish a group by meeting in the middle, every set of the sum in
  // turn. Each piece here has one way.
  constexpr std::uint32_t u = 10000000;
  const struct {
    Instance in;
    const char* why;
  } cases[] = {
      {{{7, 4, 4, 10}, {15, 10}}, "7 needs both 4s"},
      {{{7, 8, 5, 10}, {15, 15}}, "7 needs the 8 alone"},
      {{{3, 4, 2, 2, 1}, {10, 2}}, "3 needs three more, 4, 2 and 1: no count of pairs holds"},
      {{{10 * u, 4 * u, 3 * u, 2 * u, u, 1, 1, 1, 1}, {15 * u + 4, 3 * u, 2 * u}},
       "10u needs 4u and u, not 3u and 2u of the same sum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Result r = solve(c.in, Limits{});
    ASSERT_EQ(r.status, Status::Found) << r.reason;
    EXPECT_EQ(judged(c.in, r), Verdict::Correct);
  }
}

// User and system time of this process so far, in seconds.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// 99 lengths of 28 bits in 9 groups of about 11: each group's subset sum
// is sparse, so the planted split is about the only one.
Instance hard_instance() {
  Rng rng(3);
  return instance_of(families::split_at_random(
      rng, families::random_lengths(rng, 99, std::uint64_t{1} << 27, (std::uint64_t{1} << 28) - 1),
      9));
}

TEST(Solve, WorkLimitEndsEveryStageAtTheSamePlace) {
  // Each stage counts its work: the search, the repair (on a hard
  // instance, after the first dive of 4096 moves) and the subset-sum table
  // (of 48 lengths of 26 bits in 7 equal parts, 35 MB, built once the
  // search has spent about as much as it costs). The same limit ends a run
  // at the same place on every machine, so that its outcome is the same.
  const struct {
    const char* stage;
    Instance in;
    std::uint64_t work;
  } cases[] = {
      {"before the search", hard_instance(), 1},
      {"the first dive", hard_instance(), 2000},
      {"the repair", hard_instance(), 3000000},
      {"the search, much later", hard_instance(), 100000000},
      {"the subset-sum table", korf_instance(), 10000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    Limits limits;
    limits.work = c.work;
    const double cpu = cpu_seconds();
    const Result r = solve(c.in, limits);
    EXPECT_EQ(r.status, Status::Unknown);
    EXPECT_EQ(r.reason, "the work limit ran out");
    // A unit is about 10 ns: 100 ns and 2 s is a wide margin, under the
    // sanitizers too.
    EXPECT_LT(cpu_seconds() - cpu, static_cast<double>(c.work) * 1e-7 + 2);
  }
}

TEST(Solve, EachStageStopsWhenTheMeterRunsOut) {
  // Each stage alone, with a meter of 10^5 units: it stops once the meter
  // runs out, having counted little past it, even where the stages after
  // it would notice the end (a dive that ignored its meter would still end
  // in the repair).
  constexpr std::uint64_t kUnits = 100000, kPast = 40000;
  Instance hard = hard_instance(), korf = korf_instance(),
           triplets = instance_of(families::triplets(501, 1));
  for (Instance* in : {&hard, &korf, &triplets})
    std::sort(in->lengths.begin(), in->lengths.end(), std::greater<>());
  const std::size_t budget = std::size_t{64} << 20;
  const struct {
    const char* stage;
    std::function<bool(Meter&)> run;  // true: it stopped for the meter
  } cases[] = {
      {"a dive without a bound",
       [&](Meter& meter) {
         Search search(hard.lengths, hard.sums, budget, meter);
         return search.dive(100000000, false) == Search::Outcome::OutOfTime;
       }},
      {"the repair",
       [&](Meter& meter) {
         Repair repair(hard.lengths, hard.sums, budget, meter);
         return !repair.run(~std::uint64_t{0});
       }},
      {"the subset-sum table",
       [&](Meter& meter) {
         return subset_sum_proof(korf.lengths, korf.sums, budget, ~std::size_t{0}, meter).empty();
       }},
      {"the search over triples",
       [&](Meter& meter) {
         Triplets search(triplets.lengths, triplets.sums, budget, meter);
         return search.ready() && search.run() == Triplets::Outcome::OutOfTime;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    Meter meter(Clock::time_point::max(), kUnits);
    EXPECT_TRUE(c.run(meter));
    EXPECT_GE(meter.used(), kUnits);
    EXPECT_LT(meter.used(), kUnits + kPast);
  }
}

TEST(Solve, TimeLimitHoldsInProcessorTime) {
  // A split or unknown, whichever the machine reaches within the limit;
  // the processor time stays within it and a wide margin.
  for (const double seconds : {0.05, 0.3}) {
    Limits limits;
    limits.seconds = seconds;
    const Instance in = hard_instance();
    const double cpu = cpu_seconds();
    const Result r = solve(in, limits);
    EXPECT_LT(cpu_seconds() - cpu, seconds * 1.5 + 0.1);
    if (r.status == Status::Found) {
      EXPECT_EQ(judged(in, r), Verdict::Correct);
    } else {
      EXPECT_EQ(r.status, Status::Unknown);
      EXPECT_EQ(r.reason, "the time limit ran out");
    }
  }
}

TEST(Rigid, SettlesTheGroupsThatFewSetsMake) {
  // Lengths of 28 bits: groups of 2 and 3 planted among 40 pieces, and one
  // of the other 35, which no set of 6 pieces or fewer reaches. The leaves
  // settle the two small groups, with their own pieces first.
  Rng rng(11);
  std::vector<std::uint32_t> pieces =
      families::random_lengths(rng, 40, std::uint64_t{1} << 27, (std::uint64_t{1} << 28) - 1);
  std::sort(pieces.begin(), pieces.end(), std::greater<>());
  const std::vector<std::uint32_t> two{3, 17}, three{0, 21, 39};
  std::uint64_t total = 0;
  for (std::uint32_t v : pieces) total += v;
  const auto sum_of = [&](const std::vector<std::uint32_t>& set) {
    std::uint64_t t = 0;
    for (std::uint32_t i : set) t += pieces[i];
    return static_cast<std::uint32_t>(t);
  };
  const std::vector<std::uint32_t> sums{
      sum_of(two), static_cast<std::uint32_t>(total - sum_of(two) - sum_of(three)), sum_of(three)};
  const std::size_t budget = std::size_t{64} << 20;
  const struct {
    const char* why;
    std::vector<std::uint32_t> pieces;
    std::size_t budget;
    bool leaves;
  } cases[] = {
      {"40 pieces", pieces, budget, true},
      {"more pieces than the tables take", std::vector<std::uint32_t>(Rigid::kMaxPieces + 1, 1),
       budget, false},
      {"too little memory for the tables", pieces, 100000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Meter meter(Clock::time_point::max(), 0);
    std::vector<std::uint32_t> s = sums;
    if (c.pieces.size() != pieces.size()) s = {static_cast<std::uint32_t>(c.pieces.size())};
    Rigid rigid(c.pieces, s, c.budget, meter);
    ASSERT_EQ(!rigid.leaves().empty(), c.leaves);
    if (!c.leaves) continue;
    const auto& first = rigid.leaves().front().groups;
    ASSERT_EQ(first.size(), 2u);
    for (const auto& [g, set] : first) EXPECT_EQ(set, g == 0 ? two : three) << g;
  }
}

TEST(Solve, DecidesRigidGroupsWithinAWorkLimit) {
  // vesk-gen max, 99 pieces in 9 groups: seeds whose groups of 2 to 6
  // pieces have few sets that make their sums, which the search and the
  // repair alone did not decide in minutes (3 and 148), and seeds where the
  // rest, once those are settled, has rigid groups of its own (31 and 194),
  // and a seed whose group of 7 pieces has a set of 5 that is there by
  // chance, the only set of 5 or fewer (7), so that it is left open too;
  // there the rest's own rigid groups share its units (the first of them
  // took nearly all, and it took 2.2*10^8).
  // A limit of work, the same on every machine: 10^8 units, about a second.
  const struct {
    std::uint64_t seed, work;
  } cases[] = {{3, 100000000}, {148, 100000000}, {31, 100000000}, {194, 100000000}, {7, 120000000}};
  for (const auto& [seed, work] : cases) {
    gen::Options options;
    options.n = 99;
    options.m = 9;
    const gen::Generated g = gen::generate(gen::Family::Max, options, seed);
    const Instance in{g.instance.lengths, g.instance.sums};
    Limits limits;
    limits.work = work;
    const Result r = solve(in, limits);
    ASSERT_EQ(r.status, Status::Found) << "seed " << seed << ": " << r.reason;
    EXPECT_EQ(judged(in, r), Verdict::Correct);
  }
}

TEST(Triplets, AppliesWhereEveryGroupTakesThree) {
  // Three pieces a group, and the two longest short of every sum.
  const struct {
    std::vector<std::uint32_t> pieces, sums;  // longest first
    bool applies;
  } cases[] = {
      {{5, 4, 4, 3, 3, 3}, {11, 11}, true},     {{6, 5, 4, 4, 4, 3}, {12, 14}, true},
      {{6, 5, 4, 3, 3, 1}, {11, 11}, false},  // 6 + 5 makes a sum alone
      {{5, 4, 4, 3, 3, 3, 1}, {11, 12}, false}, {{4, 3, 3, 2}, {12}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Triplets::applies(c.pieces, c.sums), c.applies) << c.pieces.size();
}

TEST(Triplets, SplitsWhereATripleServesTwice) {
  // A triple whose subtree failed is barred from its siblings' subtrees;
  // one taken is not, since groups of one sum may take the same lengths.
  const struct {
    Instance in;
    const char* why;
  } cases[] = {
      {{{400, 300, 300, 400, 300, 300}, {1000, 1000}}, "two groups of 400, 300 and 300"},
      {{{300, 300, 300, 300, 300, 300}, {900, 900}}, "three pieces of one length, twice"},
      {{{5, 4, 4, 4, 4, 3}, {12, 12}}, "4, 4 and 4 beside 5, 4 and 3"},
      {{{7, 5, 5, 6, 5, 4, 5, 5, 5}, {17, 15, 15}}, "sums apart: 7, 5, 5 and 6, 5, 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Limits limits;
    limits.work = 1000000;
    const Result r = solve(c.in, limits);
    ASSERT_EQ(r.status, Status::Found) << r.reason;
    EXPECT_EQ(judged(c.in, r), Verdict::Correct);
  }
}

TEST(Triplets, AgreesWithExhaustiveSearch) {
  // Groups of three, each sum of 100 to 1000 from pieces of more than a
  // quarter of it: planted splits, some with two pieces a unit off, and
  // sums drawn apart from the pieces; more than 20 proofs come from the
  // triples. A triple barred where it is not proven to fail would turn a
  // split into "no split".
  int proofs = 0;
  for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
    Rng rng(seed);
    const auto m = static_cast<std::uint32_t>(rng.in(2, 4));
    const auto s = static_cast<std::uint32_t>(rng.in(100, 1000));
    Instance in;
    for (std::uint32_t g = 0; g < m; ++g) {
      const bool apart = seed % 3 == 0;
      in.sums.push_back(apart ? s + static_cast<std::uint32_t>(rng.in(0, 2)) : s);
      const auto a = static_cast<std::uint32_t>(rng.in(s / 4 + 1, s / 2 - 1));
      const auto b =
          static_cast<std::uint32_t>(rng.in(s / 4 + 1, std::min(s / 2 - 1, s - a - s / 4 - 1)));
      in.lengths.insert(in.lengths.end(), {a, b, in.sums.back() - a - b});
    }
    if (seed % 3 == 1) {
      ++in.lengths[0];
      --in.lengths[4];
    }
    std::vector<std::uint32_t> sorted = in.lengths;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    if (!Triplets::applies(sorted, in.sums)) continue;
    std::vector<std::uint64_t> left(in.sums.begin(), in.sums.end());
    const bool split = exists(in.lengths, left, 0);
    const Result r = solve(in, Limits{});
    ASSERT_EQ(r.status, split ? Status::Found : Status::NoSplit) << "seed " << seed;
    if (split) {
      EXPECT_EQ(judged(in, r), Verdict::Correct) << "seed " << seed;
    } else if (r.reason == "no way to make every group of three pieces is left") {
      ++proofs;
    }
  }
  EXPECT_GT(proofs, 20) << proofs;
}

TEST(Solve, DecidesTripletsWithinAWorkLimit) {
  // Falkenauer's triplets: every group takes three pieces, and few ways to
  // make them all are left. The search and the repair alone took 2 10^8
  // units on N = 120 seed 11 and did not decide the N = 501 seeds in 2
  // 10^9; the triples, and mending the deepest state of a dive, take
  // fewer than 3 10^6.
  const struct {
    std::uint32_t n;
    std::uint64_t seed;
  } cases[] = {{120, 11}, {501, 1}, {501, 3}};
  for (const auto& c : cases) {
    const Instance in = instance_of(families::triplets(c.n, c.seed));
    Limits limits;
    limits.work = 10000000;
    const Result r = solve(in, limits);
    ASSERT_EQ(r.status, Status::Found) << c.n << " seed " << c.seed << ": " << r.reason;
    EXPECT_EQ(judged(in, r), Verdict::Correct);
  }
}

TEST(Solve, MemoryLimitTooSmallForTheInstanceIsUnknown) {
  Instance in{std::vector<std::uint32_t>(100000, 1), {100000}};
  Limits limits;
  limits.memory_bytes = 1 << 20;
  const Result r = solve(in, limits);
  EXPECT_EQ(r.status, Status::Unknown);
  EXPECT_EQ(r.reason, "the memory limit is too small for the instance");
}

}  // namespace
}  // namespace vesk::solve
