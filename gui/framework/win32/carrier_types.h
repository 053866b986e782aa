// SPDX-License-Identifier: MIT
// What the framework's handles are beneath Win32: the platform's own. The
// handle types are declared as <windows.h> declares them, so that a carrier
// file can hand them to the platform; <windows.h> itself stays out of every
// framework header.
#pragma once

struct HWND__;
struct HICON__;
struct HDC__;

using HWND = HWND__*;
using HICON = HICON__*;
using HDC = HDC__*;

namespace carrier {
class DialogWindow;
// What a test's file dialog runner is handed (win32/file_picker.h).
struct PickerDialog;
}  // namespace carrier
