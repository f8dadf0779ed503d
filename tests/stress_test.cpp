// SPDX-License-Identifier: MIT
// The shrinker: every step keeps a planted split and makes the case
// smaller, and shrinking ends at a case that no step keeps failing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "gen/families.hpp"
#include "judge/trial.hpp"
#include "stress/shrink.hpp"
#include "support/byte_source.hpp"
#include "validate/validate.hpp"

using namespace vesk;
using vesk::stress::Case;

namespace {

// Checks the shrinker on generated instances and on one small case written by hand. An instance
// becomes a Case through case_of, steps_of lists the steps open to it, apply gives the case after
// one step, and instance_of turns that back into an instance for expect_split to check. The last
// two tests run the whole shrink loop, once to its natural end and once into its limit on tries.
std::uint64_t total(const Case& c) {
  std::uint64_t t = 0;
  for (const stress::Piece& p : c.pieces) t += p.length;
  return t;
}

// The planted split adds up to the sums, group by group, and holds the
// lengths as written.
void expect_split(const gen::Instance& inst) {
  // A failed ASSERT returns from this helper only, and the calling test goes on. The sizes are
  // compared first because the loop indexes group_sizes by positions in sums.
  ASSERT_EQ(inst.group_sizes.size(), inst.sums.size());
  // k is not reset between groups, as grouped_lengths holds them back to back: with sizes 2 and 1,
  // group 1 starts at entry 2.
  std::size_t k = 0;
  for (std::size_t g = 0; g < inst.sums.size(); ++g) {
    ASSERT_GE(inst.group_sizes[g], 1u) << "group " << g << " is empty";
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < inst.group_sizes[g]; ++i) sum += inst.grouped_lengths[k++];
    EXPECT_EQ(sum, inst.sums[g]) << "group " << g;
  }
  // The two lists hold the same lengths in different orders, so sorted copies are compared;
  // duplicates must match in number too.
  std::vector<std::uint32_t> a = inst.lengths, b = inst.grouped_lengths;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  for (const std::uint32_t l : inst.lengths) EXPECT_GE(l, 1u);
}

// The case's task input is one that the strict validator takes.
void expect_valid(const Case& c) {
  const std::string bytes = gen::format_instance(stress::instance_of(c), gen::LineEnd::Lf);
  StringSource src(bytes);
  const validate::Result r = validate::validate_input(src, {});
  EXPECT_TRUE(r.valid()) << r.message() << "\n" << bytes;
}

TEST(Shrink, CaseOfKeepsTheInstance) {
  for (const gen::FamilyInfo& f : gen::kFamilies) {
    if (f.family == gen::Family::Unsolvable) continue;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const gen::Generated g = gen::generate(f.family, {}, seed);
      ASSERT_EQ(g.error, "") << f.name;
      const gen::Instance back = stress::instance_of(stress::case_of(g.instance));
      EXPECT_EQ(back.lengths, g.instance.lengths) << f.name;
      EXPECT_EQ(back.sums, g.instance.sums) << f.name;
      expect_split(back);
    }
  }
}

TEST(Shrink, EveryStepKeepsASplitAndMakesTheCaseSmaller) {
  const gen::Generated g = gen::generate(gen::Family::Random, {12, 4, 50, {}}, 7);
  ASSERT_EQ(g.error, "");
  const Case c = stress::case_of(g.instance);
  const std::vector<stress::Step> steps = stress::steps_of(c);
  std::size_t kinds[8] = {};
  for (const stress::Step& s : steps) {
    ++kinds[s.kind];
    const Case d = stress::apply(c, s);
    expect_split(stress::instance_of(d));
    expect_valid(d);
    const bool fewer = d.pieces.size() < c.pieces.size() || d.groups < c.groups;
    EXPECT_TRUE(fewer || total(d) < total(c)) << "step " << s.kind;
    EXPECT_LE(total(d), total(c));
  }
  // 4 groups: a halving of them, 4 drops and 6 merges; a halving of the
  // pieces; joins within groups; one halving of the lengths.
  EXPECT_EQ(kinds[stress::Step::HalveGroups], 1u);
  EXPECT_EQ(kinds[stress::Step::HalvePieces], 1u);
  EXPECT_EQ(kinds[stress::Step::DropGroup], 4u);
  EXPECT_EQ(kinds[stress::Step::MergeGroups], 6u);
  EXPECT_GT(kinds[stress::Step::DropPiece], 0u);
  EXPECT_GT(kinds[stress::Step::JoinPieces], 0u);
  EXPECT_EQ(kinds[stress::Step::HalveAll], 1u);
  EXPECT_GT(kinds[stress::Step::SetLength], 0u);
}

// Every step of every small case, lengths of 1 among them, leaves an
// instance that the strict validator takes, with its planted split; and
// so does every step of what those steps leave.
TEST(Shrink, EveryStepLeavesAValidInstance) {
  const Case cases[] = {
      {{{1, 0}}, 1},
      {{{1, 0}, {1, 0}}, 1},
      {{{1, 0}, {1, 1}}, 2},
      {{{1, 0}, {2, 0}, {1, 1}, {1, 2}, {3, 2}}, 3},
      {{{4294967294u, 0}, {1, 1}}, 2},
  };
  for (const Case& c : cases) {
    expect_valid(c);
    for (const stress::Step& s : stress::steps_of(c)) {
      const Case d = stress::apply(c, s);
      expect_split(stress::instance_of(d));
      expect_valid(d);
      for (const stress::Step& t : stress::steps_of(d)) expect_valid(stress::apply(d, t));
    }
  }
}

