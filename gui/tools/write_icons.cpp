// SPDX-License-Identifier: MIT
// Writes the program icon's pictures as PNG files for the desktop:
// write_icons FOLDER gives FOLDER/16x16/kabo-en.png and FOLDER/32x32/kabo-en.png.
#include <QDir>
#include <QImage>

#include <cstdio>

#include "qt/icon_images.h"
#include "resource.h"
#include "resources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: write_icons FOLDER\n", stderr);
        return 2;
    }
    const IconResource* icon = AfxFindIcon(IDR_MAINFRAME);
    if (icon == nullptr) return 1;
    for (const IconImage& image : icon->images) {
        const QString size = QString("%1x%2").arg(image.width).arg(image.height);
        const QString folder = QString::fromLocal8Bit(argv[1]) + "/" + size;
        if (!QDir().mkpath(folder) || !carrier::toImage(image).save(folder + "/kabo-en.png", "PNG")) {
            std::fprintf(stderr, "write_icons: cannot write %s\n", qPrintable(folder + "/kabo-en.png"));
            return 1;
        }
    }
    return 0;
}
