// SPDX-License-Identifier: MIT
/* Must be seen to exit with status 3; a test that expects 0 from it fails. */
int main(void) { return 3; }
