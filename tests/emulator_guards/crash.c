// SPDX-License-Identifier: MIT
/* Must be seen to crash: a write through a null pointer. */
int main(void) {
  volatile int* p = 0;
  *p = 1;
  return 0;
}
