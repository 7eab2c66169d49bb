// Loading a text without the viewer window: reading and decoding a file and how it was stored,
// the refused code page and the unreadable file, writing a text back the way it was stored,
// loads on a worker thread (dropped ones too), documents with several lines in a paragraph,
// and a view whose wrapped lines are laid out again when it gets narrower.
#include "TestEnv.h"
#include "support/FileIO.h"
#include "support/TextEncoding.h"
#include "tools/TextLoader.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

class TestTextLoader : public QObject {
    Q_OBJECT

private:
    TestEnv::TSandboxHome FHome;

private slots:
    void readViewerText_data();
    void readViewerText();
    void unreadableFile();
    void encodeViewerText_data();
    void encodeViewerText();
    void fillAndLayOut();
    void groupedLines_data();
    void groupedLines();
    void droppedLoads();
};

void TestTextLoader::readViewerText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<int>("storedPage");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("lineEnd");

    const int ansi = AnsiCodePage();
    QTest::newRow("437 box drawing")
        << QByteArray("\xC9\xCD\xCD\xBB\r\n\xBA Hi \xBA") << 437
        << QStringLiteral("╔══╗\r\n║ Hi ║") << 437 << 437 << QByteArray() << "\r\n";
    QTest::newRow("UTF-16LE by its mark")
        << QByteArray("\xFF\xFE" "A\0\xE4\0\0\0B\0", 10) << 0 << QStringLiteral("AäB") << 0
        << 1200 << QByteArray("\xFF\xFE") << "\r\n";
    QTest::newRow("UTF-16BE by its page, LF")
        << QByteArray("\xFE\xFF\0A\0\n\0B", 8) << 1201 << QStringLiteral("A\nB") << 1201 << 1201
        << QByteArray("\xFE\xFF") << "\n";
    QTest::newRow("UTF-8 by its mark, CR")
        << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\rx") << 0 << QStringLiteral("€\rx") << 0
        << 65001 << QByteArray("\xEF\xBB\xBF") << "\r";
    QTest::newRow("Automatic, valid UTF-8: no mark")
        << QByteArray("\xC3\xA4\n") << 0 << QStringLiteral("ä\n") << 0 << 65001 << QByteArray()
        << "\n";
    QTest::newRow("Automatic, not UTF-8: the ANSI page")
        << QByteArray("ab\xE4") << 0 << DecodeCodePage("ab\xE4", ansi) << 0 << ansi
        << QByteArray() << "\r\n";
    QTest::newRow("invalid UTF-8: the ANSI page")
        << QByteArray("ab\xE4") << 65001 << DecodeCodePage("ab\xE4", ansi) << ansi << ansi
        << QByteArray() << "\r\n";
}

void TestTextLoader::readViewerText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(int, pageAfter);
    QFETCH(int, storedPage);
    QFETCH(QByteArray, mark);
    QFETCH(QString, lineEnd);
    const QString file = FHome.home() + QStringLiteral("read.txt");
    QVERIFY(TestEnv::WriteFile(file, bytes));

    TViewerText loaded;
    QVERIFY(ReadViewerText(file, codePage, loaded));
    QCOMPARE(loaded.Text, text);
    QCOMPARE(loaded.CodePage, pageAfter);
    QCOMPARE(loaded.PageRefused, pageAfter != codePage);
    QCOMPARE(loaded.Format.CodePage, storedPage);
    QCOMPARE(loaded.Format.Mark, mark);
    QCOMPARE(loaded.Format.LineEnd, lineEnd);

    // Written back unchanged, the text gives the file's bytes again.
    QString document = loaded.Text;
    document.replace(lineEnd, QString(QChar::ParagraphSeparator));
    TEncodeLoss loss;
    QCOMPARE(EncodeViewerText(document, loaded.Format, loss), bytes.size() == 10
                 ? QByteArray("\xFF\xFE" "A\0\xE4\0B\0", 8) // its zero character was dropped
                 : bytes);
    QCOMPARE(loss.Count, 0);
}

void TestTextLoader::unreadableFile()
{
    const QString folder = FHome.home() + QStringLiteral("folder.txt");
    QVERIFY(QDir().mkpath(folder));
    TViewerText loaded;
    try {
        ReadViewerText(folder, 437, loaded);
        QFAIL("a folder was read");
    } catch (const EFileError& error) {
        QCOMPARE(error.FileName(), folder);
        QVERIFY(!error.Reason().isEmpty());
        QCOMPARE(error.Message(),
                 QStringLiteral("Cannot open file \"%1\". %2").arg(folder, error.Reason()));
    }
}

