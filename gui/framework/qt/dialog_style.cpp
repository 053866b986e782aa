// SPDX-License-Identifier: MIT
#include "qt/dialog_style.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace carrier {

// Draws a push button in two passes: the base style paints it from a copy of the option without
// default and focus marks, then this adds its own frame and dotted rectangle on top. Other
// elements go to the base style untouched.
void DialogStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || button == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool is_default = (button->features & QStyleOptionButton::DefaultButton) != 0;
    const bool has_focus = (button->state & State_HasFocus) != 0;
    // The base style's own default and focus looks are too alike to tell.
    QStyleOptionButton plain = *button;
    plain.state &= ~State_HasFocus;
    plain.features &= ~QStyleOptionButton::DefaultButton;
    // Leaves a pixel on each side for the frame drawn below.
    if (is_default) plain.rect.adjust(1, 1, -1, -1);
    QProxyStyle::drawControl(element, &plain, painter, widget);

    painter->save();
    if (is_default) {
        painter->setPen(QPen(button->palette.color(QPalette::WindowText), 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the rectangle's size, so a button 80 wide needs 79
        // to stay inside.
        painter->drawRect(button->rect.adjusted(0, 0, -1, -1));
    }
    if (has_focus) {
        QPen dotted(button->palette.color(QPalette::ButtonText), 1, Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        // Four pixels stay free on each side: at a width of 80 the line runs from pixel 4 to 75.
        painter->drawRect(button->rect.adjusted(4, 4, -5, -5));
    }
    painter->restore();
}

}  // namespace carrier
