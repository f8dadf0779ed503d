// SPDX-License-Identifier: MIT
#include "support/listing.hpp"

#include <cerrno>
#include <cstdint>

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#endif

namespace vesk {

// Lists a folder through the system's own calls and compares paths and names byte by byte, without
// regard to locale. list_folder filters each entry through keep and hands back an errno value
// rather than throwing for a folder it cannot read.
int list_folder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  const auto keep = [&names](const char* name) {
    const std::string n = name;
    if (n != "." && n != "..") names.push_back(n);
  };
#ifdef _WIN32
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '\\';
  pattern += '*';
  _finddata_t entry{};
  const std::intptr_t search = ::_findfirst(pattern.c_str(), &entry);
  if (search == -1) return errno != 0 ? errno : ENOENT;
  do {
    keep(entry.name);
  } while (::_findnext(search, &entry) == 0);
  const int error = errno == ENOENT ? 0 : errno;  // ENOENT: no more entries
  ::_findclose(search);
#else
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return errno;
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    keep(entry->d_name);
  }
  ::closedir(dir);
#endif
  // A failure midway drops the names already gathered, so no caller takes a partial list for a
  // whole one.
  if (error != 0) names.clear();
  return error;
}

bool ends_in_separator(const std::string& path) {
  if (path.empty()) return false;
  const char last = path.back();
#ifdef _WIN32
  return last == '/' || last == '\\';
#else
  return last == '/';
#endif
}

bool same_name_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only A to Z are folded; bytes outside ASCII must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace vesk
