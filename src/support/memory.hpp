// SPDX-License-Identifier: MIT
// Memory for the large tables: zero-filled, and on Linux in huge pages where
// the system allows. A page fault costs microseconds, so a table of many
// megabytes faulted in 4 KiB pages costs more than the work done in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace vesk {

// From this size on, large blocks are whole huge pages where the system has them.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Zero-filled memory of `bytes` bytes; throws std::bad_alloc.
void* allocate_large(std::size_t bytes);
// Gives back memory from allocate_large with the same size.
void release_large(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocate_large(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { release_large(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const LargeAllocator<U>&) const noexcept {
    return false;
  }
};

using LengthList = std::vector<std::uint32_t, LargeAllocator<std::uint32_t>>;

// Room for values that is not written before use, so that only the pages
// written are touched.
class LargeArray {
 public:
  LargeArray() = default;
  ~LargeArray() { large_.deallocate(data_, count_); }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;
  // Room for `count` values, in place of what was held.
  void reset(std::size_t count) {
    std::uint32_t* const data = large_.allocate(count);
    large_.deallocate(data_, count_);
    data_ = data;
    count_ = count;
  }
  std::uint32_t* data() { return data_; }

 private:
  LargeAllocator<std::uint32_t> large_;
  std::size_t count_ = 0;
  std::uint32_t* data_ = nullptr;
};

}  // namespace vesk
