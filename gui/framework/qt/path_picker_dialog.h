// SPDX-License-Identifier: MIT
// Qt's file dialog, with the one refusal of the platform's Save As dialog
// that it lacks.
#pragma once

#include <QFileDialog>

namespace carrier {

// Qt's file dialog takes a name in a folder that does not exist; the
// platform's Save As dialog with OFN_PATHMUSTEXIST refuses it.
class PathPickerDialog : public QFileDialog {
public:
    PathPickerDialog(QWidget* parent, bool pathMustExist);

    void accept() override;
    void setVisible(bool visible) override;

private:
    bool path_must_exist_;
    bool prepared_ = false;
};

}  // namespace carrier
