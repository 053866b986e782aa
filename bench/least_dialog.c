/* SPDX-License-Identifier: MIT */
/* The least Win32 dialog program: one modal dialog from an in-memory
   template, in the font kabo-en uses, with one OK button. */
#include <windows.h>

/* Packs a dialog template into a static word buffer, in the order Windows reads it, and shows it
   modally. The procedure takes over while the dialog is up and closes it on OK or Cancel. The id
   given to EndDialog comes back from the modal call as the exit status. */
static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (message == WM_INITDIALOG) return TRUE;
    /* Escape and the close box arrive as IDCANCEL, though the template has no such button. */
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
    (void)previous, (void)command_line, (void)show;
    static WORD words[128];
    WORD* p = words;
    DLGTEMPLATE* dialog = (DLGTEMPLATE*)p;
    dialog->style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog->cdit = 1;
    dialog->cx = 120;
    dialog->cy = 60;
    p = (WORD*)(dialog + 1);
    *p++ = 0; /* menu */
    *p++ = 0; /* class */
    for (const wchar_t* c = L"Least dialog"; (*p++ = *c) != 0; ++c) {}
    *p++ = 8;
    for (const wchar_t* c = L"MS Sans Serif"; (*p++ = *c) != 0; ++c) {}
    /* An item must start on a 4-byte boundary. Before it stand 9 + 2 + 13 + 1 + 14 = 39 words, 78
       bytes, so in an aligned buffer one word is skipped. */
    if (((ULONG_PTR)p & 3) != 0) ++p;
    DLGITEMTEMPLATE* button = (DLGITEMTEMPLATE*)p;
    button->style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    button->x = 35;
    button->y = 20;
    button->cx = 50;
    button->cy = 14;
    button->id = IDOK;
    p = (WORD*)(button + 1);
    *p++ = 0xFFFF;
    *p++ = 0x0080;
    for (const wchar_t* c = L"OK"; (*p++ = *c) != 0; ++c) {}
    *p++ = 0;
    return (int)DialogBoxIndirectParamW(instance, (DLGTEMPLATE*)words, NULL, procedure, 0);
}
