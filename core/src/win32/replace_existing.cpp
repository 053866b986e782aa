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
// `expected`; rewrites it in place where only that is allowed. Returns ok,
// destination_unopenable, destination_unwritable or start_over.
int replace_regular(Handle& destination, const FileIdentity& expected, std::span<const unsigned char> contents)
{
    const std::wstring target = locate(destination.get());
    const KeptAttributes old = attributes_of(destination.get());
    Replacement fresh;
    const Replacement::Creation made = target.empty() ? Replacement::Creation::refused : fresh.create(folder_of(target));
    if (made == Replacement::Creation::failed) return destination_unwritable;
    if (made == Replacement::Creation::refused) {
        // The folder takes no new file: the old one is rewritten.
        const HeldConsoleEvents held;
        return rewrite_in_place(destination.get(), contents);
    }
    if (!fresh.write(contents, old)) return destination_unwritable;
    destination.close();

    const HeldConsoleEvents held;
    // The name must still lead to the file that was checked, or the
    // conversion starts over. Where another program holds the file open
    // without letting it be deleted, it is written in place, as a shell's
    // "> file" would; no replacement is tried that could leave a copy.
    Handle again(CreateFileW(target.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!again && GetLastError() == ERROR_SHARING_VIOLATION) {
        again = open_existing(target);
        if (!still_named(again.get(), expected)) return start_over;
        return rewrite_in_place(again.get(), contents);
    }
    if (!still_named(again.get(), expected)) return start_over;
    again.close();
    // In a folder that tells names apart by case, a replacement by name
    // could find the other spelling once the old file has moved: the new
    // file is renamed over the name that was opened instead.
    if (may_have_case_twin(target)) return fresh.rename_over(target);
    DWORD error = NO_ERROR;
    const int result = fresh.replace(target, error);
    if (result == ok || !sharing_refuses_replacement(error)) return result;
    // Another program holds it open in a way that allows writing, not
    // replacing: written in place, as a shell's "> file" would.
    again = open_existing(target);
    if (!again) return destination_unopenable;
    if (!still_named(again.get(), expected)) return start_over;
    return rewrite_in_place(again.get(), contents);
}

}  // namespace

int write_existing(Handle& destination, const FileIdentity& source, std::span<const unsigned char> contents)
{
    const Kind kind = kind_of(destination.get());
    if (kind == Kind::unknown) return destination_unopenable;
    if (kind == Kind::stream) return write_through(destination.get(), contents);  // a console, NUL, a pipe
    const FileIdentity identity = identity_of(destination.get());
    if (!identity.known) return destination_unopenable;  // it might be the source
    // Checked before anything is written, which would lose the source.
    if (is_same_file(identity, source)) return same_file;
    return replace_regular(destination, identity, contents);
}

}  // namespace kabo
