// SPDX-License-Identifier: MIT
// Reading the source and putting the finished database in place, on Windows:
// paths arrive as UTF-8 and are opened wide, also beyond MAX_PATH; an
// existing file is replaced by a whole new one written beside it and
// committed with ReplaceFileW, which keeps the old file's security
// descriptor, attributes and creation time. The old file goes to a backup
// name of this conversion's own meanwhile, so that every documented way the
// replacement can stop half way leaves a file to put back.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

#include "file_io.h"
#include "kabo/convert.h"

namespace kabo {
namespace {

// Internal only: the destination became another file meanwhile, so the
// conversion starts over with the file it finds now.
constexpr int start_over = -1;
constexpr int max_attempts = 100;  // for a destination that keeps changing

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            close();
            handle_ = other.handle_;
            other.handle_ = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// UTF-8 to UTF-16; empty where the bytes are not UTF-8.
std::wstring widened(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, result.data(), size);
    result.resize(static_cast<std::size_t>(size - 1));
    return result;
}

// The whole path, in the form that passes MAX_PATH where it is that long;
// shorter paths stay as they are, so that device names such as CON work.
std::wstring full_path(const std::wstring& path)
{
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

std::wstring openable(const std::wstring& path)
{
    const std::wstring full = full_path(path);
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0 || full.size() < MAX_PATH - 12) return full;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring folder_of(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// What the platform says a handle is. Only a console or another character
// device and a pipe are written straight through; a type that cannot be
// read is a failure, not a device.
enum class Kind { disk, stream, unknown };

Kind kind_of(HANDLE file)
{
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(file);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return Kind::stream;
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return Kind::unknown;
    return Kind::disk;
}

FileIdentity identity_of(HANDLE file)
{
    FileIdentity identity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) != FALSE) {
        identity.known = true;
        identity.volume = info.dwVolumeSerialNumber;
        identity.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    }
    return identity;
}

bool is_same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// Writes as much of `contents` as the file takes; returns how much that was.
std::size_t write_prefix(HANDLE file, std::span<const unsigned char> contents)
{
    std::size_t done = 0;
    while (done < contents.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(contents.size() - done);
        if (WriteFile(file, contents.data() + done, chunk, &written, nullptr) == FALSE || written == 0) break;
        done += written;
    }
    return done;
}

bool write_all(HANDLE file, std::span<const unsigned char> contents)
{
    return write_prefix(file, contents) == contents.size();
}

// Opened as a shell's "> file" opens an existing file for writing: the
// sharing modes of other programs decide; links and junctions are followed.
Handle open_for_writing(const std::wstring& path)
{
    return Handle(CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::wstring final_path(HANDLE file)
{
    const DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, path.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= size) return {};
    path.resize(length);
    return path;
}

// True where the folder of `path` may hold another name that differs from
// its last name only in case: a folder that tells them apart (any folder
// under Wine, one with per-directory case sensitivity on Windows), or one
// that cannot be listed to the end.
bool may_have_case_twin(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return true;
    const std::wstring name = path.substr(slash + 1);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((path.substr(0, slash + 1) + L"*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool twin = false;
    bool listed = false;
    while (!twin && !listed) {
        twin =
            name != found.cFileName && CompareStringOrdinal(name.c_str(), -1, found.cFileName, -1, TRUE) == CSTR_EQUAL;
        listed = !twin && FindNextFileW(search, &found) == FALSE;
    }
    const bool complete = twin || GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return twin || !complete;
}

// Console control events (Ctrl+C, Ctrl+Break, closing the console, logging
// off) wait while the destination changes: Ctrl+C and Ctrl+Break are held and
// end the program afterwards as they would have; the others, which end it
// in any case, are let through only once the change is complete.
class HeldConsoleEvents {
public:
    HeldConsoleEvents()
    {
        held_.store(0);
        if (done_ == nullptr) done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (done_ != nullptr) ResetEvent(done_);
        SetConsoleCtrlHandler(&handler, TRUE);
    }
    ~HeldConsoleEvents()
    {
        SetConsoleCtrlHandler(&handler, FALSE);
        if (done_ != nullptr) SetEvent(done_);  // a closing console's handler thread may wait on it
        if (held_.load() != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    HeldConsoleEvents(const HeldConsoleEvents&) = delete;
    HeldConsoleEvents& operator=(const HeldConsoleEvents&) = delete;

private:
    static BOOL WINAPI handler(DWORD event)
    {
        if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
            held_.store(event + 1);
            return TRUE;
        }
        if (done_ != nullptr) WaitForSingleObject(done_, INFINITE);
        return FALSE;
    }

    static inline std::atomic<DWORD> held_{0};
    static inline HANDLE done_ = nullptr;  // one for the run: a handler thread may still wait on it
};

// Marks `file` for deletion when its last handle closes, or takes the mark
// back.
bool delete_on_close(HANDLE file, bool on)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = on ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// Removes a file of this conversion's own by name, and where the platform
// refuses that, through a handle marked for deletion.
void remove_own(const std::wstring& path)
{
    if (DeleteFileW(path.c_str()) != FALSE || GetLastError() == ERROR_FILE_NOT_FOUND) return;
    const Handle file(CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file) delete_on_close(file.get(), true);
}

// A new name beside the destination: ".kabo-new-..." for the new database,
// ".kabo-old-..." for the old one while the new one takes its place.
std::wstring name_beside(const std::wstring& folder, const wchar_t* kind)
{
    static std::atomic<unsigned> counter{0};
    return folder + L"\\.kabo-" + kind + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++) + L".tmp";
}

bool is_name_taken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// A new file beside the destination that deletes itself when closed until
// it is kept: no failure, Ctrl+C or closed console leaves it behind.
struct Temporary {
    Handle file;
    std::wstring path;
};

Temporary make_temporary(const std::wstring& folder)
{
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        const std::wstring path = name_beside(folder, L"new");
        Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            if (!delete_on_close(file.get(), true)) {
                file.close();
                remove_own(path);
                return {};
            }
            return {std::move(file), path};
        }
        if (!is_name_taken(GetLastError())) return {};
    }
    return {};
}

// An empty file that holds a name for the old file while it is replaced, so
// that wherever the replacement stops half way the old file is found again.
std::wstring reserve_backup(const std::wstring& folder)
{
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        const std::wstring path = name_beside(folder, L"old");
        const Handle file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (file) return path;
        if (!is_name_taken(GetLastError())) return {};
    }
    return {};
}

// Writes the temporary, with what a replaced file keeps, and puts it on the
// disk. False when the data did not all get there.
bool fill(Temporary& temporary, std::span<const unsigned char> contents, const FILE_BASIC_INFO* keep)
{
    if (!write_all(temporary.file.get(), contents)) return false;
    if (keep != nullptr) {
        FILE_BASIC_INFO basic{};
        basic.CreationTime = keep->CreationTime;
        basic.FileAttributes = keep->FileAttributes & ~(FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_READONLY);
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(temporary.file.get(), FileBasicInfo, &basic, sizeof basic);
    }
    return FlushFileBuffers(temporary.file.get()) != FALSE;
}

// Keeps the temporary under its own name, closed, for a commit by name.
bool keep(Temporary& temporary)
{
    const bool kept = delete_on_close(temporary.file.get(), false);
    temporary.file.close();
    if (!kept) remove_own(temporary.path);
    return kept;
}

bool move_into_place(const std::wstring& from, const std::wstring& to, DWORD flags = 0)
{
    return MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH) != FALSE;
}

