// SPDX-License-Identifier: MIT
// kabo_faults.dll: loaded into the converter by with_faults.exe, it patches
// the program's own imports of the file calls and fails chosen calls, each
// the Nth of its kind, with a chosen error, as the platform documents that
// call's failure: the failure value and the error from GetLastError.
// ReplaceFileW's half-done failures leave the files as its documentation
// describes them.
//
// Set in the environment before the program starts:
//   KABO_FAULT=CALL:N:ERROR[:NAME],...  fail the Nth call (from 1) of CALL,
//       or the Nth of those about a file whose path ends with NAME, with ERROR;
//       N+ fails the Nth and every later one, as a fault that persists does
//   KABO_FAULT_TRACE=FILE  append every patched call made, with its file
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kabo/win32/text.h"

namespace {

struct Fault {
    std::string call;
    long when = 0;
    bool persists = false;  // every call from the Nth on fails
    DWORD error = 0;
    std::string name;  // lower case; empty for any file
    long seen = 0;
};

std::vector<Fault> faults;
bool by_name = false;  // some fault counts only the calls about one file
HANDLE trace = INVALID_HANDLE_VALUE;

std::string utf8(const wchar_t* text) { return kabo::win32::utf8_from_utf16(text); }

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The path of an open file, as the trace shows it.
std::string path_of(HANDLE file)
{
    const DWORD kept = GetLastError();
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(file, path, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    SetLastError(kept);
    return length > 0 && length < MAX_PATH * 4 ? utf8(path) : std::string();
}

bool wants_paths() { return trace != INVALID_HANDLE_VALUE || by_name; }

// The error this call is to fail with, or 0 where it runs as it is. The
// trace gets the call and the file it is about.
DWORD fault_for(const char* call, const std::string& about)
{
    if (trace != INVALID_HANDLE_VALUE) {
        const DWORD kept = GetLastError();
        DWORD written = 0;
        const std::string line = std::string(call) + " " + about + "\n";
        WriteFile(trace, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        SetLastError(kept);
    }
    DWORD error = 0;
    for (Fault& fault : faults) {
        if (fault.call != call || (!fault.name.empty() && !lower(about).ends_with(fault.name))) continue;
        ++fault.seen;
        const bool due = fault.persists ? fault.seen >= fault.when : fault.seen == fault.when;
        if (due && error == 0) error = fault.error;
    }
    if (error != 0) SetLastError(error);
    return error;
}
DWORD fault_for(const char* call, HANDLE file) { return fault_for(call, wants_paths() ? path_of(file) : ""); }
DWORD fault_for(const char* call, const wchar_t* path) { return fault_for(call, wants_paths() ? utf8(path) : ""); }

// ReplaceFileW as it leaves the files in its documented half-done states.
BOOL replace_half_done(LPCWSTR replaced, LPCWSTR backup, DWORD error)
{
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT && backup == nullptr) {
        DeleteFileW(replaced);  // without a backup name the replaced file is gone
    }
    else if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The replaced file lives on under the backup name, or under one of
        // the platform's choosing.
        const std::wstring elsewhere = backup != nullptr ? backup : std::wstring(replaced) + L".replaced";
        MoveFileExW(replaced, elsewhere.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    SetLastError(error);
    return FALSE;
}

#define KABO_FAILS(call, about) fault_for(#call, about) != 0

HANDLE WINAPI fake_CreateFileW(LPCWSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e, DWORD f, HANDLE g)
{
    return KABO_FAILS(CreateFileW, a) ? INVALID_HANDLE_VALUE : CreateFileW(a, b, c, d, e, f, g);
}
BOOL WINAPI fake_ReadFile(HANDLE a, LPVOID b, DWORD c, LPDWORD d, LPOVERLAPPED e)
{
    return KABO_FAILS(ReadFile, a) ? FALSE : ReadFile(a, b, c, d, e);
}
BOOL WINAPI fake_WriteFile(HANDLE a, LPCVOID b, DWORD c, LPDWORD d, LPOVERLAPPED e)
{
    return KABO_FAILS(WriteFile, a) ? FALSE : WriteFile(a, b, c, d, e);
}
BOOL WINAPI fake_SetFilePointerEx(HANDLE a, LARGE_INTEGER b, PLARGE_INTEGER c, DWORD d)
{
    return KABO_FAILS(SetFilePointerEx, a) ? FALSE : SetFilePointerEx(a, b, c, d);
}
BOOL WINAPI fake_SetEndOfFile(HANDLE a) { return KABO_FAILS(SetEndOfFile, a) ? FALSE : SetEndOfFile(a); }
BOOL WINAPI fake_FlushFileBuffers(HANDLE a) { return KABO_FAILS(FlushFileBuffers, a) ? FALSE : FlushFileBuffers(a); }
DWORD WINAPI fake_GetFileType(HANDLE a) { return KABO_FAILS(GetFileType, a) ? FILE_TYPE_UNKNOWN : GetFileType(a); }
BOOL WINAPI fake_GetFileInformationByHandle(HANDLE a, LPBY_HANDLE_FILE_INFORMATION b)
{
    return KABO_FAILS(GetFileInformationByHandle, a) ? FALSE : GetFileInformationByHandle(a, b);
}
BOOL WINAPI fake_GetFileInformationByHandleEx(HANDLE a, FILE_INFO_BY_HANDLE_CLASS b, LPVOID c, DWORD d)
{
    return KABO_FAILS(GetFileInformationByHandleEx, a) ? FALSE : GetFileInformationByHandleEx(a, b, c, d);
}
BOOL WINAPI fake_SetFileInformationByHandle(HANDLE a, FILE_INFO_BY_HANDLE_CLASS b, LPVOID c, DWORD d)
{
    return KABO_FAILS(SetFileInformationByHandle, a) ? FALSE : SetFileInformationByHandle(a, b, c, d);
}
DWORD WINAPI fake_GetFinalPathNameByHandleW(HANDLE a, LPWSTR b, DWORD c, DWORD d)
{
    return KABO_FAILS(GetFinalPathNameByHandleW, a) ? 0 : GetFinalPathNameByHandleW(a, b, c, d);
}
BOOL WINAPI fake_ReplaceFileW(LPCWSTR a, LPCWSTR b, LPCWSTR c, DWORD d, LPVOID e, LPVOID f)
{
    const DWORD error = fault_for("ReplaceFileW", a);
    return error != 0 ? replace_half_done(a, c, error) : ReplaceFileW(a, b, c, d, e, f);
}
BOOL WINAPI fake_MoveFileExW(LPCWSTR a, LPCWSTR b, DWORD c)
{
    return KABO_FAILS(MoveFileExW, a) ? FALSE : MoveFileExW(a, b, c);
}
BOOL WINAPI fake_DeleteFileW(LPCWSTR a) { return KABO_FAILS(DeleteFileW, a) ? FALSE : DeleteFileW(a); }
BOOL WINAPI fake_SetFileAttributesW(LPCWSTR a, DWORD b)
{
    return KABO_FAILS(SetFileAttributesW, a) ? FALSE : SetFileAttributesW(a, b);
}
BOOL WINAPI fake_SetFileTime(HANDLE a, const FILETIME* b, const FILETIME* c, const FILETIME* d)
{
    return KABO_FAILS(SetFileTime, a) ? FALSE : SetFileTime(a, b, c, d);
}
BOOL WINAPI fake_GetFileSizeEx(HANDLE a, PLARGE_INTEGER b)
{
    return KABO_FAILS(GetFileSizeEx, a) ? FALSE : GetFileSizeEx(a, b);
}
DWORD WINAPI fake_GetFullPathNameW(LPCWSTR a, DWORD b, LPWSTR c, LPWSTR* d)
{
    return KABO_FAILS(GetFullPathNameW, a) ? 0 : GetFullPathNameW(a, b, c, d);
}

HANDLE WINAPI fake_FindFirstFileExW(LPCWSTR a, FINDEX_INFO_LEVELS b, LPVOID c, FINDEX_SEARCH_OPS d, LPVOID e, DWORD f)
{
    return KABO_FAILS(FindFirstFileExW, a) ? INVALID_HANDLE_VALUE : FindFirstFileExW(a, b, c, d, e, f);
}
BOOL WINAPI fake_FindNextFileW(HANDLE a, LPWIN32_FIND_DATAW b)
{
    return KABO_FAILS(FindNextFileW, std::string()) ? FALSE : FindNextFileW(a, b);
}

struct Patch {
    const char* name;
    void* replacement;
};

const Patch patches[] = {
    {"CreateFileW", reinterpret_cast<void*>(&fake_CreateFileW)},
    {"ReadFile", reinterpret_cast<void*>(&fake_ReadFile)},
    {"WriteFile", reinterpret_cast<void*>(&fake_WriteFile)},
    {"SetFilePointerEx", reinterpret_cast<void*>(&fake_SetFilePointerEx)},
    {"SetEndOfFile", reinterpret_cast<void*>(&fake_SetEndOfFile)},
    {"FlushFileBuffers", reinterpret_cast<void*>(&fake_FlushFileBuffers)},
    {"GetFileType", reinterpret_cast<void*>(&fake_GetFileType)},
    {"GetFileInformationByHandle", reinterpret_cast<void*>(&fake_GetFileInformationByHandle)},
    {"GetFileInformationByHandleEx", reinterpret_cast<void*>(&fake_GetFileInformationByHandleEx)},
    {"SetFileInformationByHandle", reinterpret_cast<void*>(&fake_SetFileInformationByHandle)},
    {"GetFinalPathNameByHandleW", reinterpret_cast<void*>(&fake_GetFinalPathNameByHandleW)},
    {"ReplaceFileW", reinterpret_cast<void*>(&fake_ReplaceFileW)},
    {"MoveFileExW", reinterpret_cast<void*>(&fake_MoveFileExW)},
    {"DeleteFileW", reinterpret_cast<void*>(&fake_DeleteFileW)},
    {"SetFileAttributesW", reinterpret_cast<void*>(&fake_SetFileAttributesW)},
    {"SetFileTime", reinterpret_cast<void*>(&fake_SetFileTime)},
    {"GetFileSizeEx", reinterpret_cast<void*>(&fake_GetFileSizeEx)},
    {"GetFullPathNameW", reinterpret_cast<void*>(&fake_GetFullPathNameW)},
    {"FindFirstFileExW", reinterpret_cast<void*>(&fake_FindFirstFileExW)},
    {"FindNextFileW", reinterpret_cast<void*>(&fake_FindNextFileW)},
};

void* replacement_for(const char* name)
{
    for (const Patch& patch : patches)
        if (std::strcmp(patch.name, name) == 0) return patch.replacement;
    return nullptr;
}

// Points the program's import slots of the listed calls at the fakes; the
// rest of the process (the C runtime's DLL, this DLL) keeps the real ones.
void patch_imports(HMODULE program)
{
    auto* base = reinterpret_cast<unsigned char*>(program);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return;
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         library->Name != 0; ++library) {
        if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "kernel32.dll") != 0) continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            void* fake = replacement_for(reinterpret_cast<const char*>(by_name->Name));
            if (fake == nullptr) continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(fake);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
        }
    }
}

