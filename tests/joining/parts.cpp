// SPDX-License-Identifier: MIT
#include "joining/parts.hpp"

#include <string>

#define SHOW(x) #x
#define JOIN(a, b) a##b  // a directive that goes on, with a comment at its end

namespace joining {

std::string stringized() { return SHOW(n * 2 + 1) + std::string(SHOW(a[]; \\)); }

std::string literals() {
  std::string s = "a  b // not a comment ; [ ] \\ \" '";
  s += R"(raw ; [ ] \ "string")";
  s += std::to_string(JOIN(1, 2));
  return s;
}

std::string branches() {
  std::string s;
#ifdef JOINING_LEFT_OUT
  s += "left out|";
#else
#include "joining/absent.hpp"  // a dropped branch's include is not followed
  s += "kept|";
#endif
#ifndef JOINING_LEFT_OUT
#define DROPPED(x) (x)
#if __cplusplus
#include "joining/absent.hpp"
#endif
#else
  s += "ifndef|";
#endif
#if !defined(JOINING_LEFT_OUT) && (defined(__GNUC__) || defined(_MSC_VER))
#include "joining/absent.hpp"
#elif defined(JOINING_NEVER)
#include "joining/absent.hpp"
#elif defined(JOINING_LEFT_OUT) && !defined(JOINING_NEVER)
  s += "elif|";
#else
#include "joining/absent.hpp"
#endif
#if defined(JOINING_LEFT_OUT) || defined(JOINING_OTHER)
  s += "or|";  // a top-level ||, left to the compiler
#endif
#if __cplusplus >= 201703L
#ifdef JOINING_NEVER
#include "joining/absent.hpp"
#else
  s += "nested|";
#endif
#endif
  s += JOINING_HOST_VALUE;
  return s;
}

}  // namespace joining
