// SPDX-License-Identifier: MIT
// Icon resources as Qt images.
#pragma once

#include <QImage>

#include "resources.h"

namespace carrier {

// The picture as an image with transparency, in the 16-colour palette.
QImage toImage(const IconImage& image);

}  // namespace carrier
