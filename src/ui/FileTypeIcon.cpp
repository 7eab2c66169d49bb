// File-type icons: Qt's file icon providers, then the icon theme by mime type.
#include "ui/FileTypeIcon.h"

#include "platform/Platform.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace Platform {

namespace {

QIcon ThemeIconForMime(const QMimeType& mime)
{
    if (!mime.isValid())
        return {};
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    return icon;
}

} // namespace

QIcon FileTypeIcon(const QString& fileName)
{
    const QFileInfo info(fileName);
    QMimeDatabase db;

    // Our own mapping first: the generic providers would give the "binary data" icon.
    const QString own = OwnMimeTypeForSuffix(info.suffix());
    if (!own.isEmpty()) {
        const QIcon icon = ThemeIconForMime(db.mimeTypeForName(own));
        if (!icon.isNull())
            return icon;
    }

    // QFileIconProvider falls back to the style's icons, which need a QApplication; with only
    // a QGuiApplication the theme-only provider is used.
    QIcon icon;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        icon = QFileIconProvider().icon(info);
    else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        icon = QAbstractFileIconProvider().icon(info);
    if (icon.isNull())
        icon = ThemeIconForMime(db.mimeTypeForFile(info));
    return icon;
}

} // namespace Platform
