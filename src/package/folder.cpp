// SPDX-License-Identifier: MIT
#include "package/folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "support/platform.hpp"
#include "support/quote.hpp"

namespace vesk::package {

namespace {

namespace fs = std::filesystem;

std::string reason(int error) { return std::string(error_text(error)); }

}  // namespace

std::string shown(std::string_view path) { return "\"" + quote_path(path) + "\""; }

std::string read_or_why(const std::string& path, std::string& bytes) {
  const int e = read_file(path, bytes, kReadLimit);
  if (e == EFBIG)
    return "cannot read " + shown(path) + ": it holds more than " +
           std::to_string(kReadLimit >> 20) + " MiB, more than any file of a package";
  return e == 0 ? "" : "cannot read " + shown(path) + ": " + reason(e);
}

std::string Folder::open(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return "cannot resolve " + shown(path) + ": " + ec.message();
  // Component by component: an existing one is resolved by the system (links
  // and all), so a later ".." leaves the folder it really stands in; past
  // the first absent one nothing is on disk, and ".." takes back a name.
  fs::path at = absolute.root_path();
  std::vector<fs::path> absent;
  for (const fs::path& part : absolute.relative_path()) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!absent.empty()) absent.pop_back();
      at = at.parent_path();
      continue;
    }
    const fs::path next = at / part;
    struct stat st {};
    if (!absent.empty() || (::lstat(next.c_str(), &st) != 0 && errno == ENOENT)) {
      absent.push_back(next);
      at = next;
      continue;
    }
    const fs::path real = fs::canonical(next, ec);
    if (ec)
      return "cannot resolve " + shown(path) + ": " + shown(next.string()) + ": " + ec.message();
    at = real;
  }
  root_ = at.string();
  fs::path lexical = absolute.lexically_normal();
  if (lexical.filename().empty()) lexical = lexical.parent_path();  // a trailing slash
  const std::string named =
      at == lexical ? shown(path) : shown(path) + " (that is, " + shown(root_) + ")";
  if (absent.empty()) {
    const bool empty = fs::is_directory(at, ec) && fs::is_empty(at, ec);
    if (ec) return "cannot look into " + named + ": " + ec.message();
    if (!empty) return named + " exists and is not an empty folder; nothing is written over it";
    return "";
  }
  for (const fs::path& folder : absent) {
    if (std::string why = make_folder(folder.string()); !why.empty()) return why;
  }
  return "";
}

std::string Folder::path_of(std::string_view relative) const {
  return root_ + "/" + std::string(relative);
}

std::string Folder::make_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) return "cannot make " + shown(path) + ": " + reason(errno);
  made_.push_back(path);
  return "";
}

std::string Folder::make_parents(std::string_view relative) {
  for (std::size_t slash = relative.find('/'); slash != std::string_view::npos;
       slash = relative.find('/', slash + 1)) {
    const std::string folder = path_of(relative.substr(0, slash));
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (std::string why = make_folder(folder); !why.empty()) return why;
  }
  return "";
}

std::string Folder::write(std::string_view relative, std::string_view bytes, bool executable) {
  if (std::string why = expect(relative); !why.empty()) return why;
  const std::string path = path_of(relative);
  if (const int error = write_file(path, bytes); error != 0)
    return "cannot write " + shown(path) + ": " + reason(error);
  if (executable && ::chmod(path.c_str(), 0755) != 0)
    return "cannot make " + shown(path) + " executable: " + reason(errno);
  return "";
}

std::string Folder::expect(std::string_view relative) {
  if (std::string why = make_parents(relative); !why.empty()) return why;
  const std::string path = path_of(relative);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return "cannot write " + shown(path) + ": " + reason(EEXIST);
  made_.push_back(path);
  return "";
}

void Folder::undo() {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    struct stat st {};
    if (::lstat(it->c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      ::rmdir(it->c_str());  // only when empty: what others put there stays
    else
      ::unlink(it->c_str());
  }
  made_.clear();
}

}  // namespace vesk::package
