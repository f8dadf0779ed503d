// SPDX-License-Identifier: MIT
#include "check/check.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "check/pool.hpp"
#include "support/platform.hpp"
#ifndef VESK_NO_SORTED_MATCH
#include "check/sorted_match.hpp"
#endif

namespace vesk {
namespace {

// The answer's numbers in order, parsed a little ahead of the check so that
// the pool slots of the coming lengths are already loading when they are
// looked up. Only text already buffered is parsed ahead, so nothing is read
// from the file that the check would not read anyway. Where the reader
// tracks places, it also knows where the last number taken began.
class Numbers {
 public:
  // `pool`, where given, gets the coming lengths to prefetch.
  Numbers(Reader& in, const Pool* pool, bool track) : in_(in), pool_(pool), track_(track) {}

  // The next number; false where read_number would not report one.
  bool next(std::uint32_t& x) {
    if (size_ - head_ < kAhead) top_up();
    if (head_ == size_) {
      std::uint32_t v = 0;
      if (in_.read_number(v) != ReadResult::Ok) return false;
      x = v;
      last_start_ = in_.token_offset();
    } else {
      last_start_ = starts_[head_];
      x = ahead_[head_++];
    }
    ++taken_;
    return true;
  }

  // The numbers parsed ahead, which next() yields first: their count, and
  // in `*at` where they are. 0 only where nothing more of the buffered text
  // can be parsed ahead.
  std::size_t ahead(const std::uint32_t** at) {
    if (head_ == size_) top_up();
    *at = ahead_ + head_;
    return size_ - head_;
  }

  // Where the k-th number parsed ahead begins (with places tracked).
  std::uint64_t start_ahead(std::size_t k) const { return starts_[head_ + k]; }

  // Takes the first `k` numbers parsed ahead, as k calls of next() would.
  void drop(std::size_t k) {
    if (k == 0) return;
    head_ += k;
    taken_ += k;
    last_start_ = starts_[head_ - 1];
  }

  // How many numbers next(), drop() and skip_zeros() have yielded.
  std::uint64_t taken() const { return taken_; }

  // Where the last number taken began (with places tracked).
  std::uint64_t last_start() const { return last_start_; }

  // Whether a word follows the last number taken; `*at` receives where.
  bool word_follows(std::uint64_t* at) {
    if (head_ != size_) {
      *at = starts_[head_];
      return true;
    }
    const bool found = in_.read_word() == ReadResult::Ok;
    *at = in_.token_offset();
    return found;
  }

  // Skips up to `max` numbers 0 that come next, and returns how many.
  std::uint32_t skip_zeros(std::uint32_t max) {
    std::uint32_t n = 0;
    while (n < max && head_ < size_ && ahead_[head_] == 0) {
      last_start_ = starts_[head_];
      ++head_;
      ++n;
    }
    if (n < max && head_ == size_) {
      const std::uint32_t more = in_.skip_zeros(max - n);
      if (more > 0) last_start_ = in_.last_zero_offset();
      n += more;
    }
    taken_ += n;
    return n;
  }

 private:
  static constexpr std::size_t kAhead = 16;
  static constexpr std::size_t kCapacity = 256;

  void top_up() {
    const std::size_t left = size_ - head_;
    std::memmove(ahead_, ahead_ + head_, left * sizeof ahead_[0]);
    if (track_) std::memmove(starts_, starts_ + head_, left * sizeof starts_[0]);
    head_ = 0;
    const std::size_t got =
        in_.read_buffered(ahead_ + left, kCapacity - left, track_ ? starts_ + left : nullptr);
    size_ = left + got;
    if (pool_ != nullptr) {
      for (std::size_t i = left; i < size_; ++i) pool_->prefetch(ahead_[i]);
    }
  }

