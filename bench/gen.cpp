// SPDX-License-Identifier: MIT
// Writes the benchmark instances into a folder, one subfolder per case,
// each with vesk.inp, vesk.out and the verdict line it must produce.
//
//   vesk-bench-gen DIR [SEED]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Appends to a file through a large buffer.
class Out {
 public:
  explicit Out(const fs::path& p) : f_(std::fopen(p.c_str(), "wb")) {
    if (!f_) {
      std::perror(p.c_str());
      std::exit(1);
    }
    buf_.reserve(kChunk + 64);
  }
  ~Out() {
    flush();
    std::fclose(f_);
  }
  Out& num(std::uint64_t v) {
    char tmp[24];
    int n = 0;
    do {
      tmp[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) buf_ += tmp[--n];
    return may_flush();
  }
  Out& str(const std::string& s) {
    buf_ += s;
    return may_flush();
  }
  Out& fill(char c, std::size_t count) {
    while (count > 0) {
      const std::size_t n = std::min(count, kChunk);
      buf_.append(n, c);
      count -= n;
      may_flush();
    }
    return *this;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  Out& may_flush() {
    if (buf_.size() >= kChunk) flush();
    return *this;
  }
  void flush() {
    if (std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) std::exit(1);
    buf_.clear();
  }
  std::FILE* f_;
  std::string buf_;
};

void write_text(const fs::path& p, const std::string& s) { Out(p).str(s); }

// How an instance's numbers are laid out.
enum class Layout {
  Lines,     // ten lengths to a line, CR LF line ends, as DOS-made files have
  Lf,        // the same with LF line ends
  CrLfEach,  // CR LF after every number
};

// Writes `v` and what follows it under `layout`; `last_of_line` ends a line.
void put(Out& out, std::uint64_t v, Layout layout, bool last_of_line) {
  out.num(v);
  switch (layout) {
    case Layout::Lines:
      out.str(last_of_line ? "\r\n" : " ");
      break;
    case Layout::Lf:
      out.str(last_of_line ? "\n" : " ");
      break;
    case Layout::CrLfEach:
      out.str("\r\n");
      break;
  }
}

// N lengths drawn from `distinct` values below 10^9 (0: every length drawn
// at random), split into M random groups, with a correct answer; with
// `wrong`, the last length of the last group names no piece.
void large_instance(const fs::path& dir, std::uint32_t seed, std::uint32_t distinct, Layout layout,
                    bool wrong) {
  const std::uint32_t n = 1000000, m = 1000;
  std::mt19937_64 rng(seed);
  std::vector<std::uint32_t> values(distinct);
  for (auto& v : values) v = 1 + static_cast<std::uint32_t>(rng() % 999999999u);
  std::vector<std::uint32_t> len(n), group(n);
  std::vector<std::uint64_t> sum(m, 0);
  std::vector<std::vector<std::uint32_t>> members(m);
  for (std::uint32_t i = 0; i < n; ++i) {
    len[i] =
        distinct == 0 ? static_cast<std::uint32_t>(rng() % 1000000000u) : values[rng() % distinct];
    group[i] = static_cast<std::uint32_t>(rng() % m);
    sum[group[i]] += len[i];
    members[group[i]].push_back(i);
  }
  fs::create_directories(dir);
  {
    Out inp(dir / "vesk.inp");
    put(inp, n, layout, false);
    put(inp, m, layout, true);
    for (std::uint32_t i = 0; i < n; ++i) put(inp, len[i], layout, i % 10 == 9);
    for (std::uint32_t g = 0; g < m; ++g) put(inp, sum[g] % 4294967296u, layout, true);
  }
  {
    Out out(dir / "vesk.out");
    for (std::uint32_t g = 0; g < m; ++g) {
      std::shuffle(members[g].begin(), members[g].end(), rng);
      const std::size_t k_end = members[g].size();
      put(out, k_end, layout, k_end == 0);
      for (std::size_t k = 0; k < k_end; ++k) {
        const bool spoil = wrong && g == m - 1 && k + 1 == k_end;
        // No piece reaches 10^9.
        put(out, spoil ? 1000000007u : len[members[g][k]], layout, k + 1 == k_end);
      }
    }
  }
  write_text(dir / "verdict", wrong ? "Wrong number!\r\n" : "Correct!\r\n");
}

// "-1" and then 10^8 copies of `unit`: every zero finds the piece of length
// 0, so all of them are read before the answer runs out.
void zeros_instance(const fs::path& dir, const std::string& unit) {
  fs::create_directories(dir);
  write_text(dir / "vesk.inp", "1 1\r\n0\r\n0\r\n");
  {
    Out out(dir / "vesk.out");
    out.str("-1\n");
    std::string block;
    for (int k = 0; k < 1000000; ++k) block += unit;
    for (int i = 0; i < 100; ++i) out.str(block);
  }
  write_text(dir / "verdict", "Wrong number of lines!\r\n");
}

// The same size in the canonical layout that vesk-validate accepts, with
// CR LF line ends: N = 10^6 lengths from 1 to 4294 (so that their total
// stays below 2^32, and values repeat), in M = 1000 groups.
void canonical_instance(const fs::path& dir, std::uint32_t seed) {
  const std::uint32_t n = 1000000, m = 1000;
  std::mt19937_64 rng(seed);
  std::vector<std::uint64_t> sum(m, 0);
  fs::create_directories(dir);
  {
    Out inp(dir / "vesk.inp");
    inp.num(n).str(" ").num(m).str("\r\n");
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint64_t l = 1 + rng() % 4294;
      sum[i < m ? i : rng() % m] += l;
      inp.num(l).str(i + 1 < n ? " " : "\r\n");
    }
    for (std::uint32_t g = 0; g < m; ++g) inp.num(sum[g]).str(g + 1 < m ? " " : "\r\n");
  }
  write_text(dir / "verdict", "vesk.inp: ok\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [SEED]\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  const std::uint32_t seed =
      argc > 2 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;

  const fs::path small = root / "small";
  fs::create_directories(small);
  write_text(small / "vesk.inp", "3 2\r\n5 3 2\r\n8 2\r\n");
  write_text(small / "vesk.out", "2 5 3\r\n1 2\r\n");
  write_text(small / "verdict", "Correct!\r\n");

  large_instance(root / "large", seed, 0, Layout::Lines, false);
  large_instance(root / "large-wrong", seed, 0, Layout::Lines, true);
  large_instance(root / "large-lf", seed, 0, Layout::Lf, false);
  large_instance(root / "large-crlf", seed, 0, Layout::CrLfEach, false);
  for (const std::uint32_t d : {1u, 10u, 100u, 1000u})
    large_instance(root / ("distinct-" + std::to_string(d)), seed, d, Layout::Lines, false);

  // A count of 1 GiB of nines is 10^k - 1, which is -1 modulo 2^32: the
  // group then wants more lengths than the file holds.
  const fs::path digits = root / "digits";
  fs::create_directories(digits);
  write_text(digits / "vesk.inp", "3 2\r\n5 3 2\r\n8 2\r\n");
  Out(digits / "vesk.out").fill('9', std::size_t{1} << 30);
  write_text(digits / "verdict", "Wrong number of lines!\r\n");

  canonical_instance(root / "validate", seed);

  zeros_instance(root / "zeros", "0\n");
  zeros_instance(root / "zeros-crlf", "0\r\n");
  zeros_instance(root / "zeros-signed", "-0 ");
  return 0;
}
