// SPDX-License-Identifier: MIT
// Draws the program icon from its one source (gui/icons/program_icon.h):
//   write_icons FOLDER NAME   FOLDER/SIZExSIZE/NAME.png for every size the
//                             desktop asks for, and FOLDER/scalable/NAME.svg
//   write_icons --check       whether the resource's pictures (16 and 32
//                             pixels, 16 colours) are the source's; where
//                             they are not, prints the rows they must have
//   write_icons --measure PNG...  for each picture its width, height and the
//                             box its visible pixels take: "W H X Y W H"
//   write_icons --sheet FOLDER NAME PNG  the pictures of FOLDER side by side
//                             at their own sizes, for the documentation
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../icons/program_icon.h"
#include "resource.h"
#include "resources.h"

namespace {

constexpr int desktop_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QColor palette_colour(int index) { return QColor::fromRgb(0xFF000000 | icon_palette[index]); }

// The outline is one pixel wide at the smallest sizes and grows slowly, so
// that a large picture is not drawn in heavy lines.
double outline_units(int size) { return std::max(1, size / 32) * double(program_icon::grid) / size; }

QPainterPath path_of(const program_icon::Part& part, double inset)
{
    const auto& p = part.points;
    QPainterPath path;
    switch (part.shape) {
    case program_icon::Shape::rectangle:
        path.addRect(QRectF(p[0] + inset, p[1] + inset, p[2] - 2 * inset, p[3] - 2 * inset));
        break;
    case program_icon::Shape::ellipse: path.addEllipse(QPointF(p[0], p[1]), p[2] - inset, p[3] - inset); break;
    case program_icon::Shape::polygon: {
        QPolygonF corners;
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) corners << QPointF(p[i], p[i + 1]);
        path.addPolygon(corners);
        path.closeSubpath();
        break;
    }
    }
    return path;
}

QImage draw(int size, bool smooth)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setPen(Qt::NoPen);
    painter.scale(double(size) / program_icon::grid, double(size) / program_icon::grid);
    const double line = outline_units(size);
    for (const program_icon::Part& part : program_icon::parts) {
        if (part.outline >= 0) {
            painter.fillPath(path_of(part, 0), palette_colour(part.outline));
            painter.fillPath(path_of(part, line), palette_colour(part.fill));
        }
        else {
            painter.fillPath(path_of(part, 0), palette_colour(part.fill));
        }
    }
    return image;
}

QString svg()
{
    QString text;
    QTextStream out(&text);
    const auto colour = [](int index) { return QString("#%1").arg(icon_palette[index], 6, 16, QChar('0')); };
    const double line = 0.5;  // in units: the 16-pixel picture's one pixel is a unit, too heavy when large
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << program_icon::grid << "\" height=\""
        << program_icon::grid << "\" viewBox=\"0 0 " << program_icon::grid << ' ' << program_icon::grid << "\">\n";
    for (const program_icon::Part& part : program_icon::parts) {
        const auto& p = part.points;
        // The outline inside the edge: a line of its width centred half a
        // line inside.
        const double in = part.outline >= 0 ? line / 2 : 0;
        QString paint = QString("fill=\"%1\"").arg(colour(part.fill));
        if (part.outline >= 0)
            paint += QString(" stroke=\"%1\" stroke-width=\"%2\"").arg(colour(part.outline)).arg(line);
        switch (part.shape) {
        case program_icon::Shape::rectangle:
            out << "  <rect x=\"" << p[0] + in << "\" y=\"" << p[1] + in << "\" width=\"" << p[2] - 2 * in
                << "\" height=\"" << p[3] - 2 * in << "\" " << paint << "/>\n";
            break;
        case program_icon::Shape::ellipse:
            out << "  <ellipse cx=\"" << p[0] << "\" cy=\"" << p[1] << "\" rx=\"" << p[2] - in << "\" ry=\""
                << p[3] - in << "\" " << paint << "/>\n";
            break;
        case program_icon::Shape::polygon: {
            out << "  <polygon points=\"";
            for (std::size_t i = 0; i + 1 < p.size(); i += 2) out << (i > 0 ? " " : "") << p[i] << ',' << p[i + 1];
            out << "\" " << paint << "/>\n";
            break;
        }
        }
    }
    out << "</svg>\n";
    return text;
}

// The picture as the resource script writes it: a palette index a pixel,
// '.' where it is transparent.
QStringList rows_of(const QImage& image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            int index = -1;
            for (int i = 0; i < 16 && qAlpha(pixel) == 255; ++i)
                if ((pixel & 0xFFFFFF) == icon_palette[i]) index = i;
            row += index < 0 ? QChar('.') : QChar("0123456789ABCDEF"[index]);
        }
        rows << row;
    }
    return rows;
}

int check_resource()
{
    const IconResource* icon = AfxFindIcon(IDR_MAINFRAME);
    if (icon == nullptr) return 1;
    bool same = icon->images.size() == 2;
    for (const IconImage& image : icon->images) {
        const QStringList drawn = rows_of(draw(image.width, false));
        QStringList held;
        for (const char* row : image.rows) held << QString::fromLatin1(row);
        if (drawn == held) continue;
        same = false;
        std::printf("icon %d's %d-pixel picture is not the source's; its rows are:\n", IDR_MAINFRAME, image.width);
        for (const QString& row : drawn) std::printf("    \"%s\",\n", qPrintable(row));
    }
    return same ? 0 : 1;
}

int measure(int count, char** files)
{
    for (int i = 0; i < count; ++i) {
        const QImage image(QString::fromLocal8Bit(files[i]));
        if (image.isNull()) {
            std::printf("%s: not a picture\n", files[i]);
            return 1;
        }
        QRect visible;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) visible |= QRect(x, y, 1, 1);
        std::printf("%d %d %d %d %d %d\n", image.width(), image.height(), visible.x(), visible.y(), visible.width(),
                    visible.height());
    }
    return 0;
}

int sheet(const QString& folder, const QString& name, const QString& file)
{
    constexpr int gap = 16;
    int width = gap;
    for (const int size : desktop_sizes) width += size + gap;
    QImage out(width, 256 + 2 * gap, QImage::Format_ARGB32);
    out.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&out);
    int x = gap;
    for (const int size : desktop_sizes) {
        const QImage picture(folder + QString("/%1x%1/").arg(size) + name + ".png");
        if (picture.isNull()) return 1;
        painter.drawImage(x, gap + 256 - size, picture);
        x += size + gap;
    }
    painter.end();
    return out.save(file, "PNG") ? 0 : 1;
}

bool write_text(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0) return check_resource();
    if (argc >= 2 && std::strcmp(argv[1], "--measure") == 0) return measure(argc - 2, argv + 2);
    if (argc == 5 && std::strcmp(argv[1], "--sheet") == 0)
        return sheet(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (argc != 3) {
        std::fputs("usage: write_icons FOLDER NAME | --check | --measure PNG... | --sheet FOLDER NAME PNG\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : desktop_sizes) {
        const QString where = folder + QString("/%1x%1").arg(size);
        // The resource's sizes unsmoothed, as the resource holds them.
        const QImage picture = draw(size, size != 16 && size != 32);
        if (!QDir().mkpath(where) || !picture.save(where + "/" + name + ".png", "PNG")) {
            std::fprintf(stderr, "write_icons: cannot write %s\n", qPrintable(where));
            return 1;
        }
    }
    if (!QDir().mkpath(folder + "/scalable") || !write_text(folder + "/scalable/" + name + ".svg", svg())) {
        std::fprintf(stderr, "write_icons: cannot write %s/scalable\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
