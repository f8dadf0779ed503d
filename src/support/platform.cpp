// SPDX-License-Identifier: MIT
#include "support/platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define VESK_OPEN ::_open
#define VESK_DUP2 ::_dup2
#define VESK_NULL_DEVICE "NUL"
#define VESK_NULL_FLAGS(fd) ((fd) == 0 ? _O_RDONLY : _O_WRONLY)
#define VESK_READ ::_read
#define VESK_WRITE ::_write
#define VESK_CLOSE ::_close
#define VESK_ISATTY ::_isatty
#define VESK_LSEEK ::_lseeki64
#define VESK_GETPID ::_getpid
// Not inherited: a program that vesk-judge starts sees only its own streams.
#define VESK_OPEN_FLAGS (_O_RDONLY | _O_BINARY | _O_NOINHERIT)
#define VESK_CREATE_FLAGS (_O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT)
#define VESK_CREATE_MODE (_S_IREAD | _S_IWRITE)
using io_size = unsigned int;
#else
#include <poll.h>
#include <unistd.h>
#define VESK_OPEN ::open
#define VESK_DUP2 ::dup2
#define VESK_NULL_DEVICE "/dev/null"
#define VESK_NULL_FLAGS(fd) ((fd) == 0 ? O_RDONLY : O_WRONLY)
#define VESK_READ ::read
#define VESK_WRITE ::write
#define VESK_CLOSE ::close
#define VESK_ISATTY ::isatty
#define VESK_LSEEK ::lseek
#define VESK_GETPID ::getpid
// Opened without waiting for the other end of a FIFO (see open_no_wait), and
// closed on exec, so that a program started meanwhile by another thread (vesk-judge
// -j) never holds another trial's files.
#define VESK_OPEN_FLAGS (O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)
#define VESK_CREATE_FLAGS (O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)
#define VESK_CREATE_MODE 0644
using io_size = std::size_t;
#endif

