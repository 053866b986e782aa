// SPDX-License-Identifier: MIT
#include "replacement.h"

#include "file_ops.h"
#include "kabo/result.h"

namespace kabo {
namespace {

constexpr int max_name_attempts = 100;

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

// The replacement by name, of the kept file at `temporary` (see replace).
int replace_by_name(const std::wstring& target, const std::wstring& temporary, DWORD& error)
{
    const std::wstring backup = reserve_backup(folder_of(target));
    if (backup.empty()) {
        error = GetLastError();
        remove_own(temporary);
        return destination_unwritable;
    }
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
        return start_over;
    }
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file is under the backup name, the new one under its own.
        if (move_into_place(temporary, target)) {
            remove_own(backup);
            return ok;
        }
        if (is_name_taken(GetLastError())) {
            // Another conversion's file took the free name meanwhile: it
            // replaced the old file, which goes, as a rename over it would
            // have made it go; this one starts over on the new file.
            remove_own(backup);
            remove_own(temporary);
            return start_over;
        }
        if (move_into_place(backup, target)) remove_own(temporary);
        return destination_unwritable;  // where neither moved, both stay to be found
    }
    remove_own(backup);
    remove_own(temporary);
    return destination_unwritable;
}

}  // namespace

Replacement::Creation Replacement::create(const std::wstring& folder)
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
                return Creation::failed;
            }
            file_ = std::move(file);
            path_ = path;
            return Creation::made;
        }
        if (!is_name_taken(GetLastError())) return Creation::refused;
    }
    return Creation::refused;
}

bool Replacement::write(std::span<const unsigned char> contents, const KeptAttributes& kept)
{
    if (!write_all(file_.get(), contents)) return false;
    give_attributes(file_.get(), kept);
    return FlushFileBuffers(file_.get()) != FALSE;
}

bool Replacement::keep()
{
    const bool kept = delete_on_close(file_.get(), false);
    file_.close();
    if (!kept) remove_own(path_);
    return kept;
}

int Replacement::link_as(const std::wstring& name)
{
    if (!keep()) return destination_unwritable;
    if (move_into_place(path_, name)) return ok;
    const DWORD error = GetLastError();
    remove_own(path_);
    return is_name_taken(error) ? start_over : destination_unopenable;  // made meanwhile
}

int Replacement::rename_over(const std::wstring& name)
{
    if (!keep()) return destination_unwritable;
    if (move_into_place(path_, name, MOVEFILE_REPLACE_EXISTING)) return ok;
    remove_own(path_);
    return destination_unwritable;
}

int Replacement::replace(const std::wstring& name, DWORD& error)
{
    if (!keep()) return destination_unwritable;
    return replace_by_name(name, path_, error);
}

bool sharing_refuses_replacement(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

}  // namespace kabo
