// SPDX-License-Identifier: MIT
#include "qt/german_file_model.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace carrier {
namespace {

// Columns as QFileSystemModel numbers them, from 0 for the name; 2, the type, is left to the base
// class.
constexpr int size_column = 1;
constexpr int date_column = 3;

}  // namespace

QVariant GermanFileModel::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole || (index.column() != size_column && index.column() != date_column))
        return QIdentityProxyModel::data(index, role);
    // The file system model understands only its own indexes, so the proxy's index is mapped
    // before any question about the file.
    const QModelIndex file = mapToSource(index);
    if (index.column() == size_column) {
        // Folders keep the text that the source model gives.
        if (files->isDir(file)) return QIdentityProxyModel::data(index, role);
        return QLocale().formattedDataSize(files->size(file));
    }
    const QDateTime modified = files->lastModified(file);
    return modified.isValid() ? QLocale().toString(modified, QLocale::ShortFormat) : QString();
}

}  // namespace carrier
