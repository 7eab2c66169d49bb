// Loading a text without the viewer window: reading and decoding a file, the refused code page
// and the unreadable file, and a plain text view filled through a worker thread whose wrapped
// lines are laid out again when it gets narrower.
#include "TestEnv.h"
#include "support/FileIO.h"
#include "support/TextEncoding.h"
#include "tools/TextLoader.h"

#include <QPlainTextEdit>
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
    void fillAndLayOut();
};

void TestTextLoader::readViewerText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageAfter");

    const int ansi = AnsiCodePage();
    QTest::newRow("437 box drawing")
        << QByteArray("\xC9\xCD\xCD\xBB\r\n\xBA Hi \xBA") << 437
        << QStringLiteral("╔══╗\r\n║ Hi ║") << 437;
    QTest::newRow("UTF-16LE by its mark")
        << QByteArray("\xFF\xFE" "A\0\xE4\0\0\0B\0", 10) << 0 << QStringLiteral("AäB") << 0;
    QTest::newRow("invalid UTF-8: the ANSI page")
        << QByteArray("ab\xE4") << 65001 << DecodeCodePage("ab\xE4", ansi) << ansi;
}

void TestTextLoader::readViewerText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(int, pageAfter);
    const QString file = FHome.home() + QStringLiteral("read.txt");
    QVERIFY(TestEnv::WriteFile(file, bytes));

    TViewerText loaded;
    QVERIFY(ReadViewerText(file, codePage, loaded));
    QCOMPARE(loaded.Text, text);
    QCOMPARE(loaded.CodePage, pageAfter);
    QCOMPARE(loaded.PageRefused, pageAfter != codePage);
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

void TestTextLoader::fillAndLayOut()
{
    QPlainTextEdit view;
    view.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* loader = new TTextLoader(&view);

    const qsizetype saved = TTextLoader::ThreadedFillChars;
    const auto restore = qScopeGuard([saved] { TTextLoader::ThreadedFillChars = saved; });
    TTextLoader::ThreadedFillChars = 1;
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    QSignalSpy replaced(loader, &TTextLoader::DocumentReplaced);
    QPointer<QTextDocument> first(view.document());
    loader->SetText(QStringLiteral("Title\n") + words + QStringLiteral("\nEnd"));
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced.at(0).at(0).value<QTextDocument*>(), view.document());
    QVERIFY(view.document() != first);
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

QTEST_MAIN(TestTextLoader)
#include "tst_textloader.moc"
