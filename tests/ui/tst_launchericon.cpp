// A picture as a launcher's icon: a PNG on a square canvas of a theme size, the picture centred.
#include "ui/LauncherIcon.h"

#include <QColor>
#include <QtTest>

class TestLauncherIcon : public QObject {
    Q_OBJECT
private slots:
    void iconIsPngOfThemeSize_data();
    void iconIsPngOfThemeSize();
    void noPictureNoIcon();
};

// Each row pairs a picture size with the expected square side; 640x480 expects 256, so a larger
// picture is fitted into 256 rather than giving a larger icon.
void TestLauncherIcon::iconIsPngOfThemeSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("size");
    QTest::newRow("16x16") << QSize(16, 16) << 16;
    QTest::newRow("32x32") << QSize(32, 32) << 32;
    QTest::newRow("a wide bitmap") << QSize(100, 60) << 128;
    QTest::newRow("larger than the largest") << QSize(640, 480) << 256;
}

void TestLauncherIcon::iconIsPngOfThemeSize()
{
    QFETCH(QSize, picture);
    QFETCH(int, size);
    QImage image(picture, QImage::Format_ARGB32);
    // Filling with one opaque colour lets the centre pixel show where the picture landed.
    image.fill(Qt::red);
    const Platform::TLauncherIcon icon = LauncherIcon(image);
    QCOMPARE(icon.Size, size);
    // The first bytes must be the PNG signature, so the bytes are PNG data and not some other
    // image format.
    QVERIFY(icon.Png.startsWith("\x89PNG"));
    const QImage written = QImage::fromData(icon.Png, "PNG");
    QCOMPARE(written.size(), QSize(size, size));
    // The picture is centred, the rest transparent.
    QCOMPARE(written.pixelColor(size / 2, size / 2), QColor(Qt::red));
    // Both non-square rows are wider than tall, so a centred picture leaves the top edge at column
    // size/2 uncovered.
    if (picture.width() != picture.height())
        QCOMPARE(written.pixelColor(size / 2, 0).alpha(), 0);
}

void TestLauncherIcon::noPictureNoIcon()
{
    // A null image gives neither bytes nor a size.
    const Platform::TLauncherIcon icon = LauncherIcon(QImage());
    QVERIFY(icon.Png.isEmpty());
    QCOMPARE(icon.Size, 0);
}

QTEST_MAIN(TestLauncherIcon)
#include "tst_launchericon.moc"