void TestTextLoader::encodeViewerText_data()
{
    QTest::addColumn<QString>("text"); // with the document's separators
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("sample");

    const QString lines = QStringLiteral("╔═╗\u2028äb\u2029end");
    QTest::newRow("437, CR LF") << lines << 437 << QByteArray() << "\r\n"
                                << QByteArray("\xC9\xCD\xBB\r\n\x84" "b\r\nend") << 0 << "";
    QTest::newRow("850, LF") << lines << 850 << QByteArray() << "\n"
                             << QByteArray("\xC9\xCD\xBB\n\x84" "b\nend") << 0 << "";
    QTest::newRow("UTF-8 with mark")
        << QStringLiteral("€\u2029x") << 65001 << QByteArray("\xEF\xBB\xBF") << "\r\n"
        << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\r\nx") << 0 << "";
    QTest::newRow("UTF-16BE with mark")
        << QStringLiteral("A\u2029B") << 1201 << QByteArray("\xFE\xFF") << "\n"
        << QByteArray("\xFE\xFF\0A\0\n\0B", 8) << 0 << "";
    QTest::newRow("characters 437 lacks")
        << QStringLiteral("€ – Ω → € x") << 437 << QByteArray() << "\r\n"
        << QByteArray("? ? \xEA ? ? x") << 4 << QStringLiteral("€–→");
    QTest::newRow("a lone surrogate in UTF-8")
        << QStringLiteral("a") + QChar(0xDC00) << 65001 << QByteArray() << "\r\n"
        << QByteArray("a?") << 1 << QString();
}

void TestTextLoader::encodeViewerText()
{
    QFETCH(QString, text);
    QFETCH(int, codePage);
    QFETCH(QByteArray, mark);
    QFETCH(QString, lineEnd);
    QFETCH(QByteArray, bytes);
    QFETCH(int, lost);
    QFETCH(QString, sample);
    TTextFormat format;
    format.CodePage = codePage;
    format.Mark = mark;
    format.LineEnd = lineEnd;
    TEncodeLoss loss;
    QCOMPARE(EncodeViewerText(text, format, loss), bytes);
    QCOMPARE(loss.Count, qsizetype(lost));
    if (!sample.isEmpty())
        QCOMPARE(loss.Sample, sample);
}

void TestTextLoader::fillAndLayOut()
{
    QPlainTextEdit view;
    view.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* loader = new TTextLoader(&view);

    const qint64 saved = TTextLoader::ThreadedLoadBytes;
    const auto restore = qScopeGuard([saved] { TTextLoader::ThreadedLoadBytes = saved; });
    TTextLoader::ThreadedLoadBytes = 1;
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const QString file = FHome.home() + QStringLiteral("fill.txt");
    QVERIFY(TestEnv::WriteFile(file, ("Title\r\n" + words + "\r\nEnd").toLatin1()));
    QSignalSpy replaced(loader, &TTextLoader::DocumentReplaced);
    QPointer<QTextDocument> first(view.document());
    loader->Load(file, 437);
    QVERIFY(loader->Loading());
    QTRY_VERIFY(!loader->Loading());
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced.at(0).at(0).value<QTextDocument*>(), view.document());
    QVERIFY(view.document() != first);
    // The built document has the view's font.
    QCOMPARE(view.document()->defaultFont(), view.font());
    QCOMPARE(view.toPlainText(), QStringLiteral("Title\n") + words + QStringLiteral("\nEnd"));

    // The long line wraps into several displayed lines, which give it back.
    loader->FinishLayout();
    const int wrapped = view.document()->findBlockByNumber(1).lineCount();
    QVERIFY2(wrapped > 2, qPrintable(QString::number(wrapped)));
    QCOMPARE(loader->DisplayLineCount(), wrapped + 2);
    QCOMPARE(loader->DisplayLines(1, wrapped).join(QString()), words);
    QCOMPARE(loader->LineOfPosition(view.document()->characterCount() - 1), wrapped + 1);
    QTextBlock block;
    int lineInBlock = -1;
    QVERIFY(loader->LocateLine(wrapped + 1, block, lineInBlock));
    QCOMPARE(block.text(), QStringLiteral("End"));
    QCOMPARE(lineInBlock, 0);
    QVERIFY(!loader->LocateLine(wrapped + 2, block, lineInBlock));

    // Narrower, the background lays the lines out again and says when it is done.
    QSignalSpy finished(loader, &TTextLoader::LayoutFinished);
    view.resize(200, 200);
    QTRY_VERIFY(!finished.isEmpty());
    QVERIFY(!loader->LayoutPending());
    QVERIFY(loader->DisplayLineCount() > wrapped + 2);
}

