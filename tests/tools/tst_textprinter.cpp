// Printing without the viewer: lines broken into rows at blanks, backslashes and braces, and
// the rows laid out on pages with their headers.
#include "RecordingCanvas.h"
#include "tools/TextPrinter.h"

#include <QtTest>

class TestTextPrinter : public QObject {
    Q_OBJECT

private slots:
    void breakPrintLine_data();
    void breakPrintLine();
    void pageRows();
};

void TestTextPrinter::breakPrintLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("rows");

    // Rows of fewer than 10 characters fit.
    QTest::newRow("fits") << QStringLiteral("short") << QStringList{"short"};
    QTest::newRow("after the last blank that fits")
        << QStringLiteral("one two three")
        << QStringList{"one two ", "* three"};
    QTest::newRow("after a backslash")
        << QStringLiteral("C:\\GAMES\\DOOM\\DOOM.EX")
        << QStringList{"C:\\GAMES\\", "* DOOM\\", "* DOOM.EX"};
    QTest::newRow("after a brace")
        << QStringLiteral("{a}{bcdef}xy")
        << QStringList{"{a}", "* {bcdef}", "* xy"};
    QTest::newRow("inside a word only when nothing else fits")
        << QStringLiteral("abcdefghijklmnop")
        << QStringList{"abcdefghi", "* jklmnop"};
    QTest::newRow("a long word after a short one")
        << QStringLiteral("ab cdefghijklm")
        << QStringList{"ab ", "* cdefghi", "* jklm"};
}

void TestTextPrinter::breakPrintLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, rows);
    const auto fits = [](const QString& text) { return text.size() < 10; };
    QCOMPARE(BreakPrintLine(line, fits), rows);
    // Not even the mark fits: the line still ends.
    QCOMPARE(BreakPrintLine(QStringLiteral("abc"), [](const QString& t) { return t.size() < 1; })
                 .size(),
             3);
}

// A long line becomes rows narrower than the usable width that run on over page breaks; every
// page starts with its header, and only the first header has the job's own style.
void TestTextPrinter::pageRows()
{
    TPrinterSettings settings;
    settings.FontStyle = fsItalic;
    const int h = PrintFontHeight(settings.FontSize);
    const int step = h + 3;
    const int firstRow = settings.Margins.Top + 2 * step + 20;
    // Room for exactly three rows below the header; the usable width is 700.
    const int pageHeight = firstRow + 3 * step + settings.Margins.Bottom;
    const int pageWidth = settings.Margins.Left + 700 + settings.Margins.Right;
    QString line;
    for (int i = 0; i < 40; ++i)
        line += QStringLiteral("word%1 ").arg(i);
    line = line.trimmed();

    TRecordingCanvas canvas;
    PrintTextRows(canvas, {QStringLiteral("Top"), line}, settings, pageWidth, pageHeight,
                  QStringLiteral("Title"), QStringLiteral("/games/readme.txt"));

    const QList<TRecordingCanvas::TItem> rows = canvas.Rows();
    QVERIFY2(rows.size() >= 5, qPrintable(QString::number(rows.size())));
    QCOMPARE(rows.at(0).Text, QStringLiteral("Top"));
    const QFontMetricsF metrics(MakePrintFont(settings.FontName, h, {}));
    QString joined = rows.at(1).Text;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const TRecordingCanvas::TItem& row = rows.at(i);
        QVERIFY2(metrics.horizontalAdvance(row.Text) < 700, qPrintable(row.Text));
        QVERIFY(!row.Italic);
        QCOMPARE(row.X, settings.Margins.Left);
        if (i > 1) {
            QVERIFY2(row.Text.startsWith(QLatin1String("* ")), qPrintable(row.Text));
            joined += row.Text.mid(2);
        }
    }
    QCOMPARE(joined, line);

    // Three rows to a page, each page with its header.
    QCOMPARE(canvas.Page, int((rows.size() + 2) / 3));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).Page, int(i / 3) + 1);
        QCOMPARE(rows.at(i).Y, firstRow + int(i % 3) * step);
    }
    for (int page = 1; page <= canvas.Page; ++page) {
        QStringList header;
        bool italic = false;
        for (const auto& item : canvas.Items) {
            if (item.Page == page && item.Bold) {
                header.append(item.Text);
                italic = italic || item.Italic;
            }
        }
        QCOMPARE(header, (QStringList{"Title", QStringLiteral("Page: %1").arg(page),
                                      "File: /games/readme.txt"}));
        QCOMPARE(italic, page == 1);
    }
}

QTEST_MAIN(TestTextPrinter)
#include "tst_textprinter.moc"
