// SPDX-License-Identifier: MIT
// The little the checker needs from the operating system: files opened by
// name and read as raw bytes, and the standard streams as raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/byte_source.hpp"

namespace vesk {

// A file read as raw bytes, on every platform. Not copyable; closes its file.
class FileSource final : public ByteSource {
 public:
  FileSource() = default;
  // Reads an open descriptor that stays owned by the caller.
  explicit FileSource(int borrowed_fd);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;

  // Opens `path` for reading; never creates it, and never waits: a FIFO
  // that no program writes reads as empty. False when it cannot be opened,
  // with the reason in error().
  bool open(const char* path);

  // Waits for data on a descriptor that another program left non-blocking.
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override;

  // Only a regular file can be read again, from where it stood when this
  // source took it; a pipe, a terminal or a device cannot.
  bool seek(std::uint64_t offset) override;

  // The errno of the failed open or read, 0 when none failed.
  int error() const override { return error_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
  int error_ = 0;
  std::int64_t start_ = 0;  // the file offset of the first byte; -1: none
};

// What prepare_standard_streams found.
struct StandardStreams {
  bool input_closed = false;  // standard input was not open; it now reads as empty
};

// Puts the standard streams in the state the checker expects: raw bytes on
// Windows; a write to a closed pipe or past the file size limit failing
// instead of ending the process; and each closed standard descriptor open
// on the null device, so that no file opened later takes its number.
StandardStreams prepare_standard_streams();

bool stdout_is_console();

// Writes all of `bytes`. Returns 0, or the errno of the failure.
int write_stdout(std::string_view bytes);
int write_stderr(std::string_view bytes);

// Creates or truncates the file at `path` and writes `bytes` to it, without
// waiting for a reader when it is a FIFO. Returns 0, or the errno of the
// failure.
int write_file(const std::string& path, std::string_view bytes);

#ifndef VESK_NO_WHOLE_FILES  // for programs that never read or replace a whole file
// Writes `bytes` whole in place of the file at `path`: to a new file
// beside it, then renamed onto it, so that `path` holds what it held or all
// of `bytes`, never a part. A `path` that is there and no regular file (a
// FIFO, a device such as /dev/stdout, a link) is written to as it is.
// Returns 0, or the errno of the failure. With `bytes` null, it only
// tries: the new file is written empty and removed.
int replace_file(const std::string& path, const std::string_view* bytes);

// Reads the whole file at `path` into `bytes` (what was there goes).
// Returns 0, or the errno of the failure: EFBIG for a file that holds more
// than `limit` bytes (an endless one, as /dev/zero), which is not read on.
int read_file(const std::string& path, std::string& bytes,
              std::size_t limit = static_cast<std::size_t>(-1));
#endif

// Whether `path` names an existing directory.
bool is_directory(const char* path);

// Text of the system's reason for errno `error`.
std::string_view error_text(int error);

}  // namespace vesk
