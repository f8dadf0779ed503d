// SPDX-License-Identifier: MIT
#include "model.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace vesk::fuzz {
namespace {

enum class Read { Ok, NoMatch, End };

bool space(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool digit(int c) { return c >= '0' && c <= '9'; }
bool sign(int c) { return c == '+' || c == '-'; }

// The text of a file, one byte at a time, with the raw offset of each byte.
class Text {
 public:
  explicit Text(std::string_view bytes) : bytes_(bytes) {}

  int get() {
    if (pending_ >= 0) {
      const int c = pending_;
      pending_ = -1;
      last_at_ = pending_at_;
      return c;
    }
    last_at_ = position_;
    int c = raw();
    if (c == 0x1A) {
      ended_ = true;
      return -1;
    }
    if (c == 0x0D) {
      last_at_ = position_;
      c = raw();
    }
    return c;
  }

  Read number(std::uint32_t& out) {
    int c = skip_space();
    if (c < 0) return Read::End;
    const bool negative = c == '-';
    if (sign(c)) {
      c = get();
      if (c < 0) return Read::End;
    }
    if (!digit(c)) {
      give_back(c);
      return Read::NoMatch;
    }
    std::uint32_t value = 0;
    while (digit(c)) {
      value = value * 10u + static_cast<std::uint32_t>(c - '0');
      c = get();
    }
    if (c >= 0) give_back(c);
    out = negative ? 0u - value : value;
    return Read::Ok;
  }

  Read word() {
    const int c = skip_space();
    if (c < 0) return Read::End;
    give_back(c);
    return Read::Ok;
  }

  // Every later number() fails without consuming anything.
  bool stuck() const {
    if (pending_ < 0) return ended_;
    return !space(pending_) && !sign(pending_) && !digit(pending_);
  }

  // The place of the token that the last number() or word() began at.
  ModelPlace token_place() {
    ModelPlace p;
    if (token_at_end_) {
      p.at_end = true;
      return p;
    }
    p.line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < token_at_; ++i) {
      if (bytes_[i] == '\n') {
        ++p.line;
        line_start = i + 1;
      }
    }
    p.column = token_at_ - line_start + 1;
    // The token's bytes of text, up to white space: the first as it is (it
    // may follow a CR), the rest under the byte rules.
    p.bytes += bytes_[token_at_];
    Text rest(bytes_.substr(token_at_ + 1));
    for (int c = rest.get(); c >= 0 && !space(c) && p.bytes.size() < 33; c = rest.get())
      p.bytes += static_cast<char>(c);
    return p;
  }

 private:
  int skip_space() {
    int c = get();
    while (space(c)) c = get();
    token_at_ = last_at_;
    token_at_end_ = c < 0;
    return c;
  }

  void give_back(int c) {
    pending_ = c;
    pending_at_ = last_at_;
  }

  int raw() {
    if (ended_ || position_ >= bytes_.size()) {
      ended_ = true;
      return -1;
    }
    return static_cast<unsigned char>(bytes_[position_++]);
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
  int pending_ = -1;
  std::size_t pending_at_ = 0;
  std::size_t last_at_ = 0;  // the raw offset of the byte get() returned last
  std::size_t token_at_ = 0;
  bool token_at_end_ = false;
  bool ended_ = false;
};

}  // namespace

ModelResult model_check(std::string_view task_input, std::string_view answer) {
  Text task(task_input);
  std::uint32_t pieces = 0, groups = 0;
  if (task.number(pieces) == Read::Ok) task.number(groups);
  // The entries read; the entries never read hold 0 and are counted.
  std::vector<std::uint32_t> table, sums;
  std::uint64_t read = 0;
  for (; read < pieces && !task.stuck(); ++read) {
    std::uint32_t length = 0;
    task.number(length);
    table.push_back(length);
  }
  const std::uint64_t unread = pieces - read;
  for (std::uint64_t k = 0; k < groups && !task.stuck(); ++k) {
    std::uint32_t sum = 0;
    task.number(sum);
    sums.push_back(sum);
  }

  Text out(answer);
  ModelResult result;
  auto verdict = [&](Verdict v) {
    result.verdict = v;
    if (v != Verdict::WrongLengthCount && v != Verdict::Correct) result.place = out.token_place();
    return result;
  };
  // The search for the first equal entry, which overwrites it with 0. A
  // long table is scanned as its counts instead, so that inputs of a
  // million pieces can be judged too: a scan finds a length while an entry
  // holds it, and which of the equal entries it takes does not matter.
  const bool counted_table = table.size() > kModelScanned;
  std::map<std::uint32_t, std::uint64_t> left;
  std::uint64_t zero_entries = unread;
  if (counted_table) {
    for (const std::uint32_t entry : table) entry == 0 ? ++zero_entries : ++left[entry];
  }
  auto search = [&](std::uint32_t length) {
    if (counted_table) {
      if (length == 0) return zero_entries > 0;
      const auto it = left.find(length);
      if (it == left.end() || it->second == 0) return false;
      --it->second;
      ++zero_entries;
      return true;
    }
    if (length == 0 && unread > 0) return true;
    for (std::uint32_t& entry : table) {
      if (entry == length) {
        entry = 0;
        return true;
      }
    }
    return false;
  };
  std::uint32_t counted = 0;
  for (std::uint64_t group = 0; group < groups; ++group) {
    std::uint32_t count = 0, total = 0;
    if (out.number(count) != Read::Ok) return verdict(Verdict::MissingNumber);
    counted += count;
    for (std::uint32_t j = 0; j < count; ++j) {
      std::uint32_t length = 0;
      if (out.number(length) != Read::Ok) return verdict(Verdict::MissingNumber);
      if (!search(length)) return verdict(Verdict::LengthNotFound);
      total += length;
    }
    if (total != (group < sums.size() ? sums[group] : 0u)) return verdict(Verdict::WrongSum);
  }
  if (out.word() == Read::Ok) return verdict(Verdict::ExtraWord);
  return verdict(counted != pieces ? Verdict::WrongLengthCount : Verdict::Correct);
}

}  // namespace vesk::fuzz
