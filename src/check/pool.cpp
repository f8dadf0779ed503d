// SPDX-License-Identifier: MIT
#include "check/pool.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "support/memory.hpp"

namespace vesk {
namespace {

constexpr unsigned kFirstBits = 10;
constexpr std::size_t kSample = 4096;
// Where a sample holds at most two distinct lengths (one more counted), the
// batch build looks for runs of equal lengths.
constexpr std::size_t kFewForRuns = 3;

}  // namespace

Pool::Pool() { allocate(kFirstBits); }

Pool::~Pool() { release(); }

Pool::Pool(const Pool& other)
    : many_(other.many_),
      distinct_(other.distinct_),
      added_(other.added_),
      zero_pieces_(other.zero_pieces_),
      zeros_(other.zeros_) {
  allocate(32 - other.shift_);
  std::memcpy(slots_, other.slots_, size_ * kSlotBytes);
}

Pool& Pool::operator=(const Pool& other) {
  if (this != &other) *this = Pool(other);
  return *this;
}

Pool::Pool(Pool&& other) noexcept
    : slots_(std::exchange(other.slots_, nullptr)),
      many_(std::move(other.many_)),
      size_(std::exchange(other.size_, 0)),
      mask_(other.mask_),
      shift_(other.shift_),
      distinct_(other.distinct_),
      added_(other.added_),
      zero_pieces_(other.zero_pieces_),
      zeros_(other.zeros_) {}

Pool& Pool::operator=(Pool&& other) noexcept {
  if (this != &other) {
    release();
    slots_ = std::exchange(other.slots_, nullptr);
    many_ = std::move(other.many_);
    size_ = std::exchange(other.size_, 0);
    mask_ = other.mask_;
    shift_ = other.shift_;
    distinct_ = other.distinct_;
    added_ = other.added_;
    zero_pieces_ = other.zero_pieces_;
    zeros_ = other.zeros_;
  }
  return *this;
}

void Pool::allocate(unsigned bits) {
  size_ = std::size_t{1} << bits;
  mask_ = size_ - 1;
  shift_ = 32 - bits;
  slots_ = static_cast<std::uint8_t*>(allocate_large(size_ * kSlotBytes));
}

void Pool::release() noexcept {
  release_large(slots_, size_ * kSlotBytes);
  slots_ = nullptr;
}

std::uint32_t Pool::count_at(std::size_t i) const { return count_of(i) + many_.get(key_of(i)); }

bool Pool::refill(std::size_t i) {
  std::uint32_t* reserve = many_.find(key_of(i));
  if (reserve == nullptr || *reserve == 0) return false;
  const std::uint32_t batch = std::min<std::uint32_t>(*reserve, kBatch);
  *reserve -= batch;
  count_of(i) = static_cast<std::uint8_t>(batch);
  return true;
}

void Pool::ManyCounts::grow() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> old(
      std::max<std::size_t>(16, 2 * slots_.size()));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const auto& s : old) {
    if (s.first == 0) continue;
    std::size_t i = mix(s.first) & mask;
    while (slots_[i].first != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

std::uint32_t* Pool::ManyCounts::find(std::uint32_t length) {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = mix(length) & mask; slots_[i].first != 0; i = (i + 1) & mask) {
    if (slots_[i].first == length) return &slots_[i].second;
  }
  return nullptr;
}

std::uint32_t Pool::ManyCounts::get(std::uint32_t length) const {
  const std::uint32_t* count = const_cast<ManyCounts*>(this)->find(length);
  return count != nullptr ? *count : 0;
}

// Keeps the table at most half full once `more` new lengths are in.
void Pool::grow_for(std::size_t more) {
  if (2 * (distinct_ + more) <= size_) return;
  unsigned bits = 32 - shift_;
  while ((std::size_t{1} << bits) < 2 * (distinct_ + more)) {
    if (bits == 32) throw std::bad_alloc();  // more distinct lengths than a table can index
    ++bits;
  }
  resize(bits);
}

// The slots are moved in table order, which is hash order, so the new table
// is written from end to end rather than at random.
void Pool::resize(unsigned bits) {
  std::uint8_t* const old = slots_;
  const std::size_t old_size = size_;
  allocate(bits);
  for (std::size_t k = 0; k < old_size; ++k) {
    std::uint32_t key;
    std::memcpy(&key, old + kSlotBytes * k, sizeof key);
    if (key == 0) continue;
    std::size_t i = home(key);
    while (key_of(i) != 0) i = (i + 1) & mask_;
    std::memcpy(slots_ + kSlotBytes * i, old + kSlotBytes * k, kSlotBytes);
  }
  release_large(old, old_size * kSlotBytes);
}

void Pool::add_many(const std::uint32_t* lengths, std::size_t count) {
  if (count <= 4 * kSample) {
    add_all(lengths, count);
    return;
  }
  // A poor guess costs time only: the table still grows as it must.
  const std::size_t want = estimate_distinct(lengths, count) + 1;
  {
    unsigned bits = 32 - shift_;
    // A table of few lengths is made sparse, so that probes rarely collide.
    const std::size_t room = want <= 2048 ? 16 * want : 2 * want;
    while (bits < 32 && (std::size_t{1} << bits) < room) ++bits;
    if (bits > 32 - shift_) resize(bits);
  }
  if (size_ * kSlotBytes <= (std::size_t{1} << 20)) {
    // Small enough to stay in cache whatever the order; lengths repeat in
    // runs where the sample holds very few.
    add_lengths(lengths, count, want <= kFewForRuns);
    return;
  }
  // Large: group the lengths by the top bits of their hash first, so that
  // the inserts walk the table once from end to end instead of at random.
  const unsigned part_bits = 10;
  std::vector<std::size_t> start(std::size_t{1} << part_bits, 0);
  for (std::size_t k = 0; k < count; ++k) ++start[mix(lengths[k]) >> (32 - part_bits)];
  std::size_t total = 0;
  for (std::size_t& s : start) {
    const std::size_t c = s;
    s = total;
    total += c;
  }
  std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> grouped(count);
  for (std::size_t k = 0; k < count; ++k)
    grouped[start[mix(lengths[k]) >> (32 - part_bits)]++] = lengths[k];
  add_all(grouped.data(), count);
}

void Pool::add_all(const std::uint32_t* lengths, std::size_t count) {
  add_lengths(lengths, count, false);
}

void Pool::add_lengths(const std::uint32_t* lengths, std::size_t count, bool runs) {
  added_ += count;
  for (std::size_t k = 0; k < count;) {
    const std::uint32_t length = lengths[k];
    // With `runs`, a run of equal lengths is added at once: one slot visit,
    // and no count that waits for its own last update. Where runs are rare,
    // looking for them costs more than it saves.
    std::size_t same = 1;
    if (runs) {
      while (k + same < count && lengths[k + same] == length) ++same;
    }
    k += same;
    if (length == 0) {
      zero_pieces_ += same;
      zeros_ += same;
      continue;
    }
    std::size_t i = home(length);
    for (std::uint32_t key = key_of(i); key != length && key != 0; key = key_of(i))
      i = (i + 1) & mask_;
    if (key_of(i) == 0) {
      if (2 * (distinct_ + 1) > size_) {
        grow_for(1);
        i = home(length);
        while (key_of(i) != 0) i = (i + 1) & mask_;
      }
      set_key(i, length);
      ++distinct_;
    }
    // As one at a time: a full slot sends its batch to the reserve and
    // starts again at 1.
    std::uint8_t& slot = count_of(i);
    const std::uint64_t total = slot + std::uint64_t{same};
    const std::uint64_t full = (total - 1) / kBatch;
    if (full > 0) many_.slot(length) += static_cast<std::uint32_t>(full * kBatch);
    slot = static_cast<std::uint8_t>(total - full * kBatch);
  }
}

void Pool::set_entries(std::uint32_t n) {
  if (n > added_) zeros_ += n - added_;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> Pool::unused() const {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (std::size_t i = 0; i < size_; ++i) {
    if (key_of(i) == 0) continue;
    if (const std::uint32_t c = count_at(i); c > 0) out.emplace_back(key_of(i), c);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The distinct values seen in an even sample, plus the bias-corrected Chao1
// estimate of those unseen, f1 (f1 - 1) / (2 (f2 + 1)), where f1 values were
// seen once and f2 twice; at most the count.
std::size_t estimate_distinct(const std::uint32_t* lengths, std::size_t count) {
  const std::size_t step = count > kSample ? count / kSample : 1;
  Pool sample;
  for (std::size_t k = 0; k * step < count && k < kSample; ++k) sample.add(lengths[k * step]);
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> seen = sample.unused();
  std::uint64_t f1 = 0, f2 = 0;
  for (const auto& [length, c] : seen) {
    f1 += c == 1;
    f2 += c == 2;
  }
  if (step == 1) return seen.size() + (sample.zero_entries() > 0 ? 1 : 0);
  const double unseen = static_cast<double>(f1) * static_cast<double>(f1 > 0 ? f1 - 1 : 0) /
                        (2.0 * static_cast<double>(f2 + 1));
  const double expect =
      std::min(static_cast<double>(seen.size()) + unseen, static_cast<double>(count));
  return static_cast<std::size_t>(expect);
}

}  // namespace vesk
