// SPDX-License-Identifier: MIT
// The Qt widget that carries a CDialog: its controls built from the dialog
// template (qt/dialog_template.h), what happens to it handed to a
// WindowClient, as the framework's message maps bind it.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

#include "qt/dialog_units.h"
#include "resources.h"
#include "window_client.h"

class QEventLoop;
class QHideEvent;
class QPaintEvent;

namespace carrier {

class WindowStateGuard;

class DialogWindow : public QDialog {
public:
    DialogWindow(std::unique_ptr<WindowClient> client, const DialogTemplate& dialog, QWidget* parent);

    // As the dialog manager's WM_INITDIALOG: the client initialises the
    // dialog, and the focus goes to the first tab stop where it says so.
    void initialise();

    // Ends the modal loop with `result`.
    void end(int result) { done(result); }
    // Shows the dialog and runs its modal loop until the dialog is ended,
    // hidden for good or the program quits. Not QDialog::exec(): from Qt 6.8
    // on, that loop ends also for the moment that mapping the dialog anew
    // takes (the answer to a minimise on Wayland, window_states.h).
    void run_modal();
    QWidget* control(int id) const;
    const ControlTemplate* control_template(int id) const;
    bool has_system_menu() const { return (template_.style & WS_SYSMENU) != 0; }
    BaseUnits units() const { return units_; }
    void paint_default();
    void erase_background(QPainter& painter);

    void setVisible(bool visible) override;

protected:
    void reject() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The window's system menu, as a popup at `at` (global pixels); opened
    // by the keyboard, with its first item active.
    void open_system_menu(QPoint at, bool by_keyboard);

private:
    const std::pair<const ControlTemplate*, QWidget*>* find(int id) const;

    std::unique_ptr<WindowClient> client_;
    const DialogTemplate& template_;
    BaseUnits units_;
    std::vector<std::pair<const ControlTemplate*, QWidget*>> controls_;
    QPaintEvent* painting_ = nullptr;
    WindowStateGuard* state_guard_ = nullptr;  // a child of this window
    QEventLoop* modal_loop_ = nullptr;         // while run_modal() runs
    bool placed_ = false;  // centred once, before it is first shown
};

}  // namespace carrier
