// SPDX-License-Identifier: MIT
#include "replace_existing.h"

#include "console_events.h"
#include "file_ops.h"
#include "kabo/result.h"
#include "keep_attributes.h"
#include "location.h"
#include "open_destination.h"
#include "replacement.h"
#include "write_in_place.h"

namespace kabo {
namespace {

// Replaces the file on a disk open as `destination`, whose identity is
// `expected`; rewrites it in place where only that is allowed. Done,
// start_over, or failed with destination_unopenable or
// destination_unwritable.
Outcome replace_regular(Handle& destination, const FileIdentity& expected, std::span<const unsigned char> contents)
{
    const std::optional<Location> where = locate(destination.get());
    const KeptAttributes kept = attributes_of(destination.get());
    Replacement fresh;
    const Outcome made = where ? fresh.create(folder_of(where->path)) : Outcome::rewrite();
    if (made.rewrites()) {
        // The folder takes no new file: the old one is rewritten.
        const HeldConsoleEvents held;
        return rewrite_in_place(destination.get(), contents);
    }
    if (!made.done()) return made;
    if (const Outcome written = fresh.write(contents, kept); !written.done()) return written;
    destination.close();

    const HeldConsoleEvents held;
    const Outcome replaced = fresh.replace(where->path, expected);
    if (!replaced.rewrites()) return replaced;
    // Another program holds it open in a way that allows writing, not
    // replacing: written in place, as a shell's "> file" would, while the
    // name still leads to it.
    const Handle again = open_existing(where->path);
    if (!still_named(again.get(), expected)) return Outcome::start_over();
    return rewrite_in_place(again.get(), contents);
}

}  // namespace

Outcome write_existing(Handle& destination, const FileIdentity& source, std::span<const unsigned char> contents)
{
    const Kind kind = kind_of(destination.get());
    if (kind == Kind::unknown) return destination_unopenable;
    if (kind == Kind::stream) return write_through(destination, contents);  // a console, NUL, a pipe
    const FileIdentity identity = identity_of(destination.get());
    if (!identity.known) return destination_unopenable;  // it might be the source
    // Checked before anything is written, which would lose the source.
    if (is_same_file(identity, source)) return same_file;
    return replace_regular(destination, identity, contents);
}

}  // namespace kabo
