// SPDX-License-Identifier: MIT
// A header that the judge system puts beside a single file: its include
// stays as written, and the joiner never looks for it.
#pragma once

#define JOINING_HOST_VALUE "host"
