// SPDX-License-Identifier: MIT
// Shared pieces of the library's unit tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/task_input.hpp"
#include "support/reader.hpp"

namespace vesk::test {

// Buffer sizes every table runs at: the smallest, sizes that split tokens
// and 16- and 64-byte blocks at every offset, and the default.
inline constexpr std::size_t kBufferSizes[] = {1, 2, 3, 7, 17, 64, kDefaultBufferSize};

// `unit` written `times` times.
inline std::string repeat(std::string_view unit, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += unit;
  return s;
}

// Yields its bytes, then fails. It can be read again from any offset, as
// a file can, and then fails at the same place.
class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(std::string_view bytes) : bytes_(bytes) {}
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override {
    if (pos_ == bytes_.size()) return -1;
    const std::size_t n = std::min(cap, bytes_.size() - pos_);
    std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
              bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n), dst);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  bool seek(std::uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    pos_ = static_cast<std::size_t>(offset);
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Every form of the byte scans that this processor runs: each must give the
// same results.
inline std::vector<scan::Kernels> kernels_here() {
  std::vector<scan::Kernels> all = {scan::Kernels::Base};
  if (scan::has_avx2()) all.push_back(scan::Kernels::Avx2);
  return all;
}

inline const char* kernels_name(scan::Kernels k) {
  return k == scan::Kernels::Avx2 ? "AVX2" : "base";
}

// The task data that the bytes of a task input file give.
inline TaskData task_from(std::string_view bytes) {
  StringSource src(bytes);
  Reader in(src);
  return read_task_input(in);
}

}  // namespace vesk::test