// The old file rewritten through `file` where it cannot be replaced: room
// for the new contents first, so that a full disk changes nothing, and given
// back where the rewrite fails before its first byte.
int rewrite_in_place(HANDLE file, std::span<const unsigned char> contents)
{
    LARGE_INTEGER old_size{};
    if (GetFileSizeEx(file, &old_size) == FALSE) return destination_unwritable;
    LARGE_INTEGER new_size{};
    new_size.QuadPart = static_cast<LONGLONG>(contents.size());
    const bool grows = new_size.QuadPart > old_size.QuadPart;
    if (grows && (SetFilePointerEx(file, new_size, nullptr, FILE_BEGIN) == FALSE || SetEndOfFile(file) == FALSE))
        return destination_unwritable;
    const LARGE_INTEGER start{};
    const std::size_t written =
        SetFilePointerEx(file, start, nullptr, FILE_BEGIN) != FALSE ? write_prefix(file, contents) : 0;
    if (written == 0 && !contents.empty()) {
        if (grows && SetFilePointerEx(file, old_size, nullptr, FILE_BEGIN) != FALSE) SetEndOfFile(file);
        return destination_unwritable;
    }
    if (written < contents.size() || SetEndOfFile(file) == FALSE || FlushFileBuffers(file) == FALSE)
        return destination_unwritable;
    return ok;
}

bool sharing_refuses_replacement(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// Puts the kept temporary in the old file's place with ReplaceFileW, which
// keeps the old file's security descriptor, the old file going to a backup
// name first. Every documented outcome: done; nothing moved (the temporary
// goes, `error` says why); or half done (1177), where the new file is moved
// in after all or else the old one put back. A backup that cannot be
// reserved leaves the destination alone.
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
    error = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    for (int attempt = 0; attempt < 4 && error == ERROR_UNABLE_TO_MOVE_REPLACEMENT; ++attempt) {
        if (attempt > 0) Sleep(25u << attempt);
        if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr) != FALSE) {
            remove_own(backup);
            return ok;
        }
        error = GetLastError();
    }
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file is under the backup name, the new one under its own.
        if (move_into_place(temporary, target)) {
            remove_own(backup);
            return ok;
        }
        if (move_into_place(backup, target)) remove_own(temporary);
        return destination_unwritable;  // where neither moved, both stay to be found
    }
    remove_own(backup);
    remove_own(temporary);
    return destination_unwritable;
}

