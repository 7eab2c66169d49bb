/*
 * Turns a picture into the PNG bytes of a launcher icon. ThemeIcon picks a square size, scales the
 * picture down only when it is larger than that size, and centres it on a transparent canvas.
 * LauncherIcon then encodes the canvas and reports the size only on success.
 */
#include "ui/LauncherIcon.h"

#include <QBuffer>
#include <QPainter>

namespace {

// The picture on a square canvas of a theme size: the smallest that holds it, at most the
// largest.
QImage ThemeIcon(const QImage& picture, int& size)
{
    const std::span<const int> sizes = Platform::LauncherIconSizes();
    const int side = qMax(picture.width(), picture.height());
    // The first listed size that holds the longer side wins, else the last one. With sizes 16, 32,
    // 48, a 40x20 picture gets 48; a 100x50 picture gets 48 too, scaled to 48x24 and drawn at y
    // 12.
    size = sizes.back();
    for (const int candidate : sizes)
        if (candidate >= side) {
            size = candidate;
            break;
        }
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const QImage scaled = side > size ? picture.scaled(size, size, Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)
                                      : picture;
    QPainter painter(&icon);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    painter.end();
    return icon;
}

} // namespace

Platform::TLauncherIcon LauncherIcon(const QImage& picture)
{
    Platform::TLauncherIcon result;
    if (picture.isNull())
        return result;
    int size = 0;
    const QImage icon = ThemeIcon(picture, size);
    QBuffer buffer(&result.Png);
    buffer.open(QIODevice::WriteOnly);
    // On a failed encoding the bytes are cleared and Size stays 0, so the result reads as none.
    if (icon.save(&buffer, "PNG"))
        result.Size = size;
    else
        result.Png.clear();
    return result;
}
