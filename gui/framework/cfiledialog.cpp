#include "cfiledialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "cwinapp.h"

namespace {

CFileDialog::Runner& runner()
{
    static CFileDialog::Runner installed;
    return installed;
}

// Qt's file dialog takes a name in a folder that does not exist; the
// platform's Save As dialog with OFN_PATHMUSTEXIST refuses it.
class PathPickerDialog : public QFileDialog {
public:
    PathPickerDialog(QWidget* parent, bool path_must_exist)
        : QFileDialog(parent), path_must_exist_(path_must_exist)
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (path_must_exist_ && !chosen.isEmpty()) {
            const QString folder = QFileInfo(chosen.front()).absolutePath();
            if (!QFileInfo(folder).isDir()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    QCoreApplication::translate(
                        "QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                        .arg(folder));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool path_must_exist_;
};

}  // namespace

QStringList AfxFilterToNameFilters(const char* filter)
{
    QStringList name_filters;
    if (filter == nullptr) return name_filters;
    const QStringList parts = QString::fromUtf8(filter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;  // the closing "||"
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == "*.*") pattern = "*";  // also names without a dot
        }
        name_filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return name_filters;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : open_(openFileDialog), default_extension_(defaultExtension), file_name_(fileName), flags_(flags),
      filter_(filter), parent_(parent)
{
}

void CFileDialog::SetRunner(Runner replacement) { runner() = std::move(replacement); }

int CFileDialog::DoModal()
{
    CWnd* owner = parent_ != nullptr ? parent_ : AfxGetMainWnd();
    PathPickerDialog dialog(owner != nullptr ? owner->GetSafeHwnd() : nullptr,
                            open_ == FALSE && (flags_ & OFN_PATHMUSTEXIST) != 0);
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
    if (!default_extension_.IsEmpty()) dialog.setDefaultSuffix(QString::fromUtf8(static_cast<LPCTSTR>(default_extension_)));
    if (const QStringList filters = AfxFilterToNameFilters(filter_); !filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!file_name_.IsEmpty()) dialog.selectFile(QFile::decodeName(static_cast<LPCTSTR>(file_name_)));

    const int result = runner() ? runner()(dialog) : dialog.exec();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    path_ = CString(QFile::encodeName(QDir::toNativeSeparators(dialog.selectedFiles().front())).toStdString());
    return IDOK;
}
