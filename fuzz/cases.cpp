// SPDX-License-Identifier: MIT
#include "cases.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/splitmix.hpp"

namespace vesk::fuzz {
namespace {

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() { return splitmix64(state_); }
  // Uniform in [0, n), n > 0.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  std::uint32_t u32() { return static_cast<std::uint32_t>(next()); }
  bool one_in(std::uint64_t n) { return below(n) == 0; }

 private:
  std::uint64_t state_;
};

// How the numbers of one case are written.
struct Style {
  std::vector<std::string> gaps;  // white space between numbers
  int odd_forms = 0;              // one number in this many is written oddly; 0: none
};

Style style(Draw& d) {
  static const char* const kGaps[] = {" ", "\n", "\r\n", "\t", "  ", "\r\r\n", " \r\n", "\v", "\f"};
  Style s;
  const std::size_t kinds = 1 + d.below(3);
  for (std::size_t k = 0; k < kinds; ++k) s.gaps.emplace_back(kGaps[d.below(std::size(kGaps))]);
  s.odd_forms = d.one_in(3) ? 0 : static_cast<int>(1 + d.below(8));
  return s;
}

// `x` as a number the reader takes to be x modulo 2^32, in one of its forms.
std::string number(Draw& d, const Style& s, std::uint32_t x) {
  if (s.odd_forms == 0 || !d.one_in(static_cast<std::uint64_t>(s.odd_forms)))
    return std::to_string(x);
  switch (d.below(5)) {
    case 0:
      return "+" + std::to_string(x);
    case 1:  // leading zeros, past the 16 digits that one register converts now and then
      return std::string(1 + d.below(d.one_in(4) ? 24 : 3), '0') + std::to_string(x);
    case 2:
      return "-" + std::to_string(0u - x);  // -0 for 0
    case 3: {  // plus a multiple of 2^32, up to 20 digits, with or without a minus
      const std::uint64_t k = d.one_in(3) ? 1 + d.below(0xFFFFFFFFu) : 1 + d.below(3);
      const bool minus = d.one_in(2);
      return (minus ? "-" : "") + std::to_string(std::uint64_t{minus ? 0u - x : x} + (k << 32));
    }
    default:
      return std::to_string(x) + std::string(d.below(2), '\r');  // a CR before the gap
  }
}

// The lengths of the pieces, in one of the shapes.
std::vector<std::uint32_t> lengths(Draw& d, std::size_t n) {
  std::vector<std::uint32_t> out(n);
  const std::uint32_t top = 4294967295u;
  const std::size_t step = n > 4096 ? n / 4096 : 1;  // where the sample of distinct lengths looks
  const std::uint64_t shape = d.below(8);
  const std::uint32_t range = static_cast<std::uint32_t>(1 + d.below(d.one_in(2) ? 4 : 400));
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t& x = out[k];
    switch (shape) {
      case 0:
        x = d.u32();
        break;  // distinct
      case 1:
        x = d.u32() % range;
        break;   // repeated, zeros among them
      case 2: {  // around the radix digits' edges
        static const std::uint32_t kEdges[] = {0u,       1u,          2047u,      2048u,
                                               4194303u, 4194304u,    top - 2047, top,
                                               1u << 31, 0xFFE00000u, 0x003FF800u};
        x = kEdges[d.below(std::size(kEdges))] + static_cast<std::uint32_t>(d.below(3)) - 1u;
        if (d.one_in(2)) x = static_cast<std::uint32_t>(d.below(1u << 11)) << (11 * d.below(3));
        break;
      }
      case 3:
        x = k % step == 0 ? 7u : d.u32();
        break;  // the sample sees one length
      case 4:
        x = k % step == 0 ? d.u32() : 7u;
        break;  // the sample sees only distinct ones
      case 5:
        x = k < n / 2 ? d.u32() % range : d.u32();
        break;  // repetitive, then distinct
      case 6:
        x = k < n / 2 ? d.u32() : 300u;
        break;  // distinct, then one length
      default:
        x = d.one_in(3) ? d.u32() : (d.one_in(2) ? 0u : top);
        break;
    }
  }
  return out;
}

}  // namespace

