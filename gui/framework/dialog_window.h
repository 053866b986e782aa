// The Qt widget that carries a CDialog: built control by control from the
// dialog template, forwarding what happens to the dialog's message map.
#pragma once

#include <QDialog>
#include <QFont>

#include <vector>

#include "resources.h"

class CWnd;
class QPaintEvent;

// Horizontal and vertical dialog base units in pixels.
struct BaseUnits {
    int x;
    int y;
};

// The template's font, or the narrow sans serif that stands in for it.
QFont AfxDialogFont(const DialogFont& font);
// Base units as the platform measures them: the average width of "A" to "Z"
// and "a" to "z", rounded, and the font's height.
BaseUnits AfxBaseUnits(const QFont& font);
QRect AfxMapDialogRect(short x, short y, short cx, short cy, BaseUnits units);

class DialogWindow : public QDialog {
public:
    DialogWindow(CWnd& owner, const DialogTemplate& dialog, QWidget* parent);

    QWidget* control(int id) const;
    const ControlTemplate* control_template(int id) const;
    bool has_system_menu() const { return (template_.style & WS_SYSMENU) != 0; }
    void paint_default();
    void erase_background(QPainter& painter);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* create_control(const ControlTemplate& control);
    const std::pair<const ControlTemplate*, QWidget*>* find(int id) const;

    CWnd& owner_;
    const DialogTemplate& template_;
    BaseUnits units_;
    std::vector<std::pair<const ControlTemplate*, QWidget*>> controls_;
    QPaintEvent* painting_ = nullptr;
};
