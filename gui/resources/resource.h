// SPDX-License-Identifier: MIT
// Identifiers of kabo-en's resources and controls.
#pragma once

// Ties the resource tables to the code that looks entries up by number.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_CONVERTER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_ERROR_DIALOG 129
#define IDI_ALERT 136
#define IDC_SELECT_SOURCE 1001
#define IDC_SOURCE 1002
#define IDC_DESTINATION 1003
#define IDC_SELECT_DESTINATION 1004
#define IDC_CONVERT 1005
#define IDC_DESCRIPTION 1006
#define IDC_MESSAGE 1007
// A system menu command needs its low four bits clear and a value below 0xF000.
#define IDM_ABOUTBOX 0x0010
