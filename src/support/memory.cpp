// SPDX-License-Identifier: MIT
#include "support/memory.hpp"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vesk {
namespace {

constexpr std::size_t kHuge = kHugePageBytes;

#if defined(__linux__)
// Large blocks are whole huge pages on a huge-page boundary, so that none
// of them falls back to small pages at its ends.
std::size_t mapped_size(std::size_t bytes) { return (bytes + kHuge - 1) / kHuge * kHuge; }
#endif

}  // namespace

void* allocate_large(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= kHuge) {
    const std::size_t size = mapped_size(bytes);
    void* raw =
        mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHuge - 1) / kHuge * kHuge;
    if (aligned > start) munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + size + kHuge - (aligned + size); tail > 0)
      munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* p = reinterpret_cast<void*>(aligned);
    madvise(p, size, MADV_HUGEPAGE);
    return p;  // fresh anonymous pages are zero
  }
#endif
  void* p = std::calloc(bytes > 0 ? bytes : 1, 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void release_large(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
#if defined(__linux__)
  if (bytes >= kHuge) {
    munmap(p, mapped_size(bytes));
    return;
  }
#endif
  (void)bytes;
  std::free(p);
}

}  // namespace vesk
