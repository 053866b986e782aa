// SPDX-License-Identifier: MIT
// Icon resources as Qt images.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "resources.h"

namespace carrier {

// The picture as an image with transparency, in the 16-colour palette.
QImage to_image(const IconImage& image);

// The picture for a screen of `devicePixelRatio`: enlarged by the nearest
// whole factor, each pixel repeated, never smoothed into blur.
QPixmap sharp_pixmap(const QImage& image, qreal devicePixelRatio);
// An icon with the picture at 100, 200 and 300 %, each made so.
QIcon sharp_icon(const QImage& image);

}  // namespace carrier
