#pragma once
// Printing a text: its lines broken into rows that fit the page, the pages laid out with a
// header each, drawn onto a canvas that is either a printer or, in tests, a recorder.
// Lengths are in tenths of a millimetre.
#include "support/FontStyles.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFontMetricsF;
class QPainter;
class QPrinter;

enum class TPrintOrientation { poPortrait, poLandscape };

// Page margins in tenths of a millimetre.
struct TPrintMargins {
    int Left = 200;
    int Top = 150;
    int Right = 100;
    int Bottom = 150;
};

// How a text is printed; lengths in tenths of a millimetre.
struct TPrinterSettings {
    QString PrtName;
    TPrintMargins Margins;
    int Feed = 0; // carried along; printing does not read it
    QString FontName = QStringLiteral("Courier New");
    int FontSize = 10; // points
    TFontStyles FontStyle;
    TPrintOrientation Orientation = TPrintOrientation::poPortrait;
};

// The height of the printing font in tenths of a millimetre (10 points give 35).
int PrintFontHeight(int pointSize);
// The printing font, height in the canvas' units (tenths of a millimetre).
QFont MakePrintFont(const QString& name, int height, TFontStyles style);

// Splits a line into printed rows. A row breaks after the last blank, backslash or "}" that
// still fits, and inside a word only when the row would otherwise stay empty; each row after
// the first starts with "* ". fits tells whether a text is narrower than the usable width.
QStringList BreakPrintLine(const QString& line, const std::function<bool(const QString&)>& fits);

// What printing draws on; coordinates in tenths of a millimetre from the printable area's
// top-left corner, y downwards, text placed by its top-left corner.
class TPrintCanvas {
public:
    virtual ~TPrintCanvas() = default;
    virtual void SetFont(const QFont& font) = 0;
    virtual qreal TextWidth(const QString& text) = 0;
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual void HorizontalLine(int x1, int x2, int y) = 0;
    virtual void NewPage() = 0;
};

// Printing onto a printer through a painter that works in tenths of a millimetre.
class TPainterCanvas : public TPrintCanvas {
public:
    TPainterCanvas(QPainter& painter, QPrinter& printer);
    ~TPainterCanvas() override;

    void SetFont(const QFont& font) override;
    qreal TextWidth(const QString& text) override;
    void TextOut(int x, int y, const QString& text) override;
    void HorizontalLine(int x1, int x2, int y) override;
    void NewPage() override;

private:
    QPainter& FPainter;
    QPrinter& FPrinter;
    std::unique_ptr<QFontMetricsF> FMetrics;
};

// Prints the lines onto pages of pageWidth × pageHeight (the printable area), each page
// beginning with the title, the page number, the file name and a rule.
void PrintTextRows(TPrintCanvas& canvas, const QStringList& lines,
                   const TPrinterSettings& settings, int pageWidth, int pageHeight,
                   const QString& title, const QString& fileName);

// Prints the lines on the printer in the settings' orientation, laid out by PrintTextRows on
// the printer's printable area. Raises EFileError when the printer does not start.
void PrintTextOnPrinter(QPrinter& printer, const QStringList& lines,
                        const TPrinterSettings& settings, const QString& title,
                        const QString& fileName);
