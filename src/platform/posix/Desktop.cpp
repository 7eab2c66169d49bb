// The desktop's default applications on Linux and other freedesktop.org systems, as GIO
// knows them.
#include "platform/Platform.h"

#include <QMimeDatabase>

// GIO's D-Bus headers use "signals" as a member name, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace Platform {

bool HasDefaultApplication(const QString& fileName)
{
    const QByteArray mimeType = QMimeDatabase().mimeTypeForFile(fileName).name().toUtf8();
    GAppInfo* app = g_app_info_get_default_for_type(mimeType.constData(), FALSE);
    if (!app)
        return false;
    g_object_unref(app);
    return true;
}

} // namespace Platform