namespace vesk {
namespace {

constexpr std::size_t kMaxChunk = 1u << 30;

// After EAGAIN on a descriptor that is non-blocking (standard streams share
// that flag with whoever set it, so it stays as it is), waits until `fd` is
// ready to be read (or written). False when the failure was of another kind.
bool wait_until_ready(int fd, bool for_writing) {
#ifdef _WIN32
  (void)fd;
  (void)for_writing;
  return false;
#else
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd p{fd, static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
  while (::poll(&p, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
#endif
}

// Opens `path` with `flags`, which hold O_NONBLOCK on POSIX systems, so
// that a FIFO without a partner cannot make the open wait; then makes the
// descriptor blocking again for the reads and writes. Returns the
// descriptor, or -1 with errno set.
int open_no_wait(const char* path, int flags) {
  int fd;
  do {
    fd = VESK_OPEN(path, flags, VESK_CREATE_MODE);
  } while (fd < 0 && errno == EINTR);
#ifndef _WIN32
  if (fd >= 0) {
    const int now = ::fcntl(fd, F_GETFL);
    if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) < 0) {
      const int error = errno;
      VESK_CLOSE(fd);
      errno = error;
      return -1;
    }
  }
#endif
  return fd;
}

// Returns 0, or the errno of the failure (EIO when nothing was written).
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t chunk = bytes.size() < kMaxChunk ? bytes.size() : kMaxChunk;
    const auto n = VESK_WRITE(fd, bytes.data(), static_cast<io_size>(chunk));
    if (n < 0 && (errno == EINTR || wait_until_ready(fd, true))) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

namespace {

// A pipe holds 64 KiB by default, so a writer and this reader would take
// turns every 64 KiB; a larger one (where the system allows it) halves the
// turns for a buffer of 128 KiB and lets each read fill it.
void widen_pipe(int fd) {
#ifdef F_SETPIPE_SZ
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == S_IFIFO) ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#else
  (void)fd;
#endif
}

}  // namespace

FileSource::FileSource(int borrowed_fd)
    : fd_(borrowed_fd), start_(VESK_LSEEK(borrowed_fd, 0, SEEK_CUR)) {
  widen_pipe(fd_);
}

bool FileSource::seek(std::uint64_t offset) {
  struct stat st {};
  const std::int64_t to = start_ + static_cast<std::int64_t>(offset);
  return start_ >= 0 && ::fstat(fd_, &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG &&
         VESK_LSEEK(fd_, to, SEEK_SET) == to;
}

FileSource::~FileSource() {
  if (owned_ && fd_ >= 0) VESK_CLOSE(fd_);
}

bool FileSource::open(const char* path) {
  const int fd = open_no_wait(path, VESK_OPEN_FLAGS);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  fd_ = fd;
  owned_ = true;
  widen_pipe(fd_);
  return true;
}

std::ptrdiff_t FileSource::read(unsigned char* dst, std::size_t cap) {
  if (fd_ < 0) return 0;
  if (cap > kMaxChunk) cap = kMaxChunk;
  for (;;) {
    const auto n = VESK_READ(fd_, dst, static_cast<io_size>(cap));
    if (n >= 0) return static_cast<std::ptrdiff_t>(n);
    if (errno == EINTR || wait_until_ready(fd_, false)) continue;
    error_ = errno;
    return -1;
  }
}

int write_file(const std::string& path, std::string_view bytes) {
  const int fd = open_no_wait(path.c_str(), VESK_CREATE_FLAGS);
  if (fd < 0) return errno;
  int error = write_all(fd, bytes);
  if (VESK_CLOSE(fd) != 0 && error == 0) error = errno;
  return error;
}

#ifndef VESK_NO_WHOLE_FILES
namespace {

// 1 for a regular file at `path` (not through a link), 0 for nothing
// there, -1 for anything else.
int file_kind(const std::string& path) {
#ifdef _WIN32
  struct _stat64 st {};
  if (::_stat64(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
  return (st.st_mode & _S_IFMT) == _S_IFREG ? 1 : -1;
#else
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
  return S_ISREG(st.st_mode) ? 1 : -1;
#endif
}

}  // namespace

int replace_file(const std::string& path, const std::string_view* bytes) {
  if (file_kind(path) < 0) return bytes == nullptr ? 0 : write_file(path, *bytes);
  // A name beside it that no file has.
  std::string temp;
  for (unsigned k = 0;; ++k) {
    temp = path + ".vesk-" + std::to_string(static_cast<unsigned long>(VESK_GETPID())) + "-" +
           std::to_string(k);
    if (file_kind(temp) == 0) break;
  }
  if (const int e = write_file(temp, bytes == nullptr ? std::string_view() : *bytes); e != 0) {
    std::remove(temp.c_str());
    return e;
  }
  if (bytes == nullptr) {
    std::remove(temp.c_str());
    return 0;
  }
  int error = std::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
#ifdef _WIN32
  // Windows renames onto no file: the old one goes first.
  if (error != 0) {
    std::remove(path.c_str());
    error = std::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  }
#endif
  if (error != 0) std::remove(temp.c_str());
  return error;
}

int read_file(const std::string& path, std::string& bytes, std::size_t limit) {
  bytes.clear();
  FileSource source;
  if (!source.open(path.c_str())) return source.error();
  unsigned char buffer[1 << 16];
  for (;;) {
    const std::ptrdiff_t n = source.read(buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) return source.error();
    if (static_cast<std::size_t>(n) > limit - bytes.size()) return EFBIG;
    bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
}

#endif  // VESK_NO_WHOLE_FILES

bool is_directory(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR;
}

namespace {

bool descriptor_closed(int fd) {
#ifdef _WIN32
  return ::_get_osfhandle(fd) < 0;
#else
  return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF;
#endif
}

}  // namespace

StandardStreams prepare_standard_streams() {
  StandardStreams found;
  for (int fd = 0; fd <= 2; ++fd) {
    if (!descriptor_closed(fd)) continue;
    if (fd == 0) found.input_closed = true;
    const int null_fd = VESK_OPEN(VESK_NULL_DEVICE, VESK_NULL_FLAGS(fd));
    if (null_fd >= 0 && null_fd != fd) {
      VESK_DUP2(null_fd, fd);
      VESK_CLOSE(null_fd);
    }
  }
#ifdef _WIN32
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
#else
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return found;
}

bool stdout_is_console() { return VESK_ISATTY(1) != 0; }

int write_stdout(std::string_view bytes) { return write_all(1, bytes); }
int write_stderr(std::string_view bytes) { return write_all(2, bytes); }

std::string_view error_text(int error) { return std::strerror(error); }

}  // namespace vesk