// The halvings keep the first half of the groups, and of each group's
// pieces, in the order written.
TEST(Shrink, HalvingsKeepTheFirstHalf) {
  const Case c{{{5, 0}, {3, 1}, {4, 2}, {1, 1}, {2, 3}, {6, 0}, {7, 1}}, 4};
  const gen::Instance groups =
      stress::instance_of(stress::apply(c, {stress::Step::HalveGroups, 0, 0, 0}));
  EXPECT_EQ(groups.lengths, (std::vector<std::uint32_t>{5, 3, 1, 6, 7}));
  EXPECT_EQ(groups.sums, (std::vector<std::uint32_t>{11, 11}));
  const gen::Instance pieces =
      stress::instance_of(stress::apply(c, {stress::Step::HalvePieces, 0, 0, 0}));
  EXPECT_EQ(pieces.lengths, (std::vector<std::uint32_t>{5, 3, 4, 1, 2}));
  EXPECT_EQ(pieces.sums, (std::vector<std::uint32_t>{5, 4, 4, 2}));
}

TEST(Shrink, MergeAndDropRenumberTheGroups) {
  // Pieces are {length, group}: group 1 holds 3 and 1, so the sums start as 5, 4, 4. Merging 0 and
  // 2 gives 5 + 4 = 9 and leaves 4.
  const Case c{{{5, 0}, {3, 1}, {4, 2}, {1, 1}}, 3};
  const gen::Instance merged =
      stress::instance_of(stress::apply(c, {stress::Step::MergeGroups, 0, 2, 0}));
  EXPECT_EQ(merged.sums, (std::vector<std::uint32_t>{9, 4}));
  const gen::Instance dropped =
      stress::instance_of(stress::apply(c, {stress::Step::DropGroup, 1, 0, 0}));
  // With group 1 gone, old group 2 must move down to number 1, or its sum would land in the wrong
  // place.
  EXPECT_EQ(dropped.lengths, (std::vector<std::uint32_t>{5, 4}));
  EXPECT_EQ(dropped.sums, (std::vector<std::uint32_t>{5, 4}));
  const gen::Instance joined =
      stress::instance_of(stress::apply(c, {stress::Step::JoinPieces, 1, 3, 0}));
  // The joined piece, 3 + 1 = 4, stands where the first of the two stood, and the sums do not
  // change.
  EXPECT_EQ(joined.lengths, (std::vector<std::uint32_t>{5, 4, 4}));
  EXPECT_EQ(joined.sums, (std::vector<std::uint32_t>{5, 4, 4}));
}

// A fault that needs two groups, one of them with a piece of 10 or more,
// shrinks to exactly that: two groups of one piece, lengths 10 and 1.
TEST(Shrink, EndsWhereNoStepStillFails) {
  const gen::Generated g = gen::generate(gen::Family::Random, {40, 6, 1000, {}}, 3);
  ASSERT_EQ(g.error, "");
  const auto fails = [](const Case& c) {
    bool long_piece = false;
    for (const stress::Piece& p : c.pieces) long_piece = long_piece || p.length >= 10;
    return c.groups >= 2 && long_piece;
  };
  const Case start = stress::case_of(g.instance);
  ASSERT_TRUE(fails(start));
  const stress::Shrunk s = stress::shrink(start, fails, 100000);
  // Without this, a result that merely ran into the 100000 tries could be taken for a true end.
  EXPECT_FALSE(s.cut);
  const gen::Instance small = stress::instance_of(s.smallest);
  std::vector<std::uint32_t> lengths = small.lengths;
  // Either group may end up with the long piece, so the order is left open.
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(lengths, (std::vector<std::uint32_t>{1, 10}));
  EXPECT_EQ(small.sums.size(), 2u);
  // No step of the result still fails.
  for (const stress::Step& step : stress::steps_of(s.smallest))
    EXPECT_FALSE(fails(stress::apply(s.smallest, step))) << step.kind;
}

TEST(Shrink, StopsAtItsLimit) {
  const gen::Generated g = gen::generate(gen::Family::Random, {40, 6, 1000, {}}, 3);
  // A predicate that accepts every case leaves only the limit, or a lack of further steps, to end
  // the run.
  const stress::Shrunk s = stress::shrink(
      stress::case_of(g.instance), [](const Case&) { return true; }, 5);
  EXPECT_TRUE(s.cut);
  EXPECT_EQ(s.tries, 5u);
}

// The end of a solution's standard error: at most 300 bytes, after a line
// end where one is there, else never from the middle of a UTF-8
// character; the last line ends go.
TEST(StderrTail, CutsSafely) {
  std::string e_acute;  // U+00E9, two bytes
  e_acute += static_cast<char>(0xC3);
  e_acute += static_cast<char>(0xA9);
  std::string many, fewer;
  for (int i = 0; i < 200; ++i) many += e_acute;
  for (int i = 0; i < 149; ++i) fewer += e_acute;
  const struct {
    std::string bytes, tail;
  } cases[] = {
      {"", ""},
      {"a\nb\n", "a\nb"},
      {"oops\r\n", "oops"},
      {std::string(350, 'x') + "\nlast line\n", "last line"},
      {"first\n" + std::string(310, 'x') + "\nsecond\nthird\n", "second\nthird"},
      {"a\n" + std::string(400, 'y'), std::string(300, 'y')},
      {std::string(400, 'z') + "\n", std::string(299, 'z')},
      {many + "a", fewer + "a"},
  };
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vesk-tail-" + std::to_string(::getpid())))
          .string();
  for (const auto& c : cases) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(run::stderr_tail(path), c.tail) << c.bytes.size() << " bytes";
  }
  std::remove(path.c_str());
  EXPECT_EQ(run::stderr_tail(path), "");
}

}  // namespace