void TestTextLoader::groupedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines"); // displayed, the empty one after a final break included
    QTest::addColumn<int>("blocks");

    QByteArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append("line " + QByteArray::number(i) + "\r\n");
    // 100 lines in paragraphs of 32, then the empty last line on its own.
    QTest::newRow("100 lines, final break") << hundred << 101 << 5;
    QTest::newRow("100 lines, no final break") << hundred.chopped(2) << 100 << 4;
    QTest::newRow("empty lines, lone CR and LF") << QByteArray("\r\n\n\r\rx") << 5 << 1;
    QTest::newRow("one line") << QByteArray("x") << 1 << 1;
    QTest::newRow("empty") << QByteArray() << 1 << 1;
}

// A large file's document: several lines in each paragraph, counted and shown as the file's
// lines, and only as many layouts as paragraphs.
void TestTextLoader::groupedLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(int, blocks);
    const QString file = FHome.home() + QStringLiteral("grouped.txt");
    QVERIFY(TestEnv::WriteFile(file, bytes));
    const qint64 savedGroup = TTextLoader::GroupLinesBytes;
    const auto restore = qScopeGuard([=] { TTextLoader::GroupLinesBytes = savedGroup; });
    TTextLoader::GroupLinesBytes = 0;

    QPlainTextEdit view;
    view.setLineWrapMode(QPlainTextEdit::NoWrap);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* loader = new TTextLoader(&view);
    QSignalSpy loaded(loader, &TTextLoader::Loaded);
    loader->Load(file, 437);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(view.document()->blockCount(), blocks);
    // Counted as the file's lines before anything is laid out, and after.
    QCOMPARE(loader->DisplayLineCount(), lines);
    loader->FinishLayout();
    QCOMPARE(loader->DisplayLineCount(), lines);
    QStringList expected = QString::fromLatin1(bytes).split(QRegularExpression("\r\n|\r|\n"));
    QCOMPARE(loader->DisplayLines(0, lines - 1), expected);
    QCOMPARE(view.toPlainText(), expected.join(u'\n'));
    QCOMPARE(loader->LineOfPosition(view.document()->characterCount() - 1), lines - 1);
}

// A load on a worker thread can be dropped by a new load, by Cancel, or by deleting the view;
// only the last load's end is told, and nothing is left behind.
void TestTextLoader::droppedLoads()
{
    QByteArray big;
    for (int i = 0; i < 50000; ++i)
        big.append("a line of a large manual, number " + QByteArray::number(i) + "\r\n");
    const QString first = FHome.home() + QStringLiteral("first.txt");
    const QString second = FHome.home() + QStringLiteral("second.txt");
    QVERIFY(TestEnv::WriteFile(first, big));
    QVERIFY(TestEnv::WriteFile(second, "second\r\n" + big));
    const qint64 saved = TTextLoader::ThreadedLoadBytes;
    const auto restore = qScopeGuard([saved] { TTextLoader::ThreadedLoadBytes = saved; });
    TTextLoader::ThreadedLoadBytes = 0;

    auto view = std::make_unique<QPlainTextEdit>();
    auto* loader = new TTextLoader(view.get());
    QSignalSpy loaded(loader, &TTextLoader::Loaded);
    loader->Load(first, 437);
    QVERIFY(loader->Loading());
    loader->Load(second, 437);
    QTRY_VERIFY_WITH_TIMEOUT(!loader->Loading(), 60000);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.at(0).at(0).value<TLoadOutcome>().FileName, second);
    QVERIFY(view->toPlainText().startsWith(QLatin1String("second\n")));

    loader->Load(first, 437);
    loader->Cancel();
    QVERIFY(!loader->Loading());
    QTRY_VERIFY_WITH_TIMEOUT(!loader->Busy(), 60000);
    QCOMPARE(loaded.size(), 1);
    QVERIFY(view->document()->isEmpty());

    // The view goes while a load runs: the loader waits for its thread, and the sanitizer
    // sees whether anything leaks or is used after it is gone.
    loader->Load(first, 437);
    view.reset();
}

QTEST_MAIN(TestTextLoader)
#include "tst_textloader.moc"
