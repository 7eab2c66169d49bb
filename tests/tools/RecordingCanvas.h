#pragma once
// A print canvas that records what printing drew, with widths measured in the real printing
// font.
#include "tools/TextPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <memory>

class TRecordingCanvas : public TPrintCanvas {
public:
    struct TItem {
        int Page;
        int X;
        int Y;
        QString Text;
        bool Bold;
        bool Italic;
    };

    void SetFont(const QFont& font) override
    {
        FFont = font;
        FMetrics = std::make_unique<QFontMetricsF>(font);
    }
    qreal TextWidth(const QString& text) override { return FMetrics->horizontalAdvance(text); }
    void TextOut(int x, int y, const QString& text) override
    {
        Items.append({Page, x, y, text, FFont.bold(), FFont.italic()});
    }
    void HorizontalLine(int x1, int x2, int y) override
    {
        Q_UNUSED(x2);
        Rules.append({Page, x1, y, {}, false, false});
    }
    void NewPage() override { ++Page; }

    // The rows of the text, without the page headers.
    QList<TItem> Rows() const
    {
        QList<TItem> rows;
        for (const TItem& item : Items) {
            if (!item.Bold)
                rows.append(item);
        }
        return rows;
    }

    QList<TItem> Items;
    QList<TItem> Rules;
    int Page = 1;

private:
    QFont FFont;
    std::unique_ptr<QFontMetricsF> FMetrics;
};
