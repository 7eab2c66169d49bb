// The program's own pictures: each one is compiled in and draws something at the sizes the
// toolbar, the menus and the list use.
#include "ui/AppImages.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QtTest>

namespace {

// Opaque-enough pixels of an image: a drawing that fails to render, or renders outside its
// box, leaves (almost) none.
int VisiblePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ++count;
    return count;
}

} // namespace

class TestAppImages : public QObject {
    Q_OBJECT
private slots:
    void everyNameIsCompiledIn();
    void rendersAtEachSize_data();
    void rendersAtEachSize();
    void drawingsDiffer();
    void unknownNameFallsBack();
};

void TestAppImages::everyNameIsCompiledIn()
{
    const QStringList expected{
        "about", "convert-text", "default-app-16", "default-app-32", "desktop-launcher", "dosbox",
        "duplicate", "edit", "exit", "help", "keymapper", "manual", "new", "remove", "run",
        "settings", "tarvik", "view-details", "view-large-icons", "view-list", "view-small-icons"};
    QCOMPARE(AppImageNames(), expected);
}

void TestAppImages::rendersAtEachSize_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : AppImageNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestAppImages::rendersAtEachSize()
{
    QFETCH(QString, name);
    const QIcon icon = AppImage(name);
    QVERIFY(!icon.isNull());
    for (int size : {16, 20, 32}) {
        const QPixmap pm = icon.pixmap(size, size);
        QCOMPARE(pm.size(), QSize(size, size));
        const QImage image = pm.toImage();
        QVERIFY(image.hasAlphaChannel());
        // An eighth of the box at least is drawn (the sparse list views draw little more),
        // and not all of it: the background stays transparent where the drawing leaves it free.
        const int visible = VisiblePixels(image);
        QVERIFY2(visible >= size * size / 8,
                 qPrintable(QStringLiteral("%1 at %2 px: %3 visible pixels")
                                .arg(name).arg(size).arg(visible)));
        QVERIFY2(visible < size * size, qPrintable(name));
    }
    // Disabled images are made from the drawing too, not left empty.
    QVERIFY(VisiblePixels(icon.pixmap(QSize(20, 20), QIcon::Disabled).toImage()) > 0);
}

void TestAppImages::drawingsDiffer()
{
    // A drawing copied over another by mistake would give two identical images.
    QSet<QByteArray> seen;
    for (const QString& name : AppImageNames()) {
        const QImage image = AppImage(name).pixmap(20, 20).toImage().convertToFormat(
            QImage::Format_ARGB32);
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                               image.sizeInBytes());
        QVERIFY2(!seen.contains(bytes), qPrintable(name));
        seen.insert(bytes);
    }
}

void TestAppImages::unknownNameFallsBack()
{
    for (const QString& name : {QStringLiteral("no-such-image"), QString(),
                                QStringLiteral("../icons/run")}) {
        const QIcon icon = AppImage(name);
        QVERIFY2(!icon.isNull(), qPrintable(name));
        QVERIFY(!icon.pixmap(20, 20).isNull());
    }
}

QTEST_MAIN(TestAppImages)
#include "tst_appimages.moc"