Case make_case(std::uint64_t seed, bool large) {
  Draw d(seed);
  Case c;
  const Style s = style(d);
  auto gap = [&] { return s.gaps[d.below(s.gaps.size())]; };
  std::size_t n;
  if (large) {
    n = 65536 + d.below(d.one_in(4) ? 200000 : 6000);
  } else {
    switch (d.below(4)) {
      case 0:
        n = d.below(8);
        break;
      case 1:
        n = 8 + d.below(40);
        break;
      case 2:
        n = 48 + d.below(400);
        break;
      default:
        n = 400 + d.below(5000);
        break;
    }
  }
  std::vector<std::uint32_t> pieces = lengths(d, n);
  std::uint32_t m = static_cast<std::uint32_t>(d.below(d.one_in(8) ? 2000 : 10));
  if (n == 0 && m == 0) m = static_cast<std::uint32_t>(d.below(2));

  // A split into m groups, each length where a shuffle puts it.
  std::vector<std::uint32_t> order = pieces;
  for (std::size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[d.below(k)]);
  std::vector<std::vector<std::uint32_t>> groups(m);
  for (const std::uint32_t x : order) {
    if (m > 0) groups[d.below(m)].push_back(x);
  }
  std::vector<std::uint32_t> sums(m, 0);
  for (std::uint32_t g = 0; g < m; ++g) {
    for (const std::uint32_t x : groups[g]) sums[g] += x;
  }

  // Faults, one to three, mostly near the end, where the first fault in
  // reading order is decided last.
  std::vector<std::uint32_t> counts(m);
  for (std::uint32_t g = 0; g < m; ++g) counts[g] = static_cast<std::uint32_t>(groups[g].size());
  std::string tail;  // bytes after the last group
  std::uint32_t n_claimed = static_cast<std::uint32_t>(n);
  const std::uint64_t faults = d.one_in(5) ? 0 : 1 + d.below(3);
  auto some_group = [&]() -> std::uint32_t {
    if (m == 0) return 0;
    return d.one_in(2) ? m - 1 - static_cast<std::uint32_t>(d.below(std::min<std::uint32_t>(m, 3)))
                       : static_cast<std::uint32_t>(d.below(m));
  };
  for (std::uint64_t f = 0; f < faults; ++f) {
    const std::uint32_t g = some_group();
    std::vector<std::uint32_t>* group = m > 0 ? &groups[g] : nullptr;
    switch (d.below(12)) {
      case 0:  // a length no piece has, or one piece too many of a length
      case 1:
        if (group != nullptr && !group->empty()) {
          std::uint32_t& x = (*group)[d.below(group->size())];
          const std::uint32_t near[] = {d.u32(),
                                        x + 1,
                                        x - 1,
                                        x ^ 2048u,
                                        0u,
                                        4294967295u,
                                        pieces.empty() ? 0u : pieces[d.below(pieces.size())]};
          x = near[d.below(std::size(near))];
        }
        break;
      case 2:  // the count one more or one less, 0, or 2^32 - 1
        if (m > 0) {
          const std::uint32_t to[] = {counts[g] + 1, counts[g] - 1, 0u, 4294967295u};
          counts[g] = to[d.below(std::size(to))];
        }
        break;
      case 3:  // a required sum off
        if (m > 0) sums[g] += d.one_in(2) ? 1u : d.u32();
        break;
      case 4:  // a word after the last group
        tail += gap() + (d.one_in(2) ? std::string("x") : std::to_string(d.u32()));
        break;
      case 5:  // more lengths than the task has pieces
        if (group != nullptr && !pieces.empty()) {
          const std::size_t more = 1 + d.below(pieces.size() + 2);
          for (std::size_t k = 0; k < more; ++k)
            group->push_back(d.one_in(3) ? 0u : pieces[d.below(pieces.size())]);
          counts[g] = static_cast<std::uint32_t>(group->size());
        }
        break;
      case 6:  // the task claims more pieces than it holds, or fewer
        n_claimed =
            d.one_in(3) ? 4294967295u : n_claimed + static_cast<std::uint32_t>(d.below(3)) - 1u;
        break;
      case 7:  // a zero among a group's lengths
        if (group != nullptr) {
          group->insert(group->begin() + static_cast<std::ptrdiff_t>(d.below(group->size() + 1)),
                        0u);
          if (d.one_in(2)) counts[g] = static_cast<std::uint32_t>(group->size());
        }
        break;
      case 8:  // two lengths of different groups swapped
        if (m > 1) {
          std::vector<std::uint32_t>& a = groups[d.below(m)];
          std::vector<std::uint32_t>& b = groups[d.below(m)];
          if (!a.empty() && !b.empty()) std::swap(a[d.below(a.size())], b[d.below(b.size())]);
        }
        break;
      default:  // the answer ends early, or holds odd bytes; done below
        break;
    }
  }

  // The task input.
  c.task = number(d, s, n_claimed) + gap() + number(d, s, m) + gap();
  for (const std::uint32_t x : pieces) c.task += number(d, s, x) + gap();
  for (const std::uint32_t x : sums) c.task += number(d, s, x) + gap();

  // The answer.
  for (std::uint32_t g = 0; g < m; ++g) {
    c.answer += number(d, s, counts[g]) + gap();
    for (const std::uint32_t x : groups[g]) c.answer += number(d, s, x) + gap();
  }
  c.answer += tail;
  if (d.one_in(3)) {
    // Odd bytes at a place near the end: a stray sign, letters, a lone CR,
    // a Ctrl-Z, a NUL or a high byte; or the answer cut short.
    static const char* const kOdd[] = {"-",      "+",     "--5",  "x",    "\r", "\x1a",
                                       "\x1a 7", "12abc", "\x80", "\xff", "-0"};
    const std::size_t size = c.answer.size();
    const std::size_t at = size - std::min<std::size_t>(size, d.below(d.one_in(2) ? 64 : size + 1));
    if (d.one_in(4)) {
      c.answer.resize(at);
    } else {
      const char* odd = kOdd[d.below(std::size(kOdd))];
      c.answer.insert(at, odd, std::strlen(odd));
    }
  }
  if (d.one_in(20)) c.answer.push_back('\0');
  return c;
}

}  // namespace vesk::fuzz
