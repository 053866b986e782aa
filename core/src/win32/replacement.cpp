// SPDX-License-Identifier: MIT
#include "replacement.h"

#include "file_ops.h"
#include "kabo/result.h"
#include "location.h"

namespace kabo {
namespace {

constexpr int max_name_attempts = 100;

bool is_name_taken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Whether ReplaceFileW's `error` means that another program holds the old
// file open in a way that allows writing it, not replacing it.
bool sharing_refuses_replacement(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// An empty file that holds a name for the old file while it is replaced, so
// that wherever the replacement stops half way the old file is found again.
std::wstring reserve_backup(const std::wstring& folder)
{
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        const std::wstring path = name_beside(folder, L"old");
        const Handle file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (file) return path;
        if (!is_name_taken(GetLastError())) return {};
    }
    return {};
}

// The replacement by name of the old file at `target` by the kept file at
// `temporary`, the old file going to a backup name first. Every documented
// outcome of ReplaceFileW: done; nothing moved (the new file goes; rewrite
// where another program's sharing allows writing the old file, not
// replacing it); or half done (1177), where the new file is moved in after all
// or else the old one put back. A backup that cannot be reserved leaves the
// destination alone. Where another conversion changed the name meanwhile
// (the old file gone: 2; a new file in the name left free: 1177, then 183),
// neither file of this one stays: start_over.
Outcome replace_by_name(const std::wstring& target, const std::wstring& temporary)
{
    const std::wstring backup = reserve_backup(folder_of(target));
    if (backup.empty()) {
        const DWORD error = GetLastError();
        remove_own(temporary);
        return sharing_refuses_replacement(error) ? Outcome::rewrite() : destination_unwritable;
    }
    DWORD error = NO_ERROR;
    // ERROR_UNABLE_TO_MOVE_REPLACEMENT with a backup name moves nothing; it
    // comes when another program (a virus scanner, an indexer) has just
    // opened the new file, so it is tried again after a pause.
    for (int attempt = 0;; ++attempt) {
        if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr) != FALSE) {
            remove_own(backup);
            return ok;
        }
        error = GetLastError();
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT || attempt == 3) break;
        Sleep(50u << attempt);
    }
    if (error == ERROR_FILE_NOT_FOUND) {
        // Another conversion moved the old file away meanwhile, and nothing
        // of this one's took its place: started over on what the name is now.
        remove_own(backup);
        remove_own(temporary);
        return Outcome::start_over();
    }
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file is under the backup name, the new one under its own.
        if (move_into_place(temporary, target)) {
            remove_own(backup);
            return ok;
        }
        if (is_name_taken(GetLastError())) {
            // While the name was free, another conversion put its file
            // there. That file is now the destination: the old file (under
            // the backup name) goes, as if the other conversion had renamed
            // over it, and this conversion starts over on the other's file.
            remove_own(backup);
            remove_own(temporary);
            return Outcome::start_over();
        }
        // The new file cannot take the name: the old one is put back. Where
        // even that fails, both files stay under their own names, so that
        // the user finds the old one.
        if (move_into_place(backup, target)) remove_own(temporary);
        return destination_unwritable;
    }
    remove_own(backup);
    remove_own(temporary);
    return sharing_refuses_replacement(error) ? Outcome::rewrite() : destination_unwritable;
}

}  // namespace

Outcome Replacement::create(const std::wstring& folder)
{
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        const std::wstring path = name_beside(folder, L"new");
        Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            // The folder took the file: what fails now is no sign that it
            // takes none, and must not lead to a rewrite of the old one.
            if (!delete_on_close(file.get(), true)) {
                file.close();
                remove_own(path);
                return destination_unwritable;
            }
            file_ = std::move(file);
            path_ = path;
            return ok;
        }
        if (!is_name_taken(GetLastError())) return Outcome::rewrite();
    }
    return Outcome::rewrite();
}

Outcome Replacement::write(std::span<const unsigned char> contents, const KeptAttributes& kept)
{
    if (!write_all(file_.get(), contents)) return destination_unwritable;
    if (const Outcome given = give_attributes(file_.get(), kept); !given.done()) return given;
    if (FlushFileBuffers(file_.get()) == FALSE) return destination_unwritable;
    return ok;
}

bool Replacement::keep()
{
    const bool kept = delete_on_close(file_.get(), false);
    file_.close();
    if (!kept) remove_own(path_);
    return kept;
}

Outcome Replacement::link_as(const std::wstring& name)
{
    if (!keep()) return destination_unwritable;
    if (move_into_place(path_, name)) return ok;
    const DWORD error = GetLastError();
    remove_own(path_);
    if (is_name_taken(error)) return Outcome::start_over();  // made meanwhile
    return destination_unopenable;
}

Outcome Replacement::rename_over(const std::wstring& name)
{
    if (!keep()) return destination_unwritable;
    if (move_into_place(path_, name, MOVEFILE_REPLACE_EXISTING)) return ok;
    remove_own(path_);
    return destination_unwritable;
}

Outcome Replacement::replace(const std::wstring& name, const FileIdentity& expected)
{
    // Opened as a replacement would, to see that nobody forbids it: where
    // another program holds the file open without letting it be deleted, no
    // replacement is tried that could leave a copy.
    Handle again(CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool shared = !again && GetLastError() == ERROR_SHARING_VIOLATION;
    if (shared || !still_named(again.get(), expected)) {
        file_.close();  // marked for deletion: gone with its handle
        return shared ? Outcome::rewrite() : Outcome::start_over();
    }
    again.close();
    if (may_have_case_twin(name)) return rename_over(name);
    if (!keep()) return destination_unwritable;
    return replace_by_name(name, path_);
}

}  // namespace kabo
