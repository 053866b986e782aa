// SPDX-License-Identifier: MIT
#include "qt/icon_images.h"

#include <algorithm>

namespace carrier {
namespace {

// The platform's 16-colour palette.
constexpr QRgb palette16[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

int palette_index(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

QImage toImage(const IconImage& image)
{
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < image.height && y < static_cast<int>(image.rows.size()); ++y) {
        const char* row = image.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.width && row[x] != '\0'; ++x) {
            const int index = palette_index(row[x]);
            if (index >= 0) out.setPixel(x, y, palette16[index]);
        }
    }
    return out;
}

QPixmap sharpPixmap(const QImage& image, qreal devicePixelRatio)
{
    const int factor = std::max(1, qRound(devicePixelRatio));
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(factor);
    return pixmap;
}

QIcon sharpIcon(const QImage& image)
{
    QIcon icon;
    for (const int factor : {1, 2, 3}) icon.addPixmap(sharpPixmap(image, factor));
    return icon;
}

}  // namespace carrier
