// SPDX-License-Identifier: MIT
#include "qt/path_picker_dialog.h"

#include <dirent.h>

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

#include <memory>

#include "qt/german_file_model.h"
#include "qt/window_manager.h"

namespace carrier {

PathPickerDialog::PathPickerDialog(QWidget* parent, bool pathMustExist)
    : QFileDialog(parent), path_must_exist_(pathMustExist)
{
    setOption(QFileDialog::DontUseNativeDialog);
}

void PathPickerDialog::setVisible(bool visible)
{
    // Ready before it is first shown, so that it is placed with its final
    // size: centred on its owner, not off by what it grows afterwards.
    const bool first = visible && !prepared_;
    if (first) prepare();
    QFileDialog::setVisible(visible);
    if (first && !frame_told_) place_centred_once_framed(*this);
}

void PathPickerDialog::prepare()
{
    prepared_ = true;
    setProxyModel(new GermanFileModel(this));
    // Size, type and date columns as wide as what they show, and room for them.
    // The name takes what they leave, so that the date is never pushed
    // behind the scroll bar.
    if (auto* details = findChild<QTreeView*>()) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Room for them in the font they are drawn in: at a large system font,
    // a fixed size would cut the type and hide the date behind the scroll
    // bar. Never larger than the screen's work area.
    const QFontMetrics metrics(font());
    QSize room = size().expandedTo(QSize(760, 460)).expandedTo(QSize(metrics.averageCharWidth() * 110, metrics.height() * 26));
    if (const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen())
        room = room.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(room);
    const std::optional<QMargins> frame = expected_frame(*this);
    frame_told_ = frame.has_value();
    place_centred(*this, frame.value_or(QMargins()));
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        unlisted_ = new QLabel(this);
        unlisted_->setObjectName(QStringLiteral("unlistedNames"));
        unlisted_->setWordWrap(true);
        grid->addWidget(unlisted_, grid->rowCount(), 0, 1, grid->columnCount());
        connect(this, &QFileDialog::directoryEntered, this, &PathPickerDialog::tell_unlisted);
        // A folder typed into the name field is entered without that
        // signal; the model's new root follows every way of going there.
        if (auto* model = findChild<QFileSystemModel*>())
            connect(model, &QFileSystemModel::rootPathChanged, this, &PathPickerDialog::tell_unlisted);
        tell_unlisted(directory().absolutePath());
    }
}

void PathPickerDialog::tell_unlisted(const QString& folder)
{
    int count = 0;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(QFile::encodeName(folder).constData()), ::closedir);
    while (entries != nullptr) {
        const dirent* entry = ::readdir(entries.get());
        if (entry == nullptr) break;
        const QByteArray name(entry->d_name);
        if (QString::fromUtf8(name).toUtf8() != name) ++count;  // not valid UTF-8
    }
    unlisted_->setVisible(count > 0);
    unlisted_->setText(
        QStringLiteral("%1 Datei(en) in diesem Ordner haben Namen, die kein gültiges UTF-8 sind, und fehlen in der "
                       "Liste. Ziehen Sie eine solche Datei auf das Fenster oder geben Sie sie beim Start an.")
            .arg(count));
}

bool PathPickerDialog::refused_folder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!path_must_exist_ || QFileInfo(folder).isDir()) return false;
    QMessageBox::warning(
        this, windowTitle(),
        QCoreApplication::translate("QFileDialog",
                                    "%1\nDirectory not found.\nPlease verify the correct directory name was given.")
            .arg(folder));
    return true;
}

QString PathPickerDialog::typed_path() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QString typed = edit != nullptr ? edit->text() : QString();
    if (typed.startsWith(QLatin1String("~/"))) typed.replace(0, 1, QDir::homePath());
    QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
    if (QFileInfo(path).suffix().isEmpty() && !defaultSuffix().isEmpty()) path += QLatin1Char('.') + defaultSuffix();
    return path;
}

void PathPickerDialog::accept()
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (acceptMode() == AcceptSave && edit != nullptr && edit->text().contains(QLatin1Char('"'))) {
        const QString path = typed_path();
        if (QFileInfo(path).isDir() || refused_folder(path)) return;
        if (QFileInfo::exists(path) && !testOption(DontConfirmOverwrite) && !confirm_replace(this, path, save_as_title())) return;
        typed_ = path;
        emit fileSelected(path);  // as Qt's own accept tells it
        QDialog::accept();  // Qt's own accept would split the name at its quotes
        return;
    }
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && refused_folder(chosen.front())) return;
    QFileDialog::accept();
}

QString PathPickerDialog::chosen_path() const
{
    if (!typed_.isEmpty()) return typed_;
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

QString save_as_title() { return QCoreApplication::translate("QFileDialog", "Save As"); }

bool confirm_replace(QWidget* parent, const QString& path, const QString& title)
{
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName());
    return QMessageBox::warning(parent, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace carrier
