// SPDX-License-Identifier: MIT
#include "qt/icon_images.h"

#include <algorithm>

namespace carrier {

// Starts fully transparent, so missing rows, rows that end early and characters with a negative
// palette index leave their pixels clear.
QImage to_image(const IconImage& image)
{
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < image.height && y < static_cast<int>(image.rows.size()); ++y) {
        const char* row = image.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.width && row[x] != '\0'; ++x) {
            const int index = AfxIconPaletteIndex(row[x]);
            if (index >= 0) out.setPixel(x, y, 0xFF000000 | icon_palette[index]);
        }
    }
    return out;
}

// Scales by whole factors only, without smoothing, so each source pixel becomes an even square: at
// a ratio of 1.5 the factor is 2, and 16 pixels become 32, still shown as 16 logical ones.
QPixmap sharp_pixmap(const QImage& image, qreal devicePixelRatio)
{
    const int factor = std::max(1, qRound(devicePixelRatio));
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(factor);
    return pixmap;
}

QIcon sharp_icon(const QImage& image)
{
    QIcon icon;
    for (const int factor : {1, 2, 3}) icon.addPixmap(sharp_pixmap(image, factor));
    return icon;
}

}  // namespace carrier
