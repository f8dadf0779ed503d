#include "pool.hpp"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vesk {
namespace {

// Zero-filled memory for the table. On Linux, large tables are fresh
// anonymous pages (already zero) in huge pages where the system allows, so
// that random lookups do not miss the TLB at every step.
void* allocate_zeroed(std::size_t bytes) {
#if defined(__linux__)
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (bytes >= kHuge) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);
    return p;
  }
#endif
  void* p = std::calloc(bytes, 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void release(void* p, std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= (std::size_t{2} << 20)) {
    munmap(p, bytes);
    return;
  }
#endif
  (void)bytes;
  std::free(p);
}

}  // namespace

Pool::Pool(std::uint32_t n, const std::vector<std::uint32_t>& lengths) {
  // At most half full, so that a probe for an absent length ends soon.
  size_ = 2;
  while (size_ < 2 * lengths.size()) size_ *= 2;
  slots_ = static_cast<Slot*>(allocate_zeroed(size_ * sizeof(Slot)));
  mask_ = size_ - 1;
  zeros_ = n - lengths.size();
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    if (i + kAhead < lengths.size()) prefetch(lengths[i + kAhead]);
    const std::uint32_t length = lengths[i];
    if (length == 0) {
      ++zeros_;
      continue;
    }
    Slot& slot = slots_[find(length)];
    slot.length = length;
    ++slot.count;
  }
}

Pool::~Pool() { release(slots_, size_ * sizeof(Slot)); }

}  // namespace vesk
