// SPDX-License-Identifier: MIT
// The package's folder and the files read and written for it, through the
// platform layer: opened without waiting, and every failure told with the
// reason and the escaped path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::package {

// A path as messages show it: escaped, cut when long, in double quotes.
std::string shown(std::string_view path);

// Reads the whole file into `bytes`. Returns "", or why it cannot be read,
// for example `cannot read "x": Is a directory`. A file of more than
// kReadLimit bytes (an endless one as /dev/zero, say) is refused: the
// package's files, its static programs included, are far smaller.
inline constexpr std::size_t kReadLimit = std::size_t{64} << 20;
std::string read_or_why(const std::string& path, std::string& bytes);

// The folder that a package is written into, and everything written there,
// so that a failure takes back exactly that and nothing else.
class Folder {
 public:
  Folder() = default;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Resolves `path` first, following `..` and symbolic links as the
  // system does, then takes the folder it names: an empty one as it is, or
  // an absent one, made with each absent parent. Returns "", or why the
  // folder cannot be taken; a folder that holds anything is refused.
  std::string open(const std::string& path);

  // The resolved folder, an absolute path.
  const std::string& root() const { return root_; }
  std::string path_of(std::string_view relative) const;

  // Writes a new file at `relative`, with the folders above it; nothing
  // may stand there yet. Returns "", or why it cannot be written.
  std::string write(std::string_view relative, std::string_view bytes, bool executable = false);

  // Makes the folders above `relative` and counts the file there, which
  // must not exist yet, as this program's: it or another program is about
  // to write it. Returns "", or why not.
  std::string expect(std::string_view relative);

  // Removes every file and folder made here, in reverse order; an
  // empty folder that was found stays.
  void undo();

 private:
  std::string make_parents(std::string_view relative);
  std::string make_folder(const std::string& path);

  std::string root_;
  std::vector<std::string> made_;  // files and folders, in the order they were made
};

}  // namespace vesk::package
