// SPDX-License-Identifier: MIT
// Arguments that must reach a solution unchanged: blanks, quotes,
// backslashes before a quote and at the end, an empty one. Windows passes
// a command line, which these test the quoting of.
#pragma once

namespace vesk::test {

inline constexpr const char* kTrickyArguments[] = {
    "two words", "say \"hi\"", "back\\slash", "trail\\", "two\\\\\"q", "", "tab\there", "*?"};

}  // namespace vesk::test
