#include "ui/FileTypeIcon.h"

#include "TestEnv.h"

#include <QtTest>

class TstFileTypeIcon : public QObject {
    Q_OBJECT

private slots:
    void fileTypeIcon();
};

void TstFileTypeIcon::fileTypeIcon()
{
    TestEnv::TSandboxHome sandbox;
    const QString file = sandbox.home() + "readme.txt";
    QVERIFY(TestEnv::WriteFile(file, "hello\n"));
    // With a QApplication there is at least the style's file icon.
    QVERIFY(!Platform::FileTypeIcon(file).isNull());
    // Kinds nobody knows, and files that are not there, must not break the look-up.
    Platform::FileTypeIcon(sandbox.home() + "missing.qqq");
    Platform::FileTypeIcon(sandbox.home() + "GAME.BAT");
    Platform::FileTypeIcon(QString());
}

QTEST_MAIN(TstFileTypeIcon)
#include "tst_filetypeicon.moc"
