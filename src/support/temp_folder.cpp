// SPDX-License-Identifier: MIT
#include "support/temp_folder.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

namespace vesk {

void make_removable(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (ec || !fs::is_directory(st)) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  // Each folder is opened for its entries only once it may be read.
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (it->is_directory(e2) && !it->is_symlink(e2)) make_removable(it->path().string());
  }
}

TempFolder::~TempFolder() {
  if (path_.empty() || keep_) return;
  make_removable(path_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

#ifndef _WIN32
bool TempFolder::create(const std::string& prefix, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) {
    error = "cannot make a temporary folder from \"" + pattern + "\": " + std::strerror(errno);
    return false;
  }
  path_ = buf.data();
  return true;
}
#else
bool TempFolder::create(const std::string& prefix, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    error = "cannot find the temporary folder: " + ec.message();
    return false;
  }
  const unsigned long long seed = static_cast<unsigned long long>(GetCurrentProcessId()) << 32 ^
                                  static_cast<unsigned long long>(GetTickCount64());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char name[48];
    std::snprintf(name, sizeof name, "-%012llx", (seed + attempt * 7919ULL) & 0xFFFFFFFFFFFFULL);
    const fs::path path = base / (prefix + name);
    if (fs::create_directory(path, ec)) {
      path_ = path.string();
      return true;
    }
    if (ec) {
      error = "cannot make a temporary folder in \"" + base.string() + "\": " + ec.message();
      return false;
    }
  }
  error = "cannot make a temporary folder in \"" + base.string() + "\": every name is taken";
  return false;
}
#endif

}  // namespace vesk
