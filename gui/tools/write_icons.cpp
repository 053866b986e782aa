// SPDX-License-Identifier: MIT
// Writes the program icon's pictures as PNG files for the desktop:
// write_icons FOLDER NAME gives FOLDER/16x16/NAME.png up to FOLDER/256x256/NAME.png.
#include <QDir>
#include <QImage>

#include <cstdio>

#include "qt/icon_images.h"
#include "resource.h"
#include "resources.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: write_icons FOLDER NAME\n", stderr);
        return 2;
    }
    const IconResource* icon = AfxFindIcon(IDR_MAINFRAME);
    if (icon == nullptr) return 1;
    // Pixel art grows by whole factors only: each size from the largest
    // picture that divides it.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const IconImage* source = nullptr;
        for (const IconImage& image : icon->images)
            if (size % image.width == 0 && (source == nullptr || image.width > source->width)) source = &image;
        if (source == nullptr) return 1;
        const QImage picture =
            carrier::to_image(*source).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString folder = QString::fromLocal8Bit(argv[1]) + QString("/%1x%1").arg(size);
        const QString file = folder + "/" + QString::fromLocal8Bit(argv[2]) + ".png";
        if (!QDir().mkpath(folder) || !picture.save(file, "PNG")) {
            std::fprintf(stderr, "write_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
