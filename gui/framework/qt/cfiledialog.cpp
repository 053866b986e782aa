// SPDX-License-Identifier: MIT
// The common Open and Save As dialogs beneath Qt: its own file dialog.
#include "cfiledialog.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFile>

#include "cwinapp.h"
#include "qt/accessible_text.h"
#include "qt/focus_return.h"
#include "qt/name_filters.h"
#include "qt/path_picker_dialog.h"

int CFileDialog::DoModal()
{
    const carrier::FocusReturn focus;  // however the picker ends
    CWnd* owner = parent_ != nullptr ? parent_ : AfxGetMainWnd();
    carrier::PathPickerDialog dialog(owner != nullptr ? owner->GetSafeHwnd() : nullptr,
                                     open_ == FALSE && (flags_ & OFN_PATHMUSTEXIST) != 0);
    // The keyboard may reach the button that opened the picker while the
    // picker closes, before this returns the path to the program.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    QObject::connect(&dialog, &QFileDialog::fileSelected, &dialog, [opener](const QString& path) {
        carrier::describe_coming_path(opener, QDir::toNativeSeparators(path));
    });
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (open_ != FALSE) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((flags_ & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, (flags_ & OFN_OVERWRITEPROMPT) == 0);
    }
    if (!default_extension_.IsEmpty())
        dialog.setDefaultSuffix(QString::fromUtf8(static_cast<LPCTSTR>(default_extension_)));
    if (const QStringList filters = carrier::name_filters(filter_); !filters.isEmpty()) dialog.setNameFilters(filters);
    if (!file_name_.IsEmpty()) dialog.selectFile(QFile::decodeName(static_cast<LPCTSTR>(file_name_)));

    const int result = InstalledRunner() ? InstalledRunner()(dialog) : dialog.exec();
    const QString chosen = dialog.chosen_path();
    if (result != QDialog::Accepted || chosen.isEmpty()) return IDCANCEL;
    path_ = CString(QFile::encodeName(QDir::toNativeSeparators(chosen)).toStdString());
    return IDOK;
}

// The owner falls back to the main window as in DoModal(); without either, the question has no
// parent and takes the program's name as its title.
BOOL CFileDialog::ConfirmReplace(const CString& path, CWnd* parent)
{
    const carrier::FocusReturn focus;
    CWnd* owner = parent != nullptr ? parent : AfxGetMainWnd();
    QWidget* window = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    // Asked outside any Save As (after a drop): titled as the window it
    // stands over, as the program's own messages are.
    const QString title = window != nullptr ? window->window()->windowTitle() : QString::fromUtf8(AfxGetAppName());
    return carrier::confirm_replace(window, QFile::decodeName(static_cast<LPCTSTR>(path)), title)
               ? TRUE
               : FALSE;
}
