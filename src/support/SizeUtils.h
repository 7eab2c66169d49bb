#pragma once
// Byte counts as short texts for the user.
#include <QChar>
#include <QString>

// The size with a unit: below one step "<n> B"; then KiB, MiB, GiB in steps of 1024, or kB,
// MB, GB in steps of 1000 when decimalUnits is set, never beyond the third unit. KiB and MiB
// values get 2 decimals below 10, 1 below 100, else none; GiB values always 2. The decimal
// separator is the given one, or the user's when it is null.
QString SizeToStr(qint64 size, bool decimalUnits = false, QChar separator = QChar());
