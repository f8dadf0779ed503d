// SPDX-License-Identifier: MIT
// What the package needs to know of an executable's bytes.
#pragma once

#include <string_view>

namespace vesk::package {

// Whether `bytes` are a 64-bit little-endian ELF executable that names a
// program interpreter, that is, one linked dynamically: a judge that runs
// it in a chroot may not start it. False for anything else.
bool is_dynamic_elf(std::string_view bytes);

}  // namespace vesk::package
