// SPDX-License-Identifier: MIT
// Folders and the names in them, for programs that are handed folders and
// must find a file whose letter case they cannot know.
#pragma once

#include <string>
#include <vector>

namespace vesk {

// Puts the names of the entries of `folder` into `names`, in no set order,
// without "." and "..". Returns 0, or the errno of the failure (the folder
// is missing, is no folder, or cannot be read); `names` is then empty.
int list_folder(const std::string& folder, std::vector<std::string>& names);

// Whether `path` ends in a separator of folder names ('/', and on Windows
// '\\' too).
bool ends_in_separator(const std::string& path);

// Whether `a` and `b` are the same name when ASCII letters are taken
// without their case (the way a Windows file system matches names).
bool same_name_ignoring_case(const std::string& a, const std::string& b);

}  // namespace vesk
