// SPDX-License-Identifier: MIT
// The picture of an answer: what it reads from the answer agrees with the
// check, and what it draws shows the fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "check/check.hpp"
#include "report/answer.hpp"
#include "report/page.hpp"
#include "report/svg.hpp"
#include "support.hpp"

namespace vesk::report {
namespace {

using State = DrawnGroup::State;

TaskData task_of(const std::string& text) {
  StringSource s(text);
  Reader r(s, kDefaultBufferSize, true);
  return read_task_input(r);
}

AnswerPicture picture(const std::string& task_text, const std::string& answer) {
  return picture_texts(task_text, answer);
}

std::size_t occurrences(const std::string& s, const std::string& what) {
  std::size_t k = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++k;
  return k;
}

struct PictureCase {
  const char* name;
  std::string task, answer;
  Verdict verdict;
  std::uint32_t fault_group;
  State fault_state;  // the state of the group at fault, when there is one
  // What the picture must say: the note of the group at fault or the row
  // apart, as drawn.
  std::string says;
  std::vector<std::uint32_t> unused;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

std::vector<PictureCase> picture_cases() {
  using V = Verdict;
  const std::string t = "3 2\n5 3 2\n8 2\n";
  return {
      {"correct", t, "2 5 3\n1 2\n", V::Correct, 0, State::Met, "= 8", {}},
      {"short", t, "2 5 2\n1 3\n", V::WrongSum, 1, State::Short, "7, not 8: 1 short", {3}},
      {"over", t, "3 5 3 2\n0\n", V::WrongSum, 1, State::Over, "10, not 8: 2 over", {}},
      {"length_without_piece",
       t,
       "2 5 4\n1 2\n",
       V::LengthNotFound,
       1,
       State::Stopped,
       "Length 4: no piece has this length.",
       {3, 2}},
      {"used_twice_across_groups",
       "3 2\n5 3 5\n8 8\n",
       "2 5 3\n2 5 5\n",
       V::LengthNotFound,
       2,
       State::Stopped,
       "its pieces are all taken already, by groups 1 and 2.",
       {}},
      {"count_due",
       t,
       "2 5 3\n",
       V::MissingNumber,
       2,
       State::Stopped,
       "its count is due: the answer ends",
       {2}},
      {"length_due_at_word",
       t,
       "2 5 x\n1 2\n",
       V::MissingNumber,
       1,
       State::Stopped,
       "length 2 of 2 is due: &quot;x&quot; stands there",
       {3, 2}},
      {"extra_word",
       t,
       "2 5 3\n1 2\n7\n",
       V::ExtraWord,
       0,
       State::Met,
       "After the last group, where the answer should end: &quot;7&quot;.",
       {}},
      {"extra_group",
       t,
       "2 5 3\n1 2\n0\n",
       V::ExtraWord,
       0,
       State::Met,
       "should end: &quot;0&quot;",
       {}},
      {"pieces_left_out",
       "4 2\n5 3 2 7\n8 2\n",
       "2 5 3\n1 2\n",
       V::WrongLengthCount,
       0,
       State::Met,
       "In no group (the counts add up to 3, but there are 4 pieces): 1 piece, 7 in all.",
       {7}},
      {"zeros_counted",
       t,
       "3 5 3 0\n1 2\n",
       V::WrongLengthCount,
       0,
       State::Met,
       "lengths 0 are counted in group 1.",
       {}},
      {"no_groups_needed", "0 0\n", "", V::Correct, 0, State::Met, "M = 0 groups", {}},
  };
}

class Pictures : public testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, ShowTheFault) {
  const PictureCase& c = GetParam();
  const AnswerPicture p = picture(c.task, c.answer);
  EXPECT_EQ(p.verdict, c.verdict);
  EXPECT_EQ(p.seen, c.verdict);
  EXPECT_EQ(p.fault_group, c.fault_group);
  if (c.fault_group != 0) {
    ASSERT_GE(p.groups.size(), c.fault_group);
    EXPECT_EQ(static_cast<int>(p.groups[c.fault_group - 1].state), static_cast<int>(c.fault_state));
  }
  EXPECT_EQ(p.unused, c.unused);
  const std::string svg = draw_answer(p, "t");
  EXPECT_NE(svg.find(c.says), std::string::npos) << svg;
  // A failing verdict marks one thing as the fault, a group or a row apart;
  // Correct marks nothing.
  const std::size_t marked =
      occurrences(svg, "class=\"group fault\"") + occurrences(svg, "class=\"apart fault\"");
  EXPECT_EQ(marked, c.verdict == Verdict::Correct ? 0u : 1u) << svg;
  EXPECT_EQ(occurrences(svg, "class=\"group fault\""), c.fault_group != 0 ? 1u : 0u);
  EXPECT_NE(svg.find("data-verdict=\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Report, Pictures, testing::ValuesIn(picture_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// No answer at all: nothing is read, every group is unreached, and the
// reason stands apart as the fault.
TEST(Report, MissingOutputShowsTheReason) {
  const TaskData task = task_of("3 2\n5 3 2\n8 2\n");
  StringSource none("");
  Reader r(none);
  const AnswerPicture p =
      picture_answer(task, r, Verdict::MissingOutput, "the answer cannot be read: Is a directory");
  ASSERT_EQ(p.groups.size(), 2u);
  EXPECT_EQ(p.groups[0].state, State::NotReached);
  EXPECT_EQ(p.unused, (std::vector<std::uint32_t>{5, 3, 2}));
  const std::string svg = draw_answer(p);
  EXPECT_NE(svg.find("No answer: the answer cannot be read: Is a directory."), std::string::npos);
  EXPECT_EQ(occurrences(svg, "class=\"apart fault\""), 1u);
}

// The reading comes to the check's verdict on answers of every shape:
// repeated lengths, zeros, negative and wrapped numbers, words, counts too
// large and too small.
TEST(Report, ReadsAsTheCheckDoes) {
  std::mt19937 rng(20240101);
  auto pick = [&](std::uint32_t below) {
    return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(rng);
  };
  const char* odd[] = {"x", "-", "-0", "4294967301", "-4294967291", "0", "00"};
  for (int round = 0; round < 3000; ++round) {
    const std::uint32_t n = pick(6), m = pick(4);
    std::string task = std::to_string(n) + " " + std::to_string(m) + "\n";
    std::vector<std::uint32_t> lengths;
    for (std::uint32_t i = 0; i < n; ++i) {
      lengths.push_back(pick(4));
      task += std::to_string(lengths.back()) + " ";
    }
    for (std::uint32_t i = 0; i < m; ++i) task += std::to_string(pick(9)) + " ";
    std::string answer;
    const std::uint32_t words = pick(12);
    for (std::uint32_t i = 0; i < words; ++i) {
      if (pick(8) == 0)
        answer += odd[pick(7)];
      else
        answer += std::to_string(pick(5));
      answer += pick(5) == 0 ? "\r\n" : " ";
    }
    const AnswerPicture p = picture(task, answer);
    ASSERT_EQ(p.seen, p.verdict) << task << "|" << answer;
    // Each piece is in one group or among the unused, never both.
    std::size_t placed = p.unused.size();
    for (const DrawnGroup& g : p.groups) placed += g.lengths.size();
    std::size_t zero_pieces = 0;
    for (const std::uint32_t x : lengths) zero_pieces += x == 0;
    std::size_t zeros_in_groups = 0;
    for (const DrawnGroup& g : p.groups) zeros_in_groups += g.zeros;
    ASSERT_EQ(placed + std::min(zero_pieces, zeros_in_groups), lengths.size())
        << task << "|" << answer;
  }
}

// 10^4 pieces in 10^3 groups: every group is drawn, and the pieces too thin
// to draw one by one are runs with their count, not hairlines.
TEST(Report, ThinPiecesBecomeRuns) {
  std::string task = "10000 1000\n";
  std::string answer;
  // Group 1 holds 9001 pieces of length 1; each other group one piece of
  // length 9001, so that a piece of group 1 is a tenth of a pixel wide.
  for (int i = 0; i < 9001; ++i) task += "1 ";
  for (int i = 0; i < 999; ++i) task += "9001 ";
  task += "\n";
  for (int i = 0; i < 1000; ++i) task += i == 700 ? "9000 " : "9001 ";
  answer = "9001";
  for (int i = 0; i < 9001; ++i) answer += " 1";
  answer += "\n";
  for (int i = 1; i < 1000; ++i) answer += "1 9001\n";
  const AnswerPicture p = picture(task, answer);
  ASSERT_EQ(p.verdict, Verdict::WrongSum);
  EXPECT_EQ(p.fault_group, 701u);
  EXPECT_EQ(p.groups.size(), 1000u);
  const std::string svg = draw_answer(p);
  EXPECT_NE(svg.find("<title>9001 pieces, 9001 in all</title>"), std::string::npos);
  EXPECT_NE(svg.find("9001, not 9000: 1 over"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "class=\"group"), 1000u);
  // No edge is drawn inside the run: the bars of 999 single pieces and
  // the run have none at all.
  EXPECT_EQ(occurrences(svg, "<path d="), 0u);
}

// Past the groups shown, the ones left out are said, and the group at
// fault is still drawn.
TEST(Report, ManyGroupsKeepTheFault) {
  const std::uint32_t m = 3000;
  std::string task = std::to_string(m) + " " + std::to_string(m) + "\n";
  for (std::uint32_t i = 0; i < m; ++i) task += "1 ";
  for (std::uint32_t i = 0; i < m; ++i) task += i == 2500 ? "2 " : "1 ";
  std::string answer;
  for (std::uint32_t i = 0; i < m; ++i) answer += "1 1\n";
  const AnswerPicture p = picture(task, answer);
  ASSERT_EQ(p.fault_group, 2501u);
  EXPECT_LE(p.groups.size(), kShownGroups + 6);
  const std::string svg = draw_answer(p);
  EXPECT_NE(svg.find("groups 1001 to 2498 are left out here: each adds up to its required sum"),
            std::string::npos);
  EXPECT_NE(svg.find("id=\"answer-g2501\""), std::string::npos);
  EXPECT_NE(svg.find("groups 2505 to 3000 are left out here: the check did not reach them"),
            std::string::npos);
}

// Bytes of the answer reach the markup escaped: nothing in an answer can
// open an element or end an attribute.
TEST(Report, EscapesWhatTheAnswerHolds) {
  const AnswerPicture p = picture("1 1\n5\n5\n", "1 5 <script>&\"\xff");
  const std::string svg = draw_answer(p, "a\"b");
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_NE(svg.find("&lt;script&gt;&amp;\\&quot;\\xFF"), std::string::npos) << svg;
  EXPECT_NE(svg.find("id=\"a&quot;b\""), std::string::npos);
  const std::string html = page("t <x>", answer_section(p, "h", "s"));
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("default-src 'none'"), std::string::npos);
}

}  // namespace
}  // namespace vesk::report
