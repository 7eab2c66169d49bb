// File-type icons on Linux and other freedesktop.org systems: Qt's file icon providers, then
// the icon theme by mime type.
#include "platform/Platform.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace Platform {

namespace {

// Mime types whose desktop icon we choose ourselves: the mime database calls DOS programs and
// batch files plain binary data.
QString OwnMimeTypeForSuffix(const QString& suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("bat") || lower == QLatin1String("com")
        || lower == QLatin1String("exe"))
        return QStringLiteral("application/x-executable");
    return {};
}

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

QString FileTypeMimeName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString own = OwnMimeTypeForSuffix(info.suffix());
    if (!own.isEmpty())
        return own;
    return QMimeDatabase().mimeTypeForFile(info).name();
}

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
