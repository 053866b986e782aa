// SPDX-License-Identifier: MIT
#include "qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace carrier {
namespace {

// Narrow enough to give the original font's 6 x 13 base units at 96 dpi.
constexpr const char* stand_in_face = "DejaVu Sans Condensed";

}  // namespace

QFont dialog_font(const DialogTemplate& dialog)
{
    const DialogFont& font = dialog.font;
    QFont qfont(QFontDatabase::hasFamily(font.face) ? QString(font.face) : QString(stand_in_face));
    // Points become pixels as the platform sizes a dialog font: rounded, at
    // the screen's logical resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
    qfont.setPixelSize(MulDiv(font.points, dpi, 72));
    if (dialog.extended) {
        qfont.setItalic(font.italic);
        if (font.weight >= 700) qfont.setBold(true);
    }
    qfont.setStyleStrategy(QFont::PreferDefault);
    return qfont;
}

BaseUnits base_units(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(width / 26 + 1) / 2, metrics.height()};
}

QRect map_dialog_rect(short x, short y, short cx, short cy, BaseUnits units)
{
    const int left = MulDiv(x, units.x, 4);
    const int top = MulDiv(y, units.y, 8);
    const int right = MulDiv(x + cx, units.x, 4);
    const int bottom = MulDiv(y + cy, units.y, 8);
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace carrier
