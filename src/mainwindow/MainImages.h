#pragma once
// The main window's pictures: the 20x20 action images, the window icon and the two default
// entry pictures. Our own SVG drawings (ui/AppImages.h), the style's standard icon for a
// name that has none.
#include <QIcon>
#include <QStyle>
#include <QString>

// The drawing of that name, else the style's standard icon.
QIcon ProgramImage(const QString& name, QStyle::StandardPixmap fallback);
