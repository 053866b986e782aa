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
{
    setOption(QFileDialog::DontUseNativeDialog);
}

void PathPickerDialog::setVisible(bool visible)
{
    QFileDialog::setVisible(visible);  // makes the dialog's widgets the first time
    if (!visible || prepared_) return;
    prepared_ = true;
    setProxyModel(new GermanFileModel(this));
    // Size, type and date columns as wide as what they show, and room for them.
    if (auto* details = findChild<QTreeView*>()) {
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    resize(size().expandedTo(QSize(760, 460)));
}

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
