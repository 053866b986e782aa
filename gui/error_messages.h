// SPDX-License-Identifier: MIT
// The error report's messages, one for each result code: plain text that
// needs no window, shared with the web page.
#pragma once

// The message shown for result code `code`; empty for a code without one.
const char* ErrorMessage(int code);
