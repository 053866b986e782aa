// SPDX-License-Identifier: MIT
// Qt's file dialog, with what the platform's Save As dialog does otherwise:
// a name is one name, and a folder that does not exist is refused.
#pragma once

#include <QFileDialog>

class QLabel;

namespace carrier {

// Qt's file dialog takes a name in a folder that does not exist; the
// platform's Save As dialog with OFN_PATHMUSTEXIST refuses it.
//
// Qt's dialog also reads double quotes in a typed name as a list of names
// ("a" "b"); Save As takes what is typed as one name, quotes and all. And
// it cannot list a name that is not valid UTF-8: a line under the list says
// how many such files the folder holds, and how else to choose one.
class PathPickerDialog : public QFileDialog {
public:
    PathPickerDialog(QWidget* parent, bool pathMustExist);

    void accept() override;
    void setVisible(bool visible) override;

    // The file chosen once the dialog was accepted; empty before.
    QString chosen_path() const;

private:
    // The typed name as one name: in the folder shown unless it names its
    // own, with the default suffix where it has none.
    QString typed_path() const;
    void prepare();
    bool refused_folder(const QString& path);
    void tell_unlisted(const QString& folder);

    bool path_must_exist_;
    bool prepared_ = false;
    bool frame_told_ = false;  // by the window manager, before it was shown
    QString typed_;  // a Save As name taken whole, once accepted
    QLabel* unlisted_ = nullptr;
};

// Asks, over `parent`, what Qt's Save As dialog asks before it replaces
// the existing file `path`, in the same words, under `title`; true for Yes.
bool confirm_replace(QWidget* parent, const QString& path, const QString& title);

// Save As, in the toolkit's words: the title of the question inside it.
QString save_as_title();

}  // namespace carrier
