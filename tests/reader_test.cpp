// SPDX-License-Identifier: MIT
#include "support/reader.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "support.hpp"
#include "support/line_scan.hpp"
#include "support/platform.hpp"
#include "support/scan.hpp"

namespace vesk {
namespace {

// Runs a script of reads and renders each result: a number as its value,
// NoMatch as "!", End as "$", a word that begins as "w", a char as "c<code>".
std::vector<std::string> run(std::string_view bytes, std::string_view ops, std::size_t buffer,
                             scan::Kernels kernels) {
  StringSource src(bytes);
  Reader r(src, buffer, false, kernels);
  std::vector<std::string> out;
  for (char op : ops) {
    if (op == 'c') {
      out.push_back("c" + std::to_string(r.read_char()));
      continue;
    }
    std::uint32_t x = 0xDEAD;
    const ReadResult res = op == 'n' ? r.read_number(x) : r.read_word();
    switch (res) {
      case ReadResult::Ok:
        out.push_back(op == 'n' ? std::to_string(x) : "w");
        break;
      case ReadResult::NoMatch:
        out.push_back("!");
        break;
      case ReadResult::End:
        out.push_back("$");
        break;
    }
  }
  return out;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  const char* ops;
  std::vector<std::string> expect;
};

using test::kBufferSizes;

std::vector<ReaderCase> reader_cases() {
  return {
      // Carriage returns: dropped, and the next byte is delivered as it is.
      {"cr_joins_digits", "12\r34", "nn", {"1234", "$"}},
      {"cr_lf_is_lf", "12\r\n34", "nnn", {"12", "34", "$"}},
      {"cr_cr_is_white_space", "1\r\r2", "nn", {"1", "2"}},
      {"cr_last_byte_is_end", "5\r", "nc", {"5", "c-1"}},
      {"cr_delivers_ctrl_z_as_a_byte",
       "5 \r\x1a"
       "7",
       "nnwc",
       {"5", "!", "w", "c26"}},
      {"cr_before_cr_then_digit", "1\r\r\r2", "nn", {"1", "2"}},
      {"char_after_lone_cr", "\rA\r\nB", "cccc", {"c65", "c13", "c10", "c66"}},
      // A CR before other white space stays, being white space too; a lone
      // CR or a CR pair is decided by the byte after it, in whichever read.
      {"cr_before_white_space_stays",
       "A\r\n\r \r\tB",
       "ccccccc",
       {"c65", "c13", "c10", "c13", "c32", "c13", "c9"}},
      {"cr_pair_then_lf", "\r\r\nA", "ccc", {"c13", "c10", "c65"}},
      {"cr_before_tab_parts_numbers",
       "1\r\t2\r 3\r\v4\r\f5",
       "nnnnnn",
       {"1", "2", "3", "4", "5", "$"}},
      // Ctrl-Z ends the text for good.
      {"ctrl_z_ends_text",
       "5\x1a"
       "7 8",
       "nnnw",
       {"5", "$", "$", "$"}},
      {"ctrl_z_first",
       "\x1a"
       "5",
       "nc",
       {"$", "c-1"}},
      {"ctrl_z_ends_number",
       "12\x1a"
       "3",
       "n",
       {"12"}},
      // Signs.
      {"minus_one", "-1", "n", {"4294967295"}},
      {"plus", "+7", "n", {"7"}},
      {"two_minus_fail_once", "--5", "nn", {"!", "4294967291"}},
      {"sign_then_blank_costs_one_read", "- 5", "nn", {"!", "5"}},
      {"sign_last_byte_is_end", " -", "nn", {"$", "$"}},
      {"sign_then_letter_stops", "-x 5", "nnw", {"!", "!", "w"}},
      {"sign_then_ctrl_z_is_end",
       "+\x1a"
       "5",
       "n",
       {"$"}},
      {"sign_opens_next_number", "3-5", "nn", {"3", "4294967291"}},
      {"plus_opens_next_number", "3+5", "nn", {"3", "5"}},
      // Values modulo 2^32, digit runs of any length.
      {"wraps_above_2_32", "4294967301", "n", {"5"}},
      {"negative_wraps", "-4294967291", "n", {"5"}},
      {"signed_min_pattern", "2147483648", "n", {"2147483648"}},
      {"leading_zeros", "007", "n", {"7"}},
      {"hex_prefix_reads_as_zero", "0x1F", "nn", {"0", "!"}},
      {"long_run_of_zeros", std::string(5000, '0') + "42 1", "nn", {"42", "1"}},
      {"long_run_modulo", "1" + std::string(99, '0') + "5", "n", {"5"}},
      // The byte after a number is given back.
      {"glued_letters", "12abc", "nnw", {"12", "!", "w"}},
      {"stop_byte_stays", "x 5", "nnnw", {"!", "!", "!", "w"}},
      // Exactly six white-space bytes.
      {"six_white_space_bytes", "\t\n\v\f\r\r 9", "n", {"9"}},
      {"nul_is_not_white_space", std::string("\0 9", 3), "nw", {"!", "w"}},
      {"del_is_not_white_space", "\x7f 9", "n", {"!"}},
      {"nbsp_is_not_white_space", "\xa0 9", "n", {"!"}},
      {"high_byte_is_a_word", " \xff", "w", {"w"}},
      // Words.
      {"word_after_white_space", " \n x", "w", {"w"}},
      {"no_word_in_white_space", " \r\n\t ", "w", {"$"}},
      {"no_word_in_empty", "", "wn", {"$", "$"}},
      {"word_leaves_text_unread", " 12", "wn", {"w", "12"}},
  };
}

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, SameResultsAtEveryBufferSize) {
  const ReaderCase& c = GetParam();
  for (const scan::Kernels kernels : test::kernels_here()) {
    for (std::size_t size : kBufferSizes) {
      EXPECT_EQ(run(c.bytes, c.ops, size, kernels), c.expect)
          << "buffer size " << size << ", " << test::kernels_name(kernels);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, ReaderTable, ::testing::ValuesIn(reader_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, NumberLeavesTargetAloneWhenNothingIsRead) {
  StringSource src("x");
  Reader r(src);
  std::uint32_t x = 77;
  EXPECT_EQ(r.read_number(x), ReadResult::NoMatch);
  EXPECT_EQ(x, 77u);
}

struct StallCase {
  const char* bytes;
  bool stalled;
};

TEST(Reader, StalledOnlyWhenNoLaterNumberCanBeRead) {
  const StallCase cases[] = {
      {"x 5", true},     // stops at x for good
      {"", true},        // end of text
      {"- 5", false},    // the blank after the sign is skipped next time
      {"--5", false},    // the second sign opens -5
      {"-x", true},      // the x after the lost sign stops every read
      {"+\r\x1a", true}  // the Ctrl-Z delivered after CR is an ordinary stop byte
  };
  for (const StallCase& c : cases) {
    StringSource src(c.bytes);
    Reader r(src);
    std::uint32_t x = 0;
    EXPECT_NE(r.read_number(x), ReadResult::Ok) << c.bytes;
    EXPECT_EQ(r.stalled(), c.stalled) << c.bytes;
  }
}

TEST(Reader, ReadFailureEndsTheTextAndIsReported) {
  for (std::size_t size : kBufferSizes) {
    test::FailingSource src("12 3");
    Reader r(src, size);
    std::uint32_t x = 0;
    EXPECT_EQ(r.read_number(x), ReadResult::Ok);
    EXPECT_EQ(x, 12u);
    EXPECT_EQ(r.read_number(x), ReadResult::Ok);
    EXPECT_EQ(x, 3u);
    EXPECT_EQ(r.read_number(x), ReadResult::End);
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.stalled());
  }
}

// The batch and bulk reads are shortcuts: mixed in any way with read_number,
// they must yield exactly the numbers that read_number alone yields, and
// the batch reads the offsets where they begin. `starts` receives the
// offset of each read's token.
std::vector<std::string> numbers_alone(std::string_view bytes, std::vector<std::uint64_t>& starts) {
  StringSource src(bytes);
  Reader r(src, kDefaultBufferSize, false, scan::Kernels::Base);
  std::vector<std::string> out;
  for (;;) {
    std::uint32_t x = 0;
    const ReadResult res = r.read_number(x);
    out.push_back(res == ReadResult::Ok ? std::to_string(x) : res == ReadResult::End ? "$" : "!");
    starts.push_back(r.token_offset());
    if (res == ReadResult::End || (res == ReadResult::NoMatch && r.stalled())) return out;
  }
}

std::vector<std::string> numbers_mixed(std::string_view bytes, std::size_t buffer,
                                       scan::Kernels kernels, std::mt19937& rng,
                                       const std::vector<std::uint64_t>& want_starts) {
  const std::size_t want = want_starts.size();
  StringSource src(bytes);
  Reader r(src, buffer, false, kernels);
  std::vector<std::string> out;
  while (out.size() < want) {
    const auto op = rng() % 3;
    if (op == 1) {
      std::uint32_t batch[8];
      std::uint64_t starts[8];
      const bool with_starts = rng() % 2 == 0;
      const std::size_t got = r.read_buffered(batch, 1 + rng() % 8, with_starts ? starts : nullptr);
      for (std::size_t i = 0; i < got; ++i) {
        out.push_back(std::to_string(batch[i]));
        if (with_starts && out.size() <= want && starts[i] != want_starts[out.size() - 1])
          out.back() += " at " + std::to_string(starts[i]);
      }
      if (got > 0) continue;
    } else if (op == 2) {
      const std::uint32_t got = r.skip_zeros(static_cast<std::uint32_t>(rng() % 40));
      out.insert(out.end(), got, "0");
      if (got > 0) continue;
    }
    std::uint32_t x = 0;
    const ReadResult res = r.read_number(x);
    out.push_back(res == ReadResult::Ok ? std::to_string(x) : res == ReadResult::End ? "$" : "!");
  }
  out.resize(want);
  return out;
}

TEST(Reader, BatchAndBulkReadsMatchSingleReads) {
  std::mt19937 rng(12345);
  // Random bytes, and runs of zero tokens with now and then something else,
  // so that whole 16-byte blocks of zeros and white space occur.
  const char bytes_alphabet[] = "0000000   \n\r\t\x1a-+123456789x";
  const char* const tokens[] = {"0",    "0",  "0", "00", " ", " ", "\n",
                                "\r\n", "\t", "5", "-",  "x", "\r"};
  // And numbers of every length, from one digit to runs past 64 bytes.
  const char plain_alphabet[] = "0123456789012345678901234567890123456789 \n";
  for (int round = 0; round < 900; ++round) {
    std::string bytes;
    const std::size_t len = rng() % 400;
    while (bytes.size() < len) {
      if (round % 3 == 0) {
        bytes += bytes_alphabet[rng() % (sizeof bytes_alphabet - 1)];
      } else if (round % 3 == 2) {
        const std::size_t run = rng() % 8 == 0 ? rng() % 90 : rng() % 12;
        for (std::size_t i = 0; i < run; ++i) bytes += plain_alphabet[rng() % 40];
        bytes += plain_alphabet[40 + rng() % 2];
        if (rng() % 50 == 0) bytes += "-7 ";
      } else {
        const auto pick = rng() % 1000;
        bytes += tokens[pick < 990 ? pick % 9 : 9 + pick % 4];
      }
    }
    std::vector<std::uint64_t> starts;
    const auto expect = numbers_alone(bytes, starts);
    for (const scan::Kernels kernels : test::kernels_here()) {
      for (std::size_t size : kBufferSizes) {
        ASSERT_EQ(numbers_mixed(bytes, size, kernels, rng, starts), expect)
            << "buffer size " << size << ", " << test::kernels_name(kernels)
            << ", bytes: " << ::testing::PrintToString(bytes);
      }
    }
  }
}

// The line-end scans that places rest on, against plain loops, at every
// length and alignment up to a few blocks, with LF bytes dense and sparse.
TEST(Scan, LineEndsMatchAPlainLoop) {
  std::mt19937 rng(7);
  for (const unsigned density : {2u, 40u, 100000u}) {
    std::vector<unsigned char> bytes(600);
    for (auto& b : bytes)
      b = rng() % density == 0 ? '\n' : static_cast<unsigned char>('0' + rng() % 10);
    for (std::size_t from = 0; from < 20; ++from) {
      for (std::size_t to = from; to <= bytes.size(); to += 1 + rng() % 7) {
        const unsigned char* p = bytes.data() + from;
        const unsigned char* e = bytes.data() + to;
        std::uint64_t count = 0;
        const unsigned char* last = nullptr;
        for (const unsigned char* q = p; q < e; ++q) {
          if (*q == '\n') {
            ++count;
            last = q;
          }
        }
        ASSERT_EQ(scan::count_line_ends(p, e), count) << from << ".." << to;
        ASSERT_EQ(scan::count_line_ends(scan::has_avx2(), p, e), count) << from << ".." << to;
        ASSERT_EQ(scan::find_last_line_end(p, e), last) << from << ".." << to;
      }
    }
  }
  // More line ends than a byte lane counts before the lanes are summed.
  const std::vector<unsigned char> lines(40000, '\n');
  for (const bool avx2 : {false, scan::has_avx2()})
    EXPECT_EQ(scan::count_line_ends(avx2, lines.data(), lines.data() + lines.size()), 40000u);
}

#ifndef _WIN32
// A file that a source takes open and part-read (standard input, say) is
// read again from where the source took it, not from the start of the file.
TEST(FileSource, ReadsAgainFromWhereItTookTheFile) {
  char name[] = "/tmp/vesk-source-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  ASSERT_EQ(::write(fd, "skip2 5 3", 9), 9);
  ASSERT_EQ(::lseek(fd, 4, SEEK_SET), 4);
  FileSource src(fd);
  unsigned char first[16] = {}, again[16] = {};
  ASSERT_EQ(src.read(first, sizeof first), 5);
  ASSERT_TRUE(src.seek(2));
  ASSERT_EQ(src.read(again, sizeof again), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(again), 3), "5 3");
  ::close(fd);
  // A pipe cannot be read again.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileSource pipe(ends[0]);
  EXPECT_FALSE(pipe.seek(0));
  ::close(ends[0]);
  ::close(ends[1]);
}

// read_file takes the whole file, more than one read's worth, and what was
// in `bytes` goes; a file it cannot read gives the errno, as write_file does.
TEST(Files, ReadFileBesideWriteFile) {
  char folder[] = "/tmp/vesk-files-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/f";
  std::string big(200000, 'x');
  big[199999] = '\n';
  struct Row {
    std::string path;
    std::string written;  // written first where the path is the file
    int error;
  } rows[] = {
      {path, big, 0},
      {path, "", 0},
      {std::string(folder) + "/absent", "", ENOENT},
      {folder, "", EISDIR},
  };
  for (const Row& r : rows) {
    if (r.path == path) {
      ASSERT_EQ(write_file(path, r.written), 0);
    }
    std::string bytes = "left from before";
    EXPECT_EQ(read_file(r.path, bytes), r.error) << r.path;
    if (r.error == 0) {
      EXPECT_EQ(bytes, r.written) << r.path;
    }
  }
  ::unlink(path.c_str());
  ::rmdir(folder);
}
#endif

}  // namespace
}  // namespace vesk
