// The keyboard language on Linux and other freedesktop.org systems: the language of the
// system locale.
#include "platform/Platform.h"

#include <QLocale>

namespace Platform {

QLocale::Language KeyboardLanguage()
{
    return QLocale::system().language();
}

} // namespace Platform
