// SPDX-License-Identifier: MIT
// The table of task inputs that vesk-validate accepts and rejects, with the
// exact message of each fault, shared by the unit tests and the black-box
// tests of every convention.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::test {

// One row of the table. The unit tests turn args into limits, run the validator on input, and
// expect the Valid status just when message is empty, so one field settles both the verdict and
// the text.
struct ValidateCase {
  // Becomes part of a GoogleTest test name, so it must be unique in the table and hold only
  // characters that such a name may have.
  std::string name;
  // Raw bytes, not lines of text: they may hold a NUL, a lone CR or no line end at all, and
  // nothing is added to them.
  std::string input;
  // Goes through the real option parser. When empty, the defaults apply; the expected messages
  // show them as 99 for N, 9 for M and 4294967295 for a length.
  std::vector<std::string> args;  // options that set the limits
  std::string message;            // "line L, column C: ..."; empty when valid
};

// A long line of 99 lengths of 1 to 4 digits, for the stretches that are
// read many numbers at a time, with the `at`-th replaced by `token` when
// one is given; `column` receives where it begins. The sum is the total,
// with a token of digits counted too.
struct LongInput {
  std::string bytes;
  std::uint64_t column = 0;
};
// The index at counts from 1, so the default 0 matches no length and gives a valid input. The
// token is written as it stands, which lets a caller plant a malformed number while the rest of
// the line stays good.
inline LongInput long_input(std::size_t at = 0, const std::string& token = "") {
  std::string lengths;
  std::uint64_t total = 0, column = 0;
  for (std::size_t i = 1; i <= 99; ++i) {
    // The remainder is at most 9972, so a generated length lies from 1 to 9973: for i = 1 it is 1
    // + 7919 = 7920. None is 0 and none exceeds 9999, so under --max-length 9999 just the planted
    // token can break the limit.
    std::string t = std::to_string(1 + (i * 7919) % 9973);
    if (i > 1) lengths += " ";
    if (i == at) {
      // The separating blank is already in place here, so the token's first byte comes at size +
      // 1. Taken before the blank was added, the column would be one too small.
      column = lengths.size() + 1;
      t = token;
      // The test for an empty token is needed, since find_first_not_of finds nothing in it either
      // and std::stoull throws on an empty string. "0123" counts as 123, while "1\t2" adds nothing
      // to the total.
      if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos)
        total += std::stoull(t);
    } else {
      total += std::stoull(t);
    }
    lengths += t;
  }
  // M is 1 and the one sum is the total, so a token that is a good number leaves the whole input
  // balanced, as the row with 9999 needs in order to be accepted.
  return {"99 1\n" + lengths + "\n" + std::to_string(total) + "\n", column};
}

// A line of 60 lengths for the stretch that is read many numbers at a time:
// 42 of 99999999 (4199999958 in all), `length43`, and 17 of 1; the one sum
// is their total.
inline std::string total_at_bound(std::uint64_t length43) {
  std::string lengths;
  // Each length takes 9 bytes with its blank, so length 43 begins at column 42 * 9 + 1 = 379, the
  // column that the row one above the bound expects.
  for (int i = 0; i < 42; ++i) lengths += "99999999 ";
  lengths += std::to_string(length43);
  // With length43 = 94967320 these ones bring the total to exactly 4294967295. With 94967338 the
  // running total is already 4294967296 at length 43, so the fault is placed there and not at a
  // later 1.
  for (int i = 0; i < 17; ++i) lengths += " 1";
  // The addition is done in 64 bits, so a sum above 4294967295 is written in full and not wrapped.
  return "60 1\n" + lengths + "\n" + std::to_string(4199999958 + length43 + 17) + "\n";
}

