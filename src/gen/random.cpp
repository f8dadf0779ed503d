// SPDX-License-Identifier: MIT
#include "gen/random.hpp"

namespace vesk::gen {

Rng::Rng(std::uint64_t seed) {
  // splitmix64 never yields four zero words in a row, the one state
  // xoshiro cannot leave.
  for (std::uint64_t& word : s_) word = splitmix64(seed);
}

std::uint64_t Rng::next() {
  const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

std::uint64_t Rng::below(std::uint64_t n) {
  // Values below 2^64 mod n would make small results more likely.
  const std::uint64_t floor = (0 - n) % n;
  for (;;) {
    const std::uint64_t x = next();
    if (x >= floor) return x % n;
  }
}

std::uint64_t Rng::between(std::uint64_t lo, std::uint64_t hi) {
  if (lo == 0 && hi == UINT64_MAX) return next();
  return lo + below(hi - lo + 1);
}

std::uint64_t seed_from_arguments(const std::vector<std::string_view>& args) {
  // FNV-1a over the bytes, with a zero byte after each argument, then one
  // splitmix64 step to spread the bits.
  std::uint64_t h = 0xcbf29ce484222325u;
  const auto mix = [&h](unsigned char byte) { h = (h ^ byte) * 0x100000001b3u; };
  for (const std::string_view a : args) {
    for (const char c : a) mix(static_cast<unsigned char>(c));
    mix(0);
  }
  return splitmix64(h);
}

}  // namespace vesk::gen
