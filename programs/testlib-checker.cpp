// SPDX-License-Identifier: MIT
// The checker as a testlib checker: the program that judges compile from
// the single file vesk-check-testlib.cpp, beside the testlib.h that each of
// them brings. That testlib.h gives it the judge's calling convention:
// which argument is the contestant's output (or standard input), the exit
// statuses, the score line and the feedback files. Polygon, Codeforces and
// ejudge take testlib's own; CMS's loader compiles it with -DCMS and its
// own; Polygon2DOMjudge puts DOMjudge's beside it. It needs C++17 (CMS
// passes no -std, so GCC 11 or later there) and no other file.
//
// The verdict and the message are the checker's own, under its byte rules:
// testlib's streams say which files to read, and the checker reads them
// itself, so that testlib's own rules for its readers (byte 255 as the end
// of standard input, blanks, a byte order mark it skips) do not change a
// verdict. A task input that cannot be used is FAIL.
//
// testlib.h defines macros (CR, LF, EOFC, ...) and global names, so it is
// included after the checker's own headers, and in the single file after
// all of the checker's code.
#include <cerrno>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "frontends/judge.hpp"
#include "support/byte_source.hpp"

// CMS shows the first line of standard error to the contestant; with this,
// that line holds the checker's message (the team's, without the task's
// data) rather than only "translate:wrong".
#ifdef CMS
#define CMS_VERBOSE_FEEDBACK
#endif

#include "testlib.h"

namespace {

// The bytes that testlib has taken from standard input already, where its
// reader can tell (later testlibs keep them, for getReadChars): a UTF-8
// byte order mark that registerTestlibCmd skipped.
template <class Reader>
auto taken_by_testlib(Reader* r, int) -> decltype(r->getReadChars(), std::string()) {
  std::string taken;
  for (const int c : r->getReadChars()) taken += static_cast<char>(c);
  return taken;
}
template <class Reader>
std::string taken_by_testlib(Reader*, long) {
  return std::string();
}

// The contestant's output on standard input, where testlib reads it so
// (DOMjudge's convention), with not one byte lost to what testlib read
// first. Before the checker gets control, testlib may have taken a byte
// order mark from stdio's `stdin` and peeked at the bytes after it, which
// its reader holds: those are taken back through the reader (a peek reads
// at most one byte past what matches the mark), and the rest is read from
// `stdin` itself, whose buffer may hold more.
class TestlibStdin final : public vesk::ByteSource {
 public:
  explicit TestlibStdin(InStream& s) : ahead_(taken_by_testlib(s.reader, 0)) {
    static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    for (std::size_t at = ahead_.size();;) {
      const int c = s.reader->nextChar();
      // testlib's reader gives the end of the data as 255, and the byte 255
      // as 255 or -1; stdio tells the two apart.
      if ((c & 0xFF) == 0xFF && std::feof(stdin)) break;
      ahead_ += static_cast<char>(c);
      if (at >= 3 || static_cast<unsigned char>(c) != kMark[at]) break;
      ++at;
    }
  }
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override {
    if (served_ < ahead_.size()) {
      std::size_t n = ahead_.size() - served_;
      if (n > cap) n = cap;
      ahead_.copy(reinterpret_cast<char*>(dst), n, served_);
      served_ += n;
      return static_cast<std::ptrdiff_t>(n);
    }
    const std::size_t n = std::fread(dst, 1, cap, stdin);
    if (n == 0 && std::ferror(stdin)) {
      error_ = errno != 0 ? errno : EIO;
      return -1;
    }
    return static_cast<std::ptrdiff_t>(n);
  }
  int error() const override { return error_; }

 private:
  std::string ahead_;
  std::size_t served_ = 0;
  int error_ = 0;
};

vesk::Judgement judge() {
  if (!ouf.stdfile) return vesk::judge_file(inf.name.c_str(), ouf.name.c_str());
  TestlibStdin answer(ouf);
  return vesk::judge_source(inf.name.c_str(), answer);
}

}  // namespace

int main(int argc, char* argv[]) {
  // testlib would call an output over 128 MiB a format error before the
  // check; the verdict is the checker's at every size.
  inf.maxFileSize = ouf.maxFileSize = ans.maxFileSize = std::numeric_limits<std::size_t>::max();
  vesk::Judgement j;
  try {
    registerTestlibCmd(argc, argv);  // testlib's buffers take a few MiB
    j = judge();
  } catch (const std::bad_alloc&) {
    quitf(_fail, "out of memory");
  }
#ifdef CMS
  const std::string message = vesk::team_message(j);
#else
  const std::string message = vesk::full_message(j);
#endif
  switch (j.outcome) {
    case vesk::Outcome::Accepted:
      // The checker has read the output under its own rules, which say
      // where it ends (a Ctrl-Z byte ends it); testlib's look for more
      // output would read it again under testlib's, so the stream is
      // closed first.
      ouf.close();
      quitf(_ok, "%s", message.c_str());
    case vesk::Outcome::Wrong:
      quitf(_wa, "%s", message.c_str());
    case vesk::Outcome::Format:
      quitf(_pe, "%s", message.c_str());
    case vesk::Outcome::JudgeFault:
      break;
  }
  quitf(_fail, "%s", message.c_str());
}
