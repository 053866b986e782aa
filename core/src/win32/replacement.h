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

// A new file beside the destination that deletes itself when closed until
// it is kept: no failure, Ctrl+C or closed console leaves it behind.
struct Temporary {
    Handle file;
    std::wstring path;
};

// Makes it in `folder`; no file where none can be made.
Temporary make_temporary(const std::wstring& folder);

// Writes the temporary, with what a replaced file keeps, and puts it on the
// disk. False when the data did not all get there.
bool fill(Temporary& temporary, std::span<const unsigned char> contents, const KeptAttributes& kept);

// Keeps the temporary under its own name, closed, for a commit by name.
bool keep(Temporary& temporary);

// Whether ReplaceFileW's `error` means that another program holds the old
// file open in a way that allows writing it, not replacing it.
bool sharing_refuses_replacement(DWORD error);

// Puts the kept temporary in the old file's place with ReplaceFileW, which
// keeps the old file's security descriptor, the old file going to a backup
// name first. Every documented outcome: done; nothing moved (the temporary
// goes, `error` says why); or half done (1177), where the new file is moved
// in after all or else the old one put back. A backup that cannot be
// reserved leaves the destination alone. Where another conversion changed
// the name meanwhile (the old file gone: 2; a new file in the name left
// free: 1177, then 183), neither file of this one stays and it returns
// start_over; else ok or destination_unwritable.
int replace_by_name(const std::wstring& target, const std::wstring& temporary, DWORD& error);

}  // namespace kabo
