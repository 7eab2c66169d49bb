#pragma once
// File filters as the program writes them, turned into the name filters of Qt's file dialog.
#include <QString>
#include <QStringList>

// "All|*.*|Texts|*.txt;*.doc" as Qt's name filters {"All (*)", "Texts (*.txt *.doc)"}: pairs of
// a caption and its ";"-separated patterns, all joined by "|". "*.*" stands for every file, also
// one without an extension, so it becomes "*". A caption without patterns at the end is left
// out; an empty text gives no filters.
QStringList QtNameFilters(const QString& filter);
