#pragma once
// A picture as the icon of a desktop launcher (Platform::TDesktopLauncher): the window side
// paints it, the launcher writes the bytes.
#include <QByteArray>
#include <QImage>

// The picture on a transparent square canvas of a launcher icon size (the smallest of
// Platform::LauncherIconSizes() that holds it, at most the largest, to which a larger picture
// is scaled down), centred, as PNG; size receives the side. Empty for a null picture.
QByteArray LauncherIconPng(const QImage& picture, int& size);
