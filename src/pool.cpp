#include "pool.hpp"

namespace vesk {
namespace {

// A 32-bit finaliser: spreads every input bit over the whole word, so
// lengths that share their low bits still land in different slots.
std::uint32_t mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

}  // namespace

Pool::Pool(std::uint32_t n, const std::vector<std::uint32_t>& lengths) {
  // At most half full, so that a probe for an absent length ends soon.
  std::size_t size = 2;
  while (size < 2 * lengths.size()) size *= 2;
  slots_.assign(size, Slot{0, 0});
  mask_ = size - 1;
  zeros_ = n - lengths.size();
  for (const std::uint32_t length : lengths) {
    if (length == 0) {
      ++zeros_;
      continue;
    }
    Slot& slot = slots_[find(length)];
    slot.length = length;
    ++slot.count;
  }
}

// The slot that holds `length`, or the free slot where it would go.
std::size_t Pool::find(std::uint32_t length) const {
  std::size_t i = mix(length) & mask_;
  while (slots_[i].length != 0 && slots_[i].length != length) i = (i + 1) & mask_;
  return i;
}

bool Pool::take(std::uint32_t length) {
  if (length == 0) return zeros_ > 0;
  Slot& slot = slots_[find(length)];
  if (slot.count == 0) return false;
  --slot.count;
  ++zeros_;
  return true;
}

}  // namespace vesk
