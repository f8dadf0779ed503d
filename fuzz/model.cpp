#include "model.hpp"

#include <cstdint>
#include <vector>

namespace vesk::fuzz {
namespace {

enum class R { Ok, NoMatch, End };

bool space(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool digit(int c) { return c >= '0' && c <= '9'; }
bool sign(int c) { return c == '+' || c == '-'; }

class Text {
 public:
  explicit Text(std::string_view bytes) : bytes_(bytes) {}

  int get() {
    if (pending_ >= 0) {
      const int c = pending_;
      pending_ = -1;
      return c;
    }
    int c = raw();
    if (c == 0x1A) {
      ended_ = true;
      return -1;
    }
    if (c == 0x0D) c = raw();
    return c;
  }

  R number(std::uint32_t& out) {
    int c = get();
    while (space(c)) c = get();
    if (c < 0) return R::End;
    const bool negative = c == '-';
    if (sign(c)) {
      c = get();
      if (c < 0) return R::End;
    }
    if (!digit(c)) {
      pending_ = c;
      return R::NoMatch;
    }
    std::uint32_t v = 0;
    while (digit(c)) {
      v = v * 10u + static_cast<std::uint32_t>(c - '0');
      c = get();
    }
    if (c >= 0) pending_ = c;
    out = negative ? 0u - v : v;
    return R::Ok;
  }

  R word() {
    int c = get();
    while (space(c)) c = get();
    if (c < 0) return R::End;
    while (c >= 0 && !space(c)) c = get();
    return R::Ok;
  }

  // Every later number() fails without consuming anything.
  bool stuck() const {
    if (pending_ < 0) return ended_;
    return !space(pending_) && !sign(pending_) && !digit(pending_);
  }

 private:
  int raw() {
    if (ended_ || pos_ >= bytes_.size()) {
      ended_ = true;
      return -1;
    }
    return static_cast<unsigned char>(bytes_[pos_++]);
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  int pending_ = -1;
  bool ended_ = false;
};

}  // namespace

Verdict model_verdict(std::string_view task_input, std::string_view answer) {
  Text inp(task_input);
  std::uint32_t n = 0, m = 0;
  if (inp.number(n) == R::Ok) inp.number(m);
  // l holds the entries read; the entries never read hold 0 and are counted.
  std::vector<std::uint32_t> l, s;
  std::uint64_t i = 0;
  for (; i < n && !inp.stuck(); ++i) {
    std::uint32_t x = 0;
    inp.number(x);
    l.push_back(x);
  }
  const std::uint64_t unread = n - i;
  for (std::uint64_t k = 0; k < m && !inp.stuck(); ++k) {
    std::uint32_t x = 0;
    inp.number(x);
    s.push_back(x);
  }

  Text out(answer);
  std::uint32_t nf = 0;
  for (std::uint64_t g = 0; g < m; ++g) {
    std::uint32_t t = 0, sum = 0;
    if (out.number(t) != R::Ok) return Verdict::MissingNumber;
    nf += t;
    for (std::uint32_t j = 0; j < t; ++j) {
      std::uint32_t x = 0;
      if (out.number(x) != R::Ok) return Verdict::MissingNumber;
      bool found = x == 0 && unread > 0;
      for (std::uint32_t& e : l) {
        if (found) break;
        if (e == x) {
          e = 0;
          found = true;
        }
      }
      if (!found) return Verdict::LengthNotFound;
      sum += x;
    }
    if (sum != (g < s.size() ? s[g] : 0u)) return Verdict::WrongSum;
  }
  if (out.word() == R::Ok) return Verdict::ExtraWord;
  return nf != n ? Verdict::WrongLengthCount : Verdict::Correct;
}

}  // namespace vesk::fuzz
