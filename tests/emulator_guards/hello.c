// SPDX-License-Identifier: MIT
/* Must be seen to print "hello" and a line end. */
#include <stdio.h>
int main(void) {
  fputs("hello\n", stdout);
  return 0;
}
