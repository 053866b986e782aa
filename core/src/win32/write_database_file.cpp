// SPDX-License-Identifier: MIT
// Chooses how the destination is written: into an existing file, as a new
// file, or straight through (a console, NUL, a pipe). Where the name changed
// meanwhile, it looks again. The writing itself is done by the files this
// one calls. Paths arrive as UTF-8 and are opened wide, also beyond MAX_PATH.
#include <optional>

#include "create_new.h"
#include "file_io.h"
#include "file_ops.h"
#include "kabo/result.h"
#include "kabo/win32/text.h"
#include "open_destination.h"
#include "replace_existing.h"

namespace kabo {
namespace {

constexpr int max_attempts = 100;  // for a destination that keeps changing

}  // namespace

int write_database_file(const char* path, const FileIdentity& source, std::span<const unsigned char> contents)
{
    const std::optional<std::wstring> wide = win32::utf16_from_utf8(path);
    if (!wide || wide->empty()) return destination_unopenable;
    const std::wstring name = win32::long_path(*wide);
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        Handle destination = open_existing(name);
        const Outcome written = destination                              ? write_existing(destination, source, contents)
                                : GetLastError() != ERROR_FILE_NOT_FOUND ? Outcome(destination_unopenable)
                                                                         : create_new(name, contents);
        if (!written.starts_over()) return written.result();
    }
    return destination_unopenable;  // a name that kept changing: see file_io.h
}

}  // namespace kabo
