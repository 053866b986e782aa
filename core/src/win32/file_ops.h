// SPDX-License-Identifier: MIT
// The small file operations that every way of writing the destination uses:
// what a handle is, whole writes, and the conversion's own files beside the
// destination.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <string>

namespace kabo {

// The folder part of a path, "." for a bare name.
std::wstring folder_of(const std::wstring& path);

// What the platform says a handle is. Only a console or another character
// device and a pipe are written straight through; a type that cannot be
// read is a failure, not a device.
enum class Kind { disk, stream, unknown };
Kind kind_of(HANDLE file);

// Writes as much of `contents` as the file takes; returns how much that was.
std::size_t write_prefix(HANDLE file, std::span<const unsigned char> contents);
bool write_all(HANDLE file, std::span<const unsigned char> contents);

// Marks `file` for deletion when its last handle closes, or takes the mark
// back.
bool delete_on_close(HANDLE file, bool on);

// Removes a file of this conversion's own by name, and where the platform
// refuses that, through a handle marked for deletion.
void remove_own(const std::wstring& path);

// A new name beside the destination: ".kabo-new-..." for the new database,
// ".kabo-old-..." for the old one while the new one takes its place. The
// process number, the time and a counter keep two conversions, and two
// attempts of one, from choosing the same name.
std::wstring name_beside(const std::wstring& folder, const wchar_t* kind);

// Renames `from` to `to`, on the disk before it returns.
bool move_into_place(const std::wstring& from, const std::wstring& to, DWORD flags = 0);

}  // namespace kabo
