// SPDX-License-Identifier: MIT
// The new file beside the destination, complete before it takes the
// destination's name, and the commits that give it that name.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "handle.h"
#include "keep_attributes.h"

namespace kabo {

// The new file beside the destination, complete before it takes the
// destination's name, as on POSIX: create, write, then one commit. Until a
// commit it deletes itself when closed, so that no failure, Ctrl+C or closed
// console leaves it behind. Each commit first keeps it under its own name,
// closed (destination_unwritable where it cannot), then names it.
class Replacement {
public:
    enum class Creation {
        made,
        refused,  // the folder takes no new file
        failed,   // the file was made, then could not be set up; it is gone
    };
    // Makes the empty file in `folder`.
    Creation create(const std::wstring& folder);
    // Writes `contents`, with what a replaced file keeps, and puts it on the
    // disk. False when the data did not all get there.
    bool write(std::span<const unsigned char> contents, const KeptAttributes& kept);

    // Gives it `name`, which must not exist: ok; start_over where a file of
    // that name appeared meanwhile (this one goes); else
    // destination_unopenable.
    int link_as(const std::wstring& name);
    // Renames it over `name`, in a folder that tells names apart by case,
    // where a replacement by name could find the other spelling: ok, or
    // destination_unwritable with this one gone.
    int rename_over(const std::wstring& name);
    // Puts it in the old file's place at `name` with ReplaceFileW, which
    // keeps the old file's security descriptor, the old file going to a
    // backup name first. Every documented outcome: done; nothing moved (this
    // one goes, `error` says why); or half done (1177), where the new file is
    // moved in after all or else the old one put back. A backup that cannot
    // be reserved leaves the destination alone. Where another conversion
    // changed the name meanwhile (the old file gone: 2; a new file in the
    // name left free: 1177, then 183), neither file of this one stays and it
    // returns start_over; else ok or destination_unwritable.
    int replace(const std::wstring& name, DWORD& error);

private:
    bool keep();

    Handle file_;
    std::wstring path_;
};

// Whether ReplaceFileW's `error` means that another program holds the old
// file open in a way that allows writing it, not replacing it.
bool sharing_refuses_replacement(DWORD error);

}  // namespace kabo