int replace_existing(Handle& destination, const FileIdentity& expected, std::span<const unsigned char> contents)
{
    const std::wstring target = final_path(destination.get());
    FILE_BASIC_INFO old{};
    const bool have_old = GetFileInformationByHandleEx(destination.get(), FileBasicInfo, &old, sizeof old) != FALSE;
    Temporary temporary = target.empty() ? Temporary{} : make_temporary(folder_of(target));
    if (!temporary.file) {
        // The folder takes no new file: the old one is rewritten.
        const HeldConsoleEvents held;
        return rewrite_in_place(destination.get(), contents);
    }
    if (!fill(temporary, contents, have_old ? &old : nullptr)) return destination_unwritable;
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
    if (!keep(temporary)) return destination_unwritable;
    // In a folder that tells names apart by case, a replacement by name
    // would find the other file once the old one has moved: the new file is
    // renamed over this one, the name that was opened.
    if (may_have_case_twin(target)) {
        if (move_into_place(temporary.path, target, MOVEFILE_REPLACE_EXISTING)) return ok;
        remove_own(temporary.path);
        return destination_unwritable;
    }
    DWORD error = NO_ERROR;
    const int result = replace_by_name(target, temporary.path, error);
    if (result == ok || !sharing_refuses_replacement(error)) return result;
    // Another program holds it open in a way that allows writing, not
    // replacing: written in place, as a shell's "> file" would.
    again = open_for_writing(target);
    if (!again) return destination_unopenable;
    if (!is_same_file(identity_of(again.get()), expected)) return start_over;
    return rewrite_in_place(again.get(), contents);
}

int create_new(const std::wstring& path, std::span<const unsigned char> contents)
{
    const std::wstring target = openable(path);
    Temporary temporary = make_temporary(folder_of(target));
    if (!temporary.file) return destination_unopenable;
    if (!fill(temporary, contents, nullptr)) return destination_unwritable;
    const HeldConsoleEvents held;
    if (!keep(temporary)) return destination_unwritable;
    if (move_into_place(temporary.path, target)) return ok;
    const DWORD error = GetLastError();
    remove_own(temporary.path);
    return is_name_taken(error) ? start_over : destination_unopenable;  // made meanwhile
}

}  // namespace

int read_source(const char* path, std::span<unsigned char> buffer, std::size_t& size, FileIdentity& identity)
{
    size = 0;
    const std::wstring wide = widened(path);
    if (wide.empty()) return source_unreadable;
    const Handle file(CreateFileW(openable(wide).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return source_unreadable;
    // A file on a disk that cannot tell itself from the destination is not
    // read: it might be written over.
    const Kind kind = kind_of(file.get());
    if (kind == Kind::unknown) return source_unreadable;
    identity = kind == Kind::disk ? identity_of(file.get()) : FileIdentity{};
    if (kind == Kind::disk && !identity.known) return source_unreadable;
    while (size < buffer.size()) {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(buffer.size() - size);
        if (ReadFile(file.get(), buffer.data() + size, wanted, &got, nullptr) == FALSE) {
            if (GetLastError() == ERROR_BROKEN_PIPE) break;  // a pipe's end
            return source_unreadable;
        }
        if (got == 0) break;
        size += got;
    }
    return ok;
}

int write_database_file(const char* path, const FileIdentity& source, std::span<const unsigned char> contents)
{
    const std::wstring wide = widened(path);
    if (wide.empty()) return destination_unopenable;
    const std::wstring name = openable(wide);
    int result = destination_unopenable;
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        Handle destination = open_for_writing(name);
        if (!destination) {
            if (GetLastError() != ERROR_FILE_NOT_FOUND) return destination_unopenable;
            result = create_new(wide, contents);
            if (result != start_over) return result;
            continue;
        }
        const Kind kind = kind_of(destination.get());
        if (kind == Kind::unknown) return destination_unopenable;
        if (kind == Kind::stream)  // a console, NUL, a pipe
            return write_all(destination.get(), contents) ? ok : destination_unwritable;
        const FileIdentity identity = identity_of(destination.get());
        if (!identity.known) return destination_unopenable;  // it might be the source
        if (is_same_file(identity, source)) return same_file;
        result = replace_existing(destination, identity, contents);
        if (result != start_over) return result;
    }
    return destination_unopenable;
}

}  // namespace kabo
