// SPDX-License-Identifier: MIT
// bmpkabo / midikabo: converts one bitmap or melody from the command line.
// The name it is started under chooses the kind and silent mode; the result
// is its exit status and at most one line on standard output.
#pragma once

#include <span>
#include <string>

// Runs the converter started as `name` (as the caller wrote it) with the
// arguments after the name: the source and destination paths as this
// platform's file functions take them and the description in the
// database's character set. Returns the exit status.
int run_converter(std::string name, std::span<const char* const> arguments);
