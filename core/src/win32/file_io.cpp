// SPDX-License-Identifier: MIT
// Reading the source and putting the finished database in place, on Windows:
// paths arrive as UTF-8 and are opened wide, also beyond MAX_PATH; an
// existing file is replaced by a whole new one written beside it and
// committed with ReplaceFileW, which keeps the old file's security
// descriptor, attributes and creation time.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

#include "file_io.h"
#include "kabo/convert.h"

namespace kabo {
namespace {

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

FileIdentity identity_of(HANDLE file)
{
    FileIdentity identity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) != FALSE) {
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

bool write_all(HANDLE file, std::span<const unsigned char> contents)
{
    while (!contents.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(contents.size());
        if (WriteFile(file, contents.data(), chunk, &written, nullptr) == FALSE || written == 0) return false;
        contents = contents.subspan(written);
    }
    return true;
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

// A new file beside the destination that deletes itself when closed until
// it is kept: no failure, Ctrl+C or closed console leaves it behind.
struct Temporary {
    Handle file;
    std::wstring path;
};

Temporary make_temporary(const std::wstring& folder)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        const std::wstring path = folder + L"\\.kabo-new-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++) + L".tmp";
        Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            if (!delete_on_close(file.get(), true)) {
                file.close();
                DeleteFileW(path.c_str());
                return {};
            }
            return {std::move(file), path};
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return {};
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
    if (!kept) DeleteFileW(temporary.path.c_str());
    return kept;
}

// The old file rewritten through `file` where it cannot be replaced: room
// for the new contents first, so that a full disk changes nothing.
int rewrite_in_place(HANDLE file, std::span<const unsigned char> contents)
{
    LARGE_INTEGER old_size{};
    if (GetFileSizeEx(file, &old_size) == FALSE) return destination_unwritable;
    LARGE_INTEGER new_size{};
    new_size.QuadPart = static_cast<LONGLONG>(contents.size());
    if (new_size.QuadPart > old_size.QuadPart) {
        if (SetFilePointerEx(file, new_size, nullptr, FILE_BEGIN) == FALSE || SetEndOfFile(file) == FALSE)
            return destination_unwritable;
    }
    LARGE_INTEGER start{};
    if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN) == FALSE || !write_all(file, contents) ||
        SetEndOfFile(file) == FALSE || FlushFileBuffers(file) == FALSE)
        return destination_unwritable;
    return ok;
}

bool sharing_refuses_replacement(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

enum class Step { done, start_over };

Step replace_existing(Handle& destination, std::span<const unsigned char> contents, int& result)
{
    const std::wstring target = final_path(destination.get());
    FILE_BASIC_INFO old{};
    const bool have_old =
        GetFileInformationByHandleEx(destination.get(), FileBasicInfo, &old, sizeof old) != FALSE;
    Temporary temporary = target.empty() ? Temporary{} : make_temporary(folder_of(target));
    if (!temporary.file) {
        // The folder takes no new file: the old one is rewritten.
        const HeldConsoleEvents held;
        result = rewrite_in_place(destination.get(), contents);
        return Step::done;
    }
    if (!fill(temporary, contents, have_old ? &old : nullptr)) {
        result = destination_unwritable;
        return Step::done;
    }
    const FileIdentity expected = identity_of(destination.get());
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
        if (!again || !is_same_file(identity_of(again.get()), expected)) return Step::start_over;
        result = rewrite_in_place(again.get(), contents);
        return Step::done;
    }
    if (!again || !is_same_file(identity_of(again.get()), expected)) return Step::start_over;
    again.close();
    if (!keep(temporary)) {
        result = destination_unwritable;
        return Step::done;
    }
    if (ReplaceFileW(target.c_str(), temporary.path.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr) != FALSE) {
        result = ok;
        return Step::done;
    }
    const DWORD error = GetLastError();
    DeleteFileW(temporary.path.c_str());
    if (!sharing_refuses_replacement(error)) {
        result = destination_unwritable;
        return Step::done;
    }
    // Another program holds it open in a way that allows writing, not
    // replacing: written in place, as a shell's "> file" would.
    again = open_for_writing(target);
    result = again ? rewrite_in_place(again.get(), contents) : destination_unopenable;
    return Step::done;
}

Step create_new(const std::wstring& path, std::span<const unsigned char> contents, int& result)
{
    const std::wstring target = openable(path);
    Temporary temporary = make_temporary(folder_of(target));
    if (!temporary.file) {
        result = destination_unopenable;
        return Step::done;
    }
    if (!fill(temporary, contents, nullptr)) {
        result = destination_unwritable;
        return Step::done;
    }
    const HeldConsoleEvents held;
    if (!keep(temporary)) {
        result = destination_unwritable;
        return Step::done;
    }
    if (MoveFileExW(temporary.path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE) {
        result = ok;
        return Step::done;
    }
    const DWORD error = GetLastError();
    DeleteFileW(temporary.path.c_str());
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Step::start_over;  // made meanwhile
    result = destination_unopenable;
    return Step::done;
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
    identity = identity_of(file.get());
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
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        Handle destination = open_for_writing(name);
        int result = destination_unopenable;
        if (!destination) {
            if (GetLastError() != ERROR_FILE_NOT_FOUND) return destination_unopenable;
            if (create_new(wide, contents, result) == Step::done) return result;
            continue;
        }
        if (GetFileType(destination.get()) != FILE_TYPE_DISK)  // a console, NUL, a pipe
            return write_all(destination.get(), contents) ? ok : destination_unwritable;
        if (is_same_file(identity_of(destination.get()), source)) return same_file;
        if (replace_existing(destination, contents, result) == Step::done) return result;
    }
    return destination_unopenable;
}

}  // namespace kabo