  Reader& in_;
  const Pool* pool_;
  const bool track_;
  std::uint32_t ahead_[kCapacity];
  std::uint64_t starts_[kCapacity] = {};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::uint64_t taken_ = 0;
  std::uint64_t last_start_ = 0;
};

// Where a walk through the answer stands: the group (from 0), whether it
// is within one, the length's index there (from 1; 0 for its count), the
// length, the group's sum so far and the group counts so far.
struct Stand {
  bool in_group = false;
  std::uint32_t group = 0, index = 0, length = 0, sum = 0, counted = 0;
};

// Records in `d` what the verdict `v`, at `s` after `numbers` numbers,
// concerns: `at` is where its place is, `with_bytes` whether its bytes are
// shown. The reading is over, so the bytes may be read on to their end.
void record(CheckDetail& d, Verdict v, const Stand& s, std::uint64_t numbers, Reader& answer,
            std::uint64_t at, bool with_bytes) {
  d = CheckDetail{};
  d.group = s.in_group ? s.group + 1 : 0;
  d.index = s.in_group ? s.index : 0;
  d.value = s.length;
  d.total = s.sum;
  d.counted = s.counted;
  d.numbers = numbers;
  if (v == Verdict::MissingNumber && answer.token_at_end()) {
    d.place.known = d.place.at_end = true;
  } else if (v != Verdict::WrongLengthCount && v != Verdict::Correct &&
             v != Verdict::MissingOutput) {
    d.place = with_bytes ? answer.place_reading_on(at) : answer.place_of(at, false);
  }
}

#ifndef VESK_NO_SORTED_MATCH
// What the check by sorting keeps where a detail is wanted, to find the
// first length without a piece afterwards: for every kMarkEvery-th length
// taken, a mark of where the walk stood, with how many lengths each bucket
// held then. A length without a piece is found in its bucket; the marks say
// after which mark it comes, and a second reading of the answer from there
// finds it and its place.
struct Trail {
  struct Mark {
    std::uint64_t raw = 0;      // the raw offset of the length's first byte
    std::uint64_t numbers = 0;  // the numbers taken before it
    std::uint32_t count = 0;    // its group's count
    Stand stand;                // with the length's index
  };
  static constexpr std::size_t kMarkEvery = 4096;
  std::vector<Mark> marks;
  std::vector<std::uint32_t> held;  // per mark, kBuckets counts
};

// Reads the answer again from mark `m`, walking as the check did, up to
// the first non-zero length for which `is_it` holds, and records in `d`
// what concerns it. False where the answer no longer holds it (it changed
// since).
template <class IsIt>
bool reread_to(Reader& answer, std::uint32_t groups, const Trail::Mark& m, IsIt is_it,
               CheckDetail& d) {
  ByteSource& src = answer.source();
  if (!src.seek(m.raw)) return false;
  Reader in(src, answer.buffer_size(), true, answer.kernels(), true);
  Numbers numbers(in, nullptr, true);
  Stand s = m.stand;
  std::uint32_t count = m.count;
  for (;;) {
    if (!numbers.next(s.length)) return false;
    if (s.length != 0) {
      if (is_it(s.length)) {
        record(d, Verdict::LengthNotFound, s, m.numbers + numbers.taken(), in, numbers.last_start(),
               true);
        d.place.offset += m.raw;
        return !in.failed();
      }
      s.sum += s.length;
    } else {
      s.index += numbers.skip_zeros(count - s.index);
    }
    // On to the next length, past the groups that end here.
    while (s.index == count) {
      if (++s.group == groups || !numbers.next(count)) return false;
      s.sum = s.index = 0;
      s.counted += count;
    }
    ++s.index;
  }
}

// The check with the lengths matched by sorting. It walks the answer as the
// lookup would, for everything a lookup does not decide (counts, sums, the
// zero rule, the trailing word), and hands the non-zero lengths it takes to
// the match. The walk ends at the first fault that needs no lookup, or at
// the end. If the lengths taken up to there all fit among the pieces, that
// fault is the verdict; otherwise some length before it is not found, which
// comes first. A length that cannot fit whatever came before ends the walk
// at once. With `detail`, the answer must be one that can be read again: the
// places of the faults are tracked as the lookup tracks them, and where a
// length has no piece, the first one in reading order is found among those
// kept, and its place by reading the answer again from the mark before it.
Verdict check_sorted(TaskData& task, Reader& answer, CheckDetail* detail) {
  SortedMatch match(std::move(task.lengths));  // the match holds the pieces now
  // Entries that hold 0 from the start: pieces of length 0 and lengths never read.
  const bool zero_entry = task.n > match.pieces();
  Numbers numbers(answer, nullptr, detail != nullptr);
  std::unique_ptr<Trail> trail(detail != nullptr ? new Trail : nullptr);

  Stand s;
  std::uint32_t count = 0;
  // Marks where the walk stands before the non-zero length that begins at
  // `start`, the index-th of its group, after `before` numbers.
  auto keep = [&](std::uint64_t start, std::uint32_t index, std::uint64_t before) {
    if (match.taken() % Trail::kMarkEvery != 0) return;
    Stand at = s;
    at.index = index;
    trail->marks.push_back({answer.place_of(start, false).offset, before, count, at});
    trail->held.resize(trail->held.size() + SortedMatch::kBuckets);
    match.taken_per_bucket(trail->held.data() + trail->held.size() - SortedMatch::kBuckets);
  };
  // The first length without a piece, in reading order, where `shorts`
  // found one in each bucket that has one: the earliest mark after which
  // one of them comes, and from there the first of them read.
  auto first_short = [&](const std::vector<SortedMatch::Short>& shorts) {
    const std::uint32_t* const held = trail->held.data();
    std::size_t from = trail->marks.size() - 1;
    for (const SortedMatch::Short& x : shorts) {
      std::size_t t = 0;
      while (t + 1 < trail->marks.size() &&
             held[(t + 1) * SortedMatch::kBuckets + x.bucket] <= x.index)
        ++t;
      from = std::min(from, t);
    }
    std::uint32_t seen[SortedMatch::kBuckets];
    std::memcpy(seen, held + from * SortedMatch::kBuckets, sizeof seen);
    bool had = false;
    auto is_it = [&](std::uint32_t length) {
      const std::size_t b = SortedMatch::bucket_of(length);
      for (const SortedMatch::Short& x : shorts) {
        if (x.bucket == b && x.index == seen[b]) {
          had = x.had;
          return true;
        }
      }
      ++seen[b];
      return false;
    };
    if (!reread_to(answer, task.m, trail->marks[from], is_it, *detail)) *detail = CheckDetail{};
    detail->had_value = had;
    return Verdict::LengthNotFound;
  };
  // Whether the lengths taken so far all fit; with a detail, without
  // changing their order.
  std::vector<SortedMatch::Short> shorts;
  auto all_fit = [&] {
    if (detail == nullptr) return match.fits();
    shorts = match.shortfalls();
    return shorts.empty();
  };
  // A length add() refused, or one that ended the walk: some length up to
  // it has no piece.
  auto refused = [&](std::uint32_t length) {
    return detail == nullptr ? Verdict::LengthNotFound : first_short(match.shortfalls(&length));
  };
  auto not_fit = [&] { return detail == nullptr ? Verdict::LengthNotFound : first_short(shorts); };
  // Records what the fault that ended the walk concerns, as the lookup does.
  auto finish = [&](Verdict v, std::uint64_t at = 0, bool with_bytes = false) {
    if (detail != nullptr) record(*detail, v, s, numbers.taken(), answer, at, with_bytes);
    return v;
  };
  // The verdict of a walk that ended at `fault`.
  auto judged = [&](Verdict fault, std::uint64_t at = 0, bool with_bytes = false) {
    return all_fit() ? finish(fault, at, with_bytes) : not_fit();
  };
  auto missing = [&] { return judged(Verdict::MissingNumber, answer.token_offset(), true); };
  // A read that failed ends the text. The lookup would have made that read
  // only if every length before it was found; otherwise it stopped earlier.
  auto failed = [&] { return judged(Verdict::MissingOutput); };

  // Zeros and empty groups take no piece, and may come for ever (up to 2^32
  // counts of 2^32 - 1 zeros, or from a FIFO): the lookup would have stopped
  // at a length without a piece before them, so the lengths taken are
  // matched again after every 8 N numbers (2^20 at least) where some were
  // taken since the last match: one match at most for a tail of zeros, and
  // none for an answer of the usual size.
  const std::uint64_t match_every =
      std::max<std::uint64_t>(std::uint64_t{1} << 20, 8 * std::uint64_t{match.pieces()});
  std::uint64_t next_match = match_every;
  std::uint64_t matched = 0;  // the lengths taken at the last match, which fitted
  auto fits_so_far = [&] {
    if (numbers.taken() < next_match || match.taken() == matched) return true;
    next_match = numbers.taken() + match_every;
    matched = match.taken();
    return all_fit();
  };

  for (; s.group < task.m; ++s.group) {
    if (!fits_so_far()) return not_fit();
    s.in_group = true;
    s.index = s.sum = count = 0;
    const bool got_count = numbers.next(count);
    if (answer.failed()) return failed();
    if (!got_count) return missing();
    s.counted += count;
    while (s.index < count) {
      // The lengths parsed ahead go in a run, up to a 0.
      const std::uint32_t* ahead = nullptr;
      const std::size_t run = std::min<std::size_t>(numbers.ahead(&ahead), count - s.index);
      std::size_t k = 0;
      if (trail) {
        for (; k < run && ahead[k] != 0; ++k) {
          keep(numbers.start_ahead(k), s.index + static_cast<std::uint32_t>(k) + 1,
               numbers.taken() + k);
          if (!match.add(ahead[k])) return refused(ahead[k]);
          s.sum += ahead[k];
        }
      } else {
        // The sum in a local: the lengths the match writes could alias it.
        std::uint32_t sum = s.sum;
        for (; k < run && ahead[k] != 0; ++k) {
          if (!match.add(ahead[k])) return refused(ahead[k]);
          sum += ahead[k];
        }
        s.sum = sum;
      }
      numbers.drop(k);
      s.index += static_cast<std::uint32_t>(k);
      if (k == run && k > 0) continue;
      // A 0 comes next, or nothing is parsed ahead.
      ++s.index;
      const bool got = numbers.next(s.length);
      if (answer.failed()) return failed();
      if (!got) return missing();
      if (s.length == 0) {
        // A 0 finds an entry once any piece is used, or where one held 0 from the start.
        if (!zero_entry && match.taken() == 0)
          return judged(Verdict::LengthNotFound, numbers.last_start(), true);
        s.index += numbers.skip_zeros(count - s.index);
        if (!fits_so_far()) return not_fit();
        continue;
      }
      if (trail) keep(numbers.last_start(), s.index, numbers.taken() - 1);
      if (!match.add(s.length)) return refused(s.length);
      s.sum += s.length;
    }
    if (s.sum != task.required_sum(s.group)) return judged(Verdict::WrongSum, numbers.last_start());
  }
  s.in_group = false;
  std::uint64_t at = 0;
  const bool word = numbers.word_follows(&at);
  if (answer.failed()) return failed();
  if (word) return judged(Verdict::ExtraWord, at, true);
  return judged(s.counted != task.n ? Verdict::WrongLengthCount : Verdict::Correct);
}

#endif  // VESK_NO_SORTED_MATCH

Verdict check_by_lookup(TaskData& task, Reader& answer, CheckDetail* detail) {
  // The pieces as a pool, which takes the place of the task's list: only
  // one of the two is held.
  Pool pool;
  pool.add_many(task.lengths.data(), task.lengths.size());
  pool.set_entries(task.n);
  LengthList().swap(task.lengths);
  Numbers numbers(answer, pool.small() ? nullptr : &pool, detail != nullptr);
  Stand s;
  // Records what the verdict concerns; only runs once, at the end. `at` is
  // where the place is, `with_bytes` whether its bytes are shown. A read
  // that failed where the check needed the text yields MissingOutput; one
  // that fails while the place's bytes are read on is no part of the check.
  auto finish = [&](Verdict v, std::uint64_t at = 0, bool with_bytes = false) {
    if (answer.failed()) v = Verdict::MissingOutput;
    if (detail != nullptr) {
      record(*detail, v, s, numbers.taken(), answer, at, with_bytes);
      if (v == Verdict::LengthNotFound) detail->had_value = pool.had(s.length);
    }
    return v;
  };
  auto missing = [&] { return finish(Verdict::MissingNumber, answer.token_offset(), true); };
  for (; s.group < task.m; ++s.group) {
    s.in_group = true;
    s.index = 0;
    s.sum = 0;
    std::uint32_t count = 0;
    if (!numbers.next(count)) return missing();
    s.counted += count;
    while (s.index < count) {
      // The lengths parsed ahead go in a run, up to a 0 or one not found,
      // which the steps below take one at a time.
      const std::uint32_t* ahead = nullptr;
      const std::size_t run = std::min<std::size_t>(numbers.ahead(&ahead), count - s.index);
      const std::size_t k = pool.take_run(ahead, run);
      for (std::size_t i = 0; i < k; ++i) s.sum += ahead[i];
      if (k > 0) {
        numbers.drop(k);
        s.index += static_cast<std::uint32_t>(k);
        if (k == run) continue;
      }
      ++s.index;
      if (!numbers.next(s.length)) return missing();
      if (!pool.take(s.length)) return finish(Verdict::LengthNotFound, numbers.last_start(), true);
      s.sum += s.length;
      // Once a 0 is found, every later 0 is found too and changes nothing,
      // so a run of them is only counted.
      if (s.length == 0) s.index += numbers.skip_zeros(count - s.index);
    }
    if (s.sum != task.required_sum(s.group)) return finish(Verdict::WrongSum, numbers.last_start());
  }
  s.in_group = false;
  if (std::uint64_t at = 0; numbers.word_follows(&at)) return finish(Verdict::ExtraWord, at, true);
  if (s.counted != task.n) return finish(Verdict::WrongLengthCount);
  return finish(Verdict::Correct);
}

}  // namespace

Verdict check_answer(TaskData& task, Reader& answer, CheckDetail* detail, Matching matching,
                     std::size_t sort_from) {
#ifdef VESK_NO_SORTED_MATCH
  // Built without matching by sorting, every check looks the lengths up,
  // with the same verdicts.
  static_cast<void>(matching);
  static_cast<void>(sort_from);
  const Verdict v = check_by_lookup(task, answer, detail);
  if (v == Verdict::MissingOutput) return v;
#else
  // With a detail, sorting needs an answer that can be read again, to find
  // the place of a length without a piece.
  const bool sortable = detail == nullptr || answer.lines_afterwards();
  if (matching == Matching::Automatic) {
    matching = sortable && task.lengths.size() >= sort_from &&
                       estimate_distinct(task.lengths.data(), task.lengths.size()) >= sort_from
                   ? Matching::Sorted
                   : Matching::Lookup;
  }
  Verdict v = Verdict::MissingOutput;
  if (matching == Matching::Sorted && sortable) {
    v = check_sorted(task, answer, detail);  // it says itself what a failed read means
    if (detail == nullptr) return v;
  } else {
    v = check_by_lookup(task, answer, detail);  // as does this one
    if (v == Verdict::MissingOutput) return v;
  }
#endif
  // A place read with its lines left for afterwards gets them now.
  if (detail != nullptr && detail->place.known && detail->place.line == 0)
    find_line(answer.source(), detail->place, answer.kernels());
  return v;
}

Verdict check_answer_source(TaskData& task, ByteSource& answer, CheckDetail* detail,
                            std::size_t buffer_size) {
  Verdict v = Verdict::MissingOutput;
  if (answer.error() == 0) {
    // A file that can be read again gets its lines counted only where a
    // place needs them, after the check.
    Reader in(answer, buffer_size, detail != nullptr, scan::best_kernels(),
              detail != nullptr && answer.seek(0));
    v = check_answer(task, in, detail);
  }
  if (v == Verdict::MissingOutput && detail != nullptr) {
    *detail = CheckDetail{};
    detail->error = answer.error();
  }
  return v;
}

Verdict check_answer_file(TaskData& task, const char* path, CheckDetail* detail,
                          std::size_t buffer_size) {
  FileSource file;
  file.open(path);
  return check_answer_source(task, file, detail, buffer_size);
}

}  // namespace vesk
