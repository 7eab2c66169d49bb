/*
 * Lays a list of text lines out on printed pages whose lengths are in tenths of a millimetre.
 * PrintTextOnPrinter sets the orientation and reads the printable area. It then scales a QPainter
 * so that one unit is a tenth of a millimetre and hands a TPainterCanvas to PrintTextRows.
 * PrintTextRows walks the lines and has BreakPrintLine split each one into rows that fit between
 * the margins. Before every row it checks whether the page is full and starts a new page with a
 * header. Measuring and drawing both go through the canvas, whose SetFont must come before any
 * TextWidth or TextOut.
 */
#include "tools/TextPrinter.h"

#include "support/FileIO.h"
#include "support/PathUtils.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

// A point is about 0.353 mm, so the factor turns points into tenths of a millimetre: 10 points
// give qRound(35.3) = 35, and 12 points give qRound(42.36) = 42.
int PrintFontHeight(int pointSize)
{
    return qRound(pointSize * 3.53);
}

QFont MakePrintFont(const QString& name, int height, TFontStyles style)
{
    QFont font(name);
    // Characters the named font lacks (box drawing in "Courier New" on Linux) come from a
    // monospace font of the same width.
    font.setFamilies({name, QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    // setPixelSize needs a positive size, and a font size of zero would give a height of 0, so the
    // height is raised to at least one.
    font.setPixelSize(std::max(1, height));
    font.setBold(style.testFlag(fsBold));
    font.setItalic(style.testFlag(fsItalic));
    font.setUnderline(style.testFlag(fsUnderline));
    font.setStrikeOut(style.testFlag(fsStrikeOut));
    // Widths are measured once and drawn at the printer's resolution: unhinted widths scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Each pass of the outer loop builds one row. It takes whole pieces that end at the nearest blank,
// backslash or "}" while they still fit beside the prefix, so the break character stays at the end
// of the row. With room for eight characters, "abc def ghi" gives "abc def " and then "* ghi".
QStringList BreakPrintLine(const QString& line, const std::function<bool(const QString&)>& fits)
{
    static const QString More = QStringLiteral("* ");
    QStringList rows;
    QString s = line;
    QString prefix;
    // The loop ends once the rest fits after the prefix; rows after the first are measured with "*
    // " in front of them.
    while (!s.isEmpty() && !fits(prefix + s)) {
        QString row;
        for (;;) {
            qsizetype k = -1;
            // k becomes the earliest of the three break characters in what is left, or -1 when
            // none is found.
            for (const QChar ch : {QChar(u' '), QChar(u'\\'), QChar(u'}')}) {
                const qsizetype at = s.indexOf(ch);
                if (at >= 0 && (k < 0 || at < k))
                    k = at;
            }
            if (k >= 0 && fits(prefix + row + s.left(k + 1))) {
                row += s.left(k + 1);
                s.remove(0, k + 1);
                continue;
            }
            break;
        }
        if (row.isEmpty()) {
            // No break point fits, so the row is filled character by character and breaks inside
            // the word.
            while (!s.isEmpty() && fits(prefix + row + s.at(0))) {
                row += s.at(0);
                s.remove(0, 1);
            }
            // Not even one character fits beside the prefix: print it anyway, or the line
            // would never end.
            if (row.isEmpty()) {
                row = s.left(1);
                s.remove(0, 1);
            }
        }
        rows.append(prefix + row);
        prefix = More;
    }
    // What is left fitted and becomes the last row; rows can only be empty here for an empty line,
    // which then yields one empty row.
    if (!s.isEmpty() || rows.isEmpty())
        rows.append(prefix + s);
    return rows;
}

TPainterCanvas::TPainterCanvas(QPainter& painter, QPrinter& printer)
    : FPainter(painter)
    , FPrinter(printer)
{
    FPainter.setBackgroundMode(Qt::OpaqueMode);
    FPainter.setBackground(Qt::white);
    FPainter.setPen(QPen(Qt::black, 3));
}

TPainterCanvas::~TPainterCanvas() = default;

void TPainterCanvas::SetFont(const QFont& font)
{
    FPainter.setFont(font);
    // The metrics come from the same font the painter uses, so TextWidth measures what TextOut
    // draws; they exist only after the first SetFont.
    FMetrics = std::make_unique<QFontMetricsF>(font);
}

qreal TPainterCanvas::TextWidth(const QString& text)
{
    return FMetrics->horizontalAdvance(text);
}

void TPainterCanvas::TextOut(int x, int y, const QString& text)
{
    // Canvas coordinates name the top-left corner of the text, but drawText wants the baseline,
    // which lies one ascent lower.
    FPainter.drawText(QPointF(x, y + FMetrics->ascent()), text);
}

void TPainterCanvas::HorizontalLine(int x1, int x2, int y)
{
    FPainter.drawLine(x1, y, x2, y);
}

void TPainterCanvas::NewPage()
{
    FPrinter.newPage();
}

// y is the top of the next row, and each row advances it by the font height plus 3, which is 38
// units at 10 points. A header takes two rows, then the rule, then 20 more, so at 10 points the
// body starts 96 below the top margin. An empty list draws nothing, not even a header.
void PrintTextRows(TPrintCanvas& canvas, const QStringList& lines,
                   const TPrinterSettings& settings, int pageWidth, int pageHeight,
                   const QString& title, const QString& fileName)
{
    const TPrintMargins& margins = settings.Margins;
    const int h = PrintFontHeight(settings.FontSize);
    const int step = h + 3;
    const int bottom = pageHeight - margins.Bottom;
    const int right = pageWidth - margins.Right;
    const int usable = right - margins.Left;
    int y = margins.Top;
    int page = 0;
    TFontStyles style = settings.FontStyle;
    canvas.SetFont(MakePrintFont(settings.FontName, h, style));

    // Runs before every row: a y at or past the bottom margin starts a new page, and a y at the
    // top margin gets the header first, on the first page too.
    const auto pageStep = [&] {
        if (y >= bottom) {
            y = margins.Top;
            canvas.NewPage();
        }
        if (y != margins.Top)
            return;
        ++page;
        canvas.SetFont(MakePrintFont(settings.FontName, h, style | fsBold));
        canvas.TextOut(margins.Left, y, title);
        const QString pageText =
            QCoreApplication::translate("TShowTextDialog", "Page: %1").arg(page);
        // The page number is right-aligned against the right margin.
        canvas.TextOut(right - qRound(canvas.TextWidth(pageText)), y, pageText);
        y += step;
        const QString filePrefix = QCoreApplication::translate("TShowTextDialog", "File: ");
        canvas.TextOut(margins.Left, y,
                       filePrefix + ShortenPath(fileName, 80 - int(filePrefix.size())));
        y += step;
        canvas.HorizontalLine(margins.Left, right, y);
        style = {};
        canvas.SetFont(MakePrintFont(settings.FontName, h, style));
        y += 20;
    };
    // A text fits only when it is strictly narrower than the width between the margins.
    const auto fits = [&](const QString& text) { return canvas.TextWidth(text) < usable; };

    for (const QString& line : lines) {
        pageStep();
        const QStringList rows = BreakPrintLine(line, fits);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // The first row was checked before the line was broken; each later row checks again,
            // so a long line can continue on the next page.
            if (i > 0)
                pageStep();
            canvas.TextOut(margins.Left, y, rows.at(i));
            y += step;
        }
    }
}

void PrintTextOnPrinter(QPrinter& printer, const QStringList& lines,
                        const TPrinterSettings& settings, const QString& title,
                        const QString& fileName)
{
    // The orientation is set first because the printable area read next depends on it.
    printer.setPageOrientation(settings.Orientation == TPrintOrientation::poLandscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // Millimetres times ten give the page in tenths of a millimetre; a printer that reports no
    // area gets a fixed fallback size instead.
    int height = qRound(area.height() * 10);
    int width = qRound(area.width() * 10);
    if (height <= 0 || width <= 0) {
        height = 2900;
        width = 2000;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw EFileError(
            QCoreApplication::translate("TShowTextDialog", "Printing could not be started."),
            printer.outputFileName());
    // The page is drawn in tenths of a millimetre.
    const qreal scale = printer.resolution() / 254.0;
    // An inch is 254 tenths of a millimetre, so at 600 dots per inch the scale is 600 / 254 ≈ 2.36
    // dots per unit.
    painter.scale(scale, scale);
    TPainterCanvas canvas(painter, printer);
    PrintTextRows(canvas, lines, settings, width, height, title, fileName);
    painter.end();
}
