// SPDX-License-Identifier: MIT
// The new file beside the destination, complete before it takes the
// destination's name, and the commits that give it that name.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "file_identity.h"
#include "handle.h"
#include "keep_attributes.h"
#include "outcome.h"

namespace kabo {

// The new file beside the destination, complete before it takes the
// destination's name: create, write, then one commit. Until a commit it
// deletes itself when closed, so that no failure, Ctrl+C or closed console
// leaves it behind; on any answer of a commit but done it is gone.
class Replacement {
public:
    // Makes the empty file in `folder`: done; rewrite where the folder takes
    // no new file; failed with destination_unwritable where the file was
    // made and then could not be set up.
    Outcome create(const std::wstring& folder);
    // Writes `contents`, gives it what `kept` holds of the old file, and
    // puts it on the disk: done, or failed with destination_unwritable.
    Outcome write(std::span<const unsigned char> contents, const KeptAttributes& kept);

    // Gives it `name`, which must not exist: done; start_over where a file
    // of that name appeared meanwhile; else failed with
    // destination_unopenable (destination_unwritable where it could not be
    // kept under its own name first).
    Outcome link_as(const std::wstring& name);
    // Puts it in the place of the old file at `name`, provided `name` still
    // leads to the file whose identity is `expected` (else start_over).
    // Rewrite where another program holds the old file open so that it may
    // be written, not replaced. In a folder that tells names apart by case
    // it is renamed over `name`, since a replacement by name could find the
    // other spelling once the old file has moved; elsewhere ReplaceFileW
    // puts it there, which keeps the old file's security descriptor. Else
    // done, or failed with destination_unwritable.
    Outcome replace(const std::wstring& name, const FileIdentity& expected);

private:
    bool keep();
    Outcome rename_over(const std::wstring& name);

    Handle file_;
    std::wstring path_;
};

}  // namespace kabo
