// SPDX-License-Identifier: MIT
// The file dialog's model, with sizes and dates in the framework's language.
#pragma once

#include <QIdentityProxyModel>

namespace carrier {

// Qt's file system model writes sizes and dates in the user's locale while
// every label around them is in the framework's language: here they follow
// QLocale(), the framework's, too. Type names do so by themselves.
class GermanFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace carrier
