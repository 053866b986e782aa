// SPDX-License-Identifier: MIT
#include "replace_existing.h"

#include "console_events.h"
#include "file_ops.h"
#include "kabo/convert.h"
#include "keep_attributes.h"
#include "open_destination.h"
#include "replacement.h"
#include "write_in_place.h"

namespace kabo {

int replace_existing(Handle& destination, const FileIdentity& expected, std::span<const unsigned char> contents)
{
    const std::wstring target = final_path(destination.get());
    const KeptAttributes old = attributes_of(destination.get());
    Replacement fresh;
    if (target.empty() || !fresh.create(folder_of(target))) {
        // The folder takes no new file: the old one is rewritten.
        const HeldConsoleEvents held;
        return rewrite_in_place(destination.get(), contents);
    }
    if (!fresh.write(contents, old)) return destination_unwritable;
    destination.close();

    const HeldConsoleEvents held;
    // Still the file that was checked, or the conversion starts over; and
    // replaceable, unless another program holds it open without letting
    // it be deleted: then it is written in place, as a shell's "> file"
    // would, and no replacement is tried that could leave a copy behind.
    Handle again(CreateFileW(target.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!again && GetLastError() == ERROR_SHARING_VIOLATION) {
        again = open_for_writing(target);
        if (!again || !is_same_file(identity_of(again.get()), expected)) return start_over;
        return rewrite_in_place(again.get(), contents);
    }
    if (!again || !is_same_file(identity_of(again.get()), expected)) return start_over;
    again.close();
    // In a folder that tells names apart by case, a replacement by name
    // would find the other file once the old one has moved: the new file is
    // renamed over this one, the name that was opened.
    if (may_have_case_twin(target)) return fresh.rename_over(target);
    DWORD error = NO_ERROR;
    const int result = fresh.replace(target, error);
    if (result == ok || !sharing_refuses_replacement(error)) return result;
    // Another program holds it open in a way that allows writing, not
    // replacing: written in place, as a shell's "> file" would.
    again = open_for_writing(target);
    if (!again) return destination_unopenable;
    if (!is_same_file(identity_of(again.get()), expected)) return start_over;
    return rewrite_in_place(again.get(), contents);
}

}  // namespace kabo
