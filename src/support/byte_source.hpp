// SPDX-License-Identifier: MIT
// Byte sources: where the text reader and the front ends take raw bytes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vesk {

// A source of raw bytes. read() stores at most `cap` bytes at `dst` and
// returns how many it stored: 0 at the end of the data, -1 when it fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::ptrdiff_t read(unsigned char* dst, std::size_t cap) = 0;
  // Makes the next read start at raw offset `offset` from where the source
  // began; false when it cannot (a pipe, say), and nothing changes then.
  virtual bool seek(std::uint64_t) { return false; }
  // The errno of the read that failed, 0 when none did.
  virtual int error() const { return 0; }
};

// Serves the bytes of a string; the string must outlive the source.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  explicit StringSource(const char* bytes) : bytes_(bytes) {}
  explicit StringSource(std::string&&) = delete;  // would outlive its bytes
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override {
    const std::size_t n = cap < bytes_.size() - pos_ ? cap : bytes_.size() - pos_;
    if (n > 0) std::memcpy(dst, bytes_.data() + pos_, n);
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

}  // namespace vesk
