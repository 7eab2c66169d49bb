#pragma once
// A picture as the icon of a desktop launcher (Platform::TDesktopLauncher): the window side
// paints it, the launcher writes the bytes.
#include "platform/Platform.h"

#include <QImage>

// The picture on a transparent square canvas of a launcher icon size (the smallest of
// Platform::LauncherIconSizes() that holds it, at most the largest, to which a larger picture
// is scaled down), centred, as PNG. None (an empty Png) for a null picture.
Platform::TLauncherIcon LauncherIcon(const QImage& picture);
