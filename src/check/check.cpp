// SPDX-License-Identifier: MIT
#include "check/check.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "check/pool.hpp"
#include "check/sorted_match.hpp"
#include "text/platform.hpp"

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

// The check with the lengths matched by sorting. It walks the answer as the
// lookup would, for everything a lookup does not decide (counts, sums, the
// zero rule, the trailing word), and hands the non-zero lengths it takes to
// the match. The walk ends at the first fault that needs no lookup, or at
// the end. If the lengths taken up to there all fit among the pieces, that
// fault is the verdict; otherwise some length before it is not found, which
// comes first. A length that cannot fit whatever came before ends the walk
// at once.
Verdict check_sorted(TaskData& task, Reader& answer) {
  SortedMatch match(std::move(task.lengths));  // the match holds the pieces now
  // Entries that hold 0 from the start: pieces of length 0 and lengths never read.
  const bool zero_entry = task.n > match.pieces();
  // The verdict of a walk that ended at `fault`.
  auto judged = [&](Verdict fault) { return match.fits() ? fault : Verdict::LengthNotFound; };
  // A read that failed ends the text. The lookup would have made that read
  // only if every length before it was found; otherwise it stopped earlier.
  auto failed = [&] { return judged(Verdict::MissingOutput); };

  Numbers numbers(answer, nullptr, false);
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
    return match.fits();
  };

  std::uint32_t counted = 0;
  for (std::uint32_t group = 0; group < task.m; ++group) {
    if (!fits_so_far()) return Verdict::LengthNotFound;
    std::uint32_t count = 0, sum = 0;
    const bool got_count = numbers.next(count);
    if (answer.failed()) return failed();
    if (!got_count) return judged(Verdict::MissingNumber);
    counted += count;
    for (std::uint32_t j = 0; j < count;) {
      // The lengths parsed ahead go in a run, up to a 0.
      const std::uint32_t* ahead = nullptr;
      const std::size_t run = std::min<std::size_t>(numbers.ahead(&ahead), count - j);
      std::size_t k = 0;
      for (; k < run && ahead[k] != 0; ++k) {
        if (!match.add(ahead[k])) return Verdict::LengthNotFound;
        sum += ahead[k];
      }
      numbers.drop(k);
      j += static_cast<std::uint32_t>(k);
      if (k == run && k > 0) continue;
      // A 0 comes next, or nothing is parsed ahead.
      ++j;
      std::uint32_t length = 0;
      const bool got = numbers.next(length);
      if (answer.failed()) return failed();
      if (!got) return judged(Verdict::MissingNumber);
      if (length == 0) {
        // A 0 finds an entry once any piece is used, or where one held 0 from the start.
        if (!zero_entry && match.taken() == 0) return judged(Verdict::LengthNotFound);
        j += numbers.skip_zeros(count - j);
        if (!fits_so_far()) return Verdict::LengthNotFound;
        continue;
      }
      if (!match.add(length)) return Verdict::LengthNotFound;
      sum += length;
    }
    if (sum != task.required_sum(group)) return judged(Verdict::WrongSum);
  }
  std::uint64_t at = 0;
  const bool word = numbers.word_follows(&at);
  if (answer.failed()) return failed();
  if (word) return judged(Verdict::ExtraWord);
  return judged(counted != task.n ? Verdict::WrongLengthCount : Verdict::Correct);
}

Verdict check_by_lookup(TaskData& task, Reader& answer, CheckDetail* detail) {
  Pool& pool = task.pool();
  Numbers numbers(answer, pool.small() ? nullptr : &pool, detail != nullptr);
  std::uint32_t group = 0, j = 0, length = 0, sum = 0;
  std::uint32_t counted = 0;  // the group counts so far, modulo 2^32
  bool in_group = false;
  // Records what the verdict concerns; only runs once, at the end. `at` is
  // where the place is, `with_bytes` whether its bytes are shown.
  auto finish = [&](Verdict v, std::uint64_t at = 0, bool with_bytes = false) {
    if (detail != nullptr) {
      *detail = CheckDetail{};
      detail->group = in_group ? group + 1 : 0;
      detail->index = in_group ? j : 0;
      detail->value = length;
      detail->total = sum;
      detail->counted = counted;
      detail->numbers = numbers.taken();
      if (v == Verdict::LengthNotFound) detail->had_value = pool.had(length);
      if (v == Verdict::MissingNumber && answer.token_at_end()) {
        detail->place.known = detail->place.at_end = true;
      } else if (v != Verdict::WrongLengthCount && v != Verdict::Correct) {
        // The reading is over, so the bytes may be read on to their end.
        detail->place = with_bytes ? answer.place_reading_on(at) : answer.place_of(at, false);
      }
    }
    return v;
  };
  auto missing = [&] { return finish(Verdict::MissingNumber, answer.token_offset(), true); };
  for (; group < task.m; ++group) {
    in_group = true;
    j = 0;
    sum = 0;
    std::uint32_t count = 0;
    if (!numbers.next(count)) return missing();
    counted += count;
    while (j < count) {
      // The lengths parsed ahead go in a run, up to a 0 or one not found,
      // which the steps below take one at a time.
      const std::uint32_t* ahead = nullptr;
      const std::size_t run = std::min<std::size_t>(numbers.ahead(&ahead), count - j);
      const std::size_t k = pool.take_run(ahead, run);
      for (std::size_t i = 0; i < k; ++i) sum += ahead[i];
      if (k > 0) {
        numbers.drop(k);
        j += static_cast<std::uint32_t>(k);
        if (k == run) continue;
      }
      ++j;
      if (!numbers.next(length)) return missing();
      if (!pool.take(length)) return finish(Verdict::LengthNotFound, numbers.last_start(), true);
      sum += length;
      // Once a 0 is found, every later 0 is found too and changes nothing,
      // so a run of them is only counted.
      if (length == 0) j += numbers.skip_zeros(count - j);
    }
    if (sum != task.required_sum(group)) return finish(Verdict::WrongSum, numbers.last_start());
  }
  in_group = false;
  if (std::uint64_t at = 0; numbers.word_follows(&at)) return finish(Verdict::ExtraWord, at, true);
  if (counted != task.n) return finish(Verdict::WrongLengthCount);
  return finish(Verdict::Correct);
}

}  // namespace

Verdict check_answer(TaskData& task, Reader& answer, CheckDetail* detail, Matching matching,
                     std::size_t sort_from) {
  if (matching == Matching::Automatic) {
    matching = detail == nullptr && task.lengths.size() >= sort_from &&
                       estimate_distinct(task.lengths.data(), task.lengths.size()) >= sort_from
                   ? Matching::Sorted
                   : Matching::Lookup;
  }
  if (matching == Matching::Sorted && detail == nullptr && !task.pooled())
    return check_sorted(task, answer);
  const Verdict v = check_by_lookup(task, answer, detail);
  if (answer.failed()) return Verdict::MissingOutput;
  // A place read with its lines left for afterwards gets them now.
  if (detail != nullptr && detail->place.known && detail->place.line == 0)
    find_line(answer.source(), detail->place, answer.kernels());
  return v;
}

Verdict check_answer_source(TaskData& task, FileSource& answer, CheckDetail* detail,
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
