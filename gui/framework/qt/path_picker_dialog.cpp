// SPDX-License-Identifier: MIT
#include "qt/path_picker_dialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

#include "qt/german_file_model.h"

namespace carrier {

PathPickerDialog::PathPickerDialog(QWidget* parent, bool pathMustExist)
    : QFileDialog(parent), path_must_exist_(pathMustExist)
{}

void PathPickerDialog::accept()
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

}  // namespace carrier
