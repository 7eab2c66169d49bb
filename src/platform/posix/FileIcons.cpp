// File types on Linux and other freedesktop.org systems: the mime database, with our own
// choice for DOS programs and batch files.
#include "platform/Platform.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace Platform {

QString OwnMimeTypeForSuffix(const QString& suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("bat") || lower == QLatin1String("com")
        || lower == QLatin1String("exe"))
        return QStringLiteral("application/x-executable");
    return {};
}

QString FileTypeMimeName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString own = OwnMimeTypeForSuffix(info.suffix());
    if (!own.isEmpty())
        return own;
    return QMimeDatabase().mimeTypeForFile(info).name();
}

} // namespace Platform
