// SPDX-License-Identifier: MIT
// The reference for kabo-en's start-up: the least a Qt 6 dialog program
// does, one dialog with one button, closed by Escape.
#include <QApplication>
#include <QDialog>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Minimal dialog");
    QPushButton button("OK", &dialog);
    QObject::connect(&button, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(480, 375);
    return dialog.exec();
}
