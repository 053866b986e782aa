// SPDX-License-Identifier: MIT
// The application's style, with push buttons drawn as the platform draws
// them: a default button has a thick dark frame, a focused one a dotted
// rectangle inside, so that the two can always be told apart.
#pragma once

#include <QProxyStyle>

namespace carrier {

class DialogStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace carrier
