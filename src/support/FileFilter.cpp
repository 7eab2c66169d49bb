/*
 * Splits the "|"-joined text into caption and pattern pairs and builds one Qt filter from each
 * pair, in order.
 */
#include "support/FileFilter.h"

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Steps two at a time; "All|*.*|Texts" gives only "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& part : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = part.trimmed();
            if (pattern.isEmpty())
                continue;
            // Names here often have no extension; Qt's "*.*" would hide them.
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        // A caption whose patterns are all blank still gives "Caption ()".
        filters << parts.at(i) + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}