// "CALL:N:ERROR[:NAME],..." into the faults.
void read_faults(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> parts;
        for (std::size_t at = start; at <= end;) {
            const std::size_t colon = std::min(text.find(':', at), end);
            parts.push_back(text.substr(at, colon - at));
            at = colon + 1;
        }
        if (parts.size() >= 3) {
            Fault fault;
            fault.call = parts[0];
            char* after = nullptr;
            fault.when = std::strtol(parts[1].c_str(), &after, 10);
            fault.persists = after != nullptr && *after == '+';
            fault.error = static_cast<DWORD>(std::strtoul(parts[2].c_str(), nullptr, 10));
            if (parts.size() > 3) fault.name = lower(parts[3]);
            by_name = by_name || !fault.name.empty();
            faults.push_back(fault);
        }
        start = end + 1;
    }
}

void read_settings()
{
    char text[1024];
    const DWORD length = GetEnvironmentVariableA("KABO_FAULT", text, sizeof text);
    if (length > 0 && length < sizeof text) read_faults(text);
    wchar_t path[MAX_PATH];
    const DWORD path_length = GetEnvironmentVariableW(L"KABO_FAULT_TRACE", path, MAX_PATH);
    if (path_length > 0 && path_length < MAX_PATH)
        trace = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        read_settings();
        patch_imports(GetModuleHandleW(nullptr));
    }
    return TRUE;
}
