// SPDX-License-Identifier: MIT
// Text for XML reports.
#pragma once

#include <string>
#include <string_view>

namespace vesk {

// `text` with &, <, > and " written as XML entities.
std::string xml_escape(std::string_view text);

}  // namespace vesk
