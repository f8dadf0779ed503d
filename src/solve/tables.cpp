// SPDX-License-Identifier: MIT
#include "solve/tables.hpp"

#include <algorithm>
#include <cstring>

namespace vesk::solve {
namespace {

// dst |= src << shift, over the words [from, to) of tables of `words` words
// (from >= 1 past the shift's whole words), from the top down, so that src
// may be dst.
void shift_or(std::uint64_t* dst, const std::uint64_t* src, std::size_t from, std::size_t to,
              std::size_t w, unsigned b) {
  if (b == 0) {
    for (std::size_t i = to; i-- > from;) dst[i] |= src[i - w];
  } else {
    for (std::size_t i = to; i-- > from;)
      dst[i] |= (src[i - w] << b) | (src[i - w - 1] >> (64 - b));
  }
}

}  // namespace

bool add_pieces(std::uint64_t* bits, std::size_t words, std::uint64_t v, std::uint64_t count,
                Meter* meter) {
  // Words a block: the meter is looked at between blocks.
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  // Binary parts 1, 2, 4, ... and the rest cover every count from 0 up.
  for (std::uint64_t part = 1; count > 0; part *= 2) {
    const std::uint64_t take = std::min(part, count);
    count -= take;
    const std::uint64_t shift = v * take;
    if (shift >= words * 64) break;
    const auto w = static_cast<std::size_t>(shift / 64);
    const auto b = static_cast<unsigned>(shift % 64);
    for (std::size_t to = words; to > w + 1;) {
      const std::size_t from = to - std::min(to - (w + 1), kBlock);
      if (meter != nullptr && meter->spend((to - from) / kWordsPerUnit)) return false;
      shift_or(bits, bits, from, to, w, b);
      to = from;
    }
    bits[w] |= b == 0 ? bits[0] : bits[0] << b;
  }
  return true;
}

void sorted_subset_sums(const std::uint64_t* values, std::size_t n, bool unique,
                        std::vector<SubsetSum>& out) {
  const auto at = static_cast<long>(out.size());
  out.push_back({0, 0});
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t size = out.size() - static_cast<std::size_t>(at);
    for (std::size_t e = 0; e < size; ++e) {
      const SubsetSum& s = out[static_cast<std::size_t>(at) + e];
      out.push_back({s.first + values[i], s.second | (std::uint32_t{1} << i)});
    }
    std::inplace_merge(out.begin() + at, out.begin() + at + static_cast<long>(size), out.end(),
                       [](const SubsetSum& a, const SubsetSum& b) { return a.first < b.first; });
    if (unique)
      out.erase(
          std::unique(out.begin() + at, out.end(),
                      [](const SubsetSum& a, const SubsetSum& b) { return a.first == b.first; }),
          out.end());
  }
}

void FailMemo::init(std::size_t key_words, std::size_t budget_bytes) {
  key_words_ = key_words;
  // Keys, and at most two slots an entry, three while the table grows.
  max_entries_ = budget_bytes / (key_words * 4 + 3 * sizeof(Slot));
  if (max_entries_ < 16) max_entries_ = 0;
}

bool FailMemo::contains(std::uint64_t hash, const std::uint32_t* key) const {
  if (slots_.empty()) return false;
  for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const Slot& s = slots_[i];
    if (s.entry == kEmpty) return false;
    if (s.hash == hash && std::memcmp(&keys_[s.entry * key_words_], key, key_words_ * 4) == 0)
      return true;
  }
}

void FailMemo::insert(std::uint64_t hash, const std::uint32_t* key) {
  if (count_ >= max_entries_) return;
  if ((count_ + 1) * 2 > slots_.size()) grow();
  if (slots_.empty()) return;
  reserve_within(keys_, (count_ + 1) * key_words_, max_entries_ * key_words_);
  keys_.insert(keys_.end(), key, key + key_words_);
  place(hash, static_cast<std::uint32_t>(count_));
  ++count_;
}

void FailMemo::place(std::uint64_t hash, std::uint32_t entry) {
  std::size_t i = hash & mask_;
  while (slots_[i].entry != kEmpty) i = (i + 1) & mask_;
  slots_[i] = {hash, entry};
}

void FailMemo::grow() {
  const std::size_t pow2 = slots_.empty() ? 1024 : slots_.size() * 2;
  if (pow2 > max_entries_ * 2) {
    max_entries_ = count_;  // cannot grow within the budget
    return;
  }
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(pow2, Slot{0, kEmpty});
  mask_ = pow2 - 1;
  for (const Slot& s : old)
    if (s.entry != kEmpty) place(s.hash, s.entry);
}

}  // namespace vesk::solve
