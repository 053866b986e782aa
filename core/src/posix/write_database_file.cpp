// SPDX-License-Identifier: MIT
// Chooses how the destination is written: into an existing file, as a new
// file, or through a descriptor. Where the name changed meanwhile, it looks
// again. The writing itself is done by the files this one calls.
#include <cstring>

#include "create_new.h"
#include "file_io.h"
#include "file_ops.h"
#include "kabo/result.h"
#include "location.h"
#include "open_destination.h"
#include "replace_existing.h"
#include "signal_guards.h"

namespace kabo {
namespace {

constexpr int max_attempts = 100;  // for a destination that keeps changing

}  // namespace

int write_database_file(const char* path, const FileIdentity& source, std::span<const unsigned char> contents)
{
    const std::size_t length = std::strlen(path);
    if (length == 0 || path[length - 1] == '/') return destination_unopenable;

    IgnoredFileSizeSignal no_signal_on_size_limit;
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        bool through_descriptor = false;
        UniqueFd destination = open_existing(path, through_descriptor);
        const Outcome written = destination ? write_existing(destination, path, through_descriptor, source, contents)
                                : errno != ENOENT ? refusal(path, source)
                                                  : create_new(path, source, contents);
        if (!written.starts_over()) return written.result();
    }
    return destination_unopenable;  // a name that kept changing: see file_io.h
}

}  // namespace kabo