// Each faulty row expects a single message, with the place where the fault shows. Many inputs are
// the valid lf text with one small change, so that the change alone accounts for the message.
inline std::vector<ValidateCase> validate_cases() {
  // A balanced task: 5 + 3 + 2 = 10 and 8 + 2 = 10. Rows append to it or put bytes before it, so
  // changing it also shifts the lines and columns they expect.
  const std::string lf = "3 2\n5 3 2\n8 2\n";
  const std::string crlf = "3 2\r\n5 3 2\r\n8 2\r\n";
  // Builds the full expected message. Lines and columns count from 1, and columns count bytes: in
  // "5 3 2" length 2 is at column 3.
  auto at = [](int line, std::uint64_t column, const std::string& text) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + text;
  };
  // 99 ones and 9 elevens both add up to 99, which gives a balanced task with N and M exactly at
  // their default limits.
  std::string ones, elevens;
  for (int i = 0; i < 99; ++i) ones += i > 0 ? " 1" : "1";
  for (int i = 0; i < 9; ++i) elevens += i > 0 ? " 11" : "11";
  // Kept as named values because their rows need both the bytes and the column. For the tab the
  // fault lies one byte past that column, since the "1" before it is a good length.
  const LongInput long_zero = long_input(70, "0"), long_lead = long_input(70, "0123"),
                  long_big = long_input(70, "99999"), long_tab = long_input(70, "1\t2"),
                  long_one_above = long_input(70, "10000");
  // Follows when a refused number is 2^32 or more, and the row then adds the remainder: 4294967301
  // - 4294967296 = 5. Smaller numbers over a limit, such as N = 100, have no such clause.
  const std::string wrap = "; vesk-check reads it as ";
  // The NUL row passes its length, 16, because a string built from the bare literal would end at
  // the NUL. The byte order mark is a literal of its own because a hex escape runs on through any
  // hex digits after it, so a "3" right behind \xBF would become part of the escape.
  return {
      // Accepted.
      {"lf", lf, {}, ""},
      {"crlf", crlf, {}, ""},
      {"lf_demanded", lf, {"--line-end", "lf"}, ""},
      {"crlf_demanded", crlf, {"--line-end", "crlf"}, ""},
      {"n_and_m_at_their_defaults", "99 9\n" + ones + "\n" + elevens + "\n", {}, ""},
      {"total_at_its_bound", "2 1\n4294967294 1\n4294967295\n", {}, ""},
      {"limits_raised", "100 1\n" + ones + " 1\n100\n", {"--max-n", "100"}, ""},
      {"length_at_max_length", "2 1\n5 5\n10\n", {"--max-length", "5"}, ""},
      {"long_line", long_input().bytes, {}, ""},
      // Layout.
      {"empty_file", "", {}, at(1, 1, "N is due, but the file ends")},
      {"ends_after_first_line", "3 2\n", {}, at(2, 1, "length 1 is due, but the file ends")},
      {"ends_within_lengths", "3 2\n5 3", {}, at(2, 4, "length 3 is due, but the file ends")},
      {"missing_last_line_end", "3 2\n5 3 2\n8 2", {}, at(3, 4, "the last line has no line end")},
      {"tab",
       "3 2\n5\t3 2\n8 2\n",
       {},
       at(2, 2, "a blank is due after length 1, but \"\\x09\" (a tab) stands there")},
      {"two_blanks", "3 2\n5  3 2\n8 2\n", {}, at(2, 3, "two blanks, where one separates numbers")},
      {"blank_at_line_end", "3 2\n5 3 2 \n8 2\n", {}, at(2, 6, "a blank at the end of a line")},
      {"blank_at_line_start", "3 2\n 5 3 2\n8 2\n", {}, at(2, 1, "a blank at the start of a line")},
      {"empty_line_between",
       "3 2\n\n5 3 2\n8 2\n",
       {},
       at(2, 1, "an empty line, where length 1 is due")},
      {"empty_line_at_end", lf + "\n", {}, at(4, 1, "an empty line after the last line")},
      {"text_after_last_line", lf + "7\n", {}, at(4, 1, "\"7\" follows the last line")},
      {"byte_order_mark",
       "\xEF\xBB\xBF" + lf,
       {},
       at(1, 1, "a byte order mark (EF BB BF) begins the file")},
      {"nul",
       std::string("3 2\n5 3 \0 2\n8 2\n", 16),
       {},
       at(2, 5, "length 3 is due, but \"\\x00\" (a NUL byte) stands there")},
      {"ctrl_z_at_end",
       lf + "\x1A",
       {},
       at(4, 1, "\"\\x1A\" (a Ctrl-Z byte) follows the last line")},
      {"lone_cr",
       "3 2\r5 3 2\r8 2\r",
       {},
       at(1, 4, "a line end is due after M, but \"\\x0D\" (a lone CR) stands there")},
      {"mixed_line_ends",
       "3 2\r\n5 3 2\n8 2\r\n",
       {},
       at(2, 6,
          "this line ends in LF, but line 1 ends in CR LF; every line must end the same way")},
      {"crlf_where_lf_demanded",
       crlf,
       {"--line-end", "lf"},
       at(1, 4, "this line ends in CR LF, but --line-end lf demands LF")},
      {"lf_where_crlf_demanded",
       lf,
       {"--line-end", "crlf"},
       at(1, 4, "this line ends in LF, but --line-end crlf demands CR LF")},
      {"thousand_digits",
       std::string(1000, '7') + " 2\n",
       {},
       at(1, 1,
          "N is a number of 1000 digits, more than --max-n 99" + wrap +
              "1908874353, modulo 2^32, so a wrong answer could pass")},
      {"leading_zero", "3 2\n5 03 2\n8 2\n", {}, at(2, 3, "length 2 has a leading zero: \"03\"")},
      {"sign", "3 2\n5 3 +2\n8 2\n", {}, at(2, 5, "length 3 has a sign: \"+2\"")},
      {"minus_one", "-1 2\n", {}, at(1, 1, "N has a sign: \"-1\"")},
      {"word", "3 2\n5 3 2\n8 two\n", {}, at(3, 3, "sum 2 is due, but \"two\" stands there")},
      {"more_lengths_than_n",
       "3 2\n5 3 2 1\n8 3\n",
       {},
       at(2, 7, "line 2 holds more than N = 3 lengths")},
      {"fewer_lengths_than_n",
       "3 2\n5 3\n8 2\n",
       {},
       at(2, 4, "the line ends, but length 3 is due")},
      {"more_sums_than_m",
       "3 2\n5 3 2\n8 2 1\n",
       {},
       at(3, 5, "line 3 holds more than M = 2 sums")},
      {"more_than_n_and_m",
       "3 2 1\n",
       {},
       at(1, 5, "line 1 holds more than the two numbers N and M")},
      {"digit_glued_to_word",
       "3 2\n5 3x 2\n8 2\n",
       {},
       at(2, 4, "a blank is due after length 2, but \"x\" stands there")},
      // Limits.
      {"n_zero", "0 2\n\n8 2\n", {}, at(1, 1, "N is 0, but N must be at least 1")},
      {"m_zero", "3 0\n5 3 2\n\n", {}, at(1, 3, "M is 0, but M must be at least 1")},
      {"n_above_max", "100 2\n", {}, at(1, 1, "N is 100, more than --max-n 99")},
      {"m_above_max", "3 10\n", {}, at(1, 3, "M is 10, more than --max-m 9")},
      {"m_above_raised_max", "3 4\n", {"--max-m", "3"}, at(1, 3, "M is 4, more than --max-m 3")},
      {"n_wraps",
       "4294967297 1\n",
       {},
       at(1, 1,
          "N is 4294967297, more than --max-n 99" + wrap +
              "1, modulo 2^32, so a wrong answer could pass")},
      {"length_zero",
       "3 2\n5 0 2\n5 2\n",
       {},
       at(2, 3,
          "length 2 is 0, but a length must be at least 1; a piece of length 0 lets vesk-check "
          "take 0 in an answer any number of times, so a wrong answer could pass")},
      {"length_above_max",
       "3 2\n5 6 2\n8 5\n",
       {"--max-length", "5"},
       at(2, 3, "length 2 is 6, more than --max-length 5")},
      {"length_wraps",
       "2 1\n4294967301 1\n6\n",
       {},
       at(2, 1,
          "length 1 is 4294967301, more than --max-length 4294967295" + wrap +
              "5, modulo 2^32, so a wrong answer could pass")},
      {"total_above_bound",
       "3 2\n4294967295 2 1\n1 1\n",
       {},
       at(2, 12,
          "the lengths up to length 2 add up to 4294967297, more than 4294967295; vesk-check "
          "adds lengths modulo 2^32, so a wrong answer could pass")},
      {"sum_zero", "3 2\n5 3 2\n10 0\n", {}, at(3, 4, "sum 2 is 0, but a sum must be at least 1")},
      {"sums_short",
       "3 2\n5 3 2\n8 1\n",
       {},
       at(3, 3, "the sums add up to 9, but the lengths add up to 10; no answer can be correct")},
      {"sums_over",
       "3 2\n5 3 2\n8 3\n",
       {},
       at(3, 3,
          "the sums up to sum 2 add up to 11, more than the lengths' total 10; no answer can be "
          "correct")},
      {"sum_wraps",
       "3 2\n5 3 2\n8 4294967298\n",
       {},
       at(3, 3,
          "the sums up to sum 2 add up to 4294967306, more than the lengths' total 10; no answer "
          "can be correct" +
              wrap + "2, modulo 2^32, so a wrong answer could pass")},
      // Faults deep in a long line.
      {"long_line_zero",
       long_zero.bytes,
       {},
       at(2, long_zero.column,
          "length 70 is 0, but a length must be at least 1; a piece of length 0 lets vesk-check "
          "take 0 in an answer any number of times, so a wrong answer could pass")},
      {"long_line_leading_zero",
       long_lead.bytes,
       {},
       at(2, long_lead.column, "length 70 has a leading zero: \"0123\"")},
      {"long_line_above_max",
       long_big.bytes,
       {"--max-length", "9999"},
       at(2, long_big.column, "length 70 is 99999, more than --max-length 9999")},
      // At the bounds, in the same stretch.
      {"long_line_at_max", long_input(70, "9999").bytes, {"--max-length", "9999"}, ""},
      {"long_line_one_above_max",
       long_one_above.bytes,
       {"--max-length", "9999"},
       at(2, long_one_above.column, "length 70 is 10000, more than --max-length 9999")},
      {"long_line_total_at_bound", total_at_bound(94967320), {}, ""},
      {"long_line_total_one_above_bound",
       total_at_bound(94967338),
       {},
       at(2, 42 * 9 + 1,
          "the lengths up to length 43 add up to 4294967296, more than 4294967295; vesk-check "
          "adds lengths modulo 2^32, so a wrong answer could pass")},
      {"long_line_tab",
       long_tab.bytes,
       {},
       at(2, long_tab.column + 1,
          "a blank is due after length 70, but \"\\x09\" (a tab) stands there")},
  };
}

}  // namespace vesk::test
