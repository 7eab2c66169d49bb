/*
 * Returns the named drawing, or else the style's standard icon when the name is unknown or its
 * drawing is null.
 */
#include "mainwindow/MainImages.h"

#include "ui/AppImages.h"

#include <QApplication>

QIcon ProgramImage(const QString& name, QStyle::StandardPixmap fallback)
{
    if (AppImageNames().contains(name)) {
        QIcon icon = AppImage(name);
        if (!icon.isNull())
            return icon;
    }
    return QApplication::style()->standardIcon(fallback);
}
