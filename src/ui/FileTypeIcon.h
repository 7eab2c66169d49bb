#pragma once
// The icon the desktop shows for a kind of file.
#include <QIcon>
#include <QString>

namespace Platform {

// The icon the desktop shows for a file of this kind (its mime type as FileTypeMimeName in
// platform/Platform.h gives it); a null icon when there is none. Needs a QGuiApplication; with
// a QApplication the style's generic icons serve as fallback.
QIcon FileTypeIcon(const QString& fileName);

} // namespace Platform
