// SPDX-License-Identifier: MIT
// A temporary folder of the program's own, for the files of its runs.
#pragma once

#include <string>

namespace vesk {

// Gives the user back the right to read, enter and change `path` and
// every folder below it, which a program run there may have taken away
// (chmod 000), so that it can be read and removed; as far as the user may.
void make_removable(const std::string& path);

// A folder of its own under TMPDIR (or /tmp; on Windows the folder that
// GetTempPath names), removed with everything in it when the object goes
// (made removable first), unless kept.
class TempFolder {
 public:
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();
  // Makes it, named `prefix` and a unique ending. False, with the reason in
  // `error`, when it cannot be made.
  bool create(const std::string& prefix, std::string& error);
  const std::string& path() const { return path_; }
  void keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

}  // namespace vesk
