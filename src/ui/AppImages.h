#pragma once
// The program's own pictures: the application icon ("tarvik"), the two default entry pictures
// ("default-app-16", "default-app-32") and the 20x20 images of the actions ("run", "keymapper",
// "dosbox", "new", "edit", "duplicate", "remove", "manual", "convert-text", "settings",
// "view-large-icons", "view-small-icons", "view-list", "view-details", "help", "about", "exit").
// They are SVG drawings compiled into the library as the resources ":/icons/<name>.svg".
#include <QIcon>
#include <QString>
#include <QStringList>

// The picture of that name, drawn sharply at whatever size it is asked for. An unknown name
// gives the style's generic file icon (a null icon when there is no QApplication), so that a
// misspelt name shows up as a wrong picture rather than an empty button.
QIcon AppImage(const QString& name);

// The names of all pictures compiled in, sorted.
QStringList AppImageNames();
