/*
 * Formats a byte count as text in binary (1024) or decimal (1000) steps. It goes up to three
 * units, with fewer decimals as the number grows. The decimal point is the given separator, or the
 * locale's point when none is given.
 */
#include "SizeUtils.h"

#include <QLocale>

namespace {

// The decimals follow the unrounded value: 9.999 KiB gets two and shows as 10.00 KiB.
int DecimalsFor(double value)
{
    if (value < 10)
        return 2;
    if (value < 100)
        return 1;
    return 0;
}

} // namespace

QString SizeToStr(qint64 size, bool decimalUnits, QChar separator)
{
    const double base = decimalUnits ? 1000.0 : 1024.0;
    // Counts below one step, negative ones included, show as whole bytes: 999 gives "999 B".
    if (size < qint64(base))
        return QString::number(size) + QStringLiteral(" B");

    static const char* const BinaryUnits[] = {"KiB", "MiB", "GiB"};
    static const char* const DecimalUnits[] = {"kB", "MB", "GB"};
    const char* const* units = decimalUnits ? DecimalUnits : BinaryUnits;

    double value = double(size) / base;
    int unit = 0;
    int decimals;
    if (value < base) {
        decimals = DecimalsFor(value);
    } else {
        value /= base;
        if (value < base) {
            unit = 1;
            decimals = DecimalsFor(value);
        } else {
            // Terabytes and more stay in the third unit.
            value /= base;
            unit = 2;
            // 5 TiB stays in GiB, giving "5120.00 GiB".
            decimals = 2;
        }
    }

    // 1536 in binary units is 1.5 KiB; DecimalsFor gives 2, so "1.50 KiB", or "1,50 KiB" with ','
    // as separator.
    QString text = QString::number(value, 'f', decimals);
    if (decimals > 0) {
        const QString point = separator.isNull() ? QLocale().decimalPoint() : QString(separator);
        text.replace(QLatin1Char('.'), point);
    }
    return text + QLatin1Char(' ') + QLatin1String(units[unit]);
}
