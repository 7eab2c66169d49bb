/*
 * Checks the window-placement helpers: pure functions that scale pixel margins by dots per inch,
 * keep a corner inside a work area, pick the nearest rectangle and measure multi-line text, and
 * the helpers built on them that work on live monitors and widgets. The pure cases pass their own
 * rectangles and resolutions. The monitor cases depend on the two offscreen screens that main sets
 * up before QApplication exists, so their expected coordinates follow from those sizes. The same
 * margins recur throughout: 20 pixels at the left, right and top and 30 at the bottom at 96 dots
 * per inch, each scaled by the monitor's resolution.
 */
#include "ui/Placement.h"

#include "TestEnv.h"

#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// Runs on two offscreen monitors side by side: "left" 1000 x 700 at 96 dots per inch and
// "right" 1600 x 900 at 144 dots per inch (see main below).
class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void scaleToDpi_data();
    void scaleToDpi();
    void fitToWorkArea_data();
    void fitToWorkArea();
    void nearestRect_data();
    void nearestRect();
    void lineCount_data();
    void lineCount();
    void maxTextWidth();

    void monitors();
    void fitToMonitor_data();
    void fitToMonitor();
    void placeFormAtPoint_data();
    void placeFormAtPoint();
    void placeFormCentred();
    void adjustFormPosition();
    void controlCorners();
    void cursorPos();
    void centerOver_data();
    void centerOver();
    void startPlacement_data();
    void startPlacement();
    void startPlacementOnTheseMonitors();
};

void TestPlacement::scaleToDpi_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("scaled");

    // Expected values are n × dpi / 96: 20 at 120 gives 25, and 50 at 168 gives 87.5, which rounds
    // up to 88.
    QTest::newRow("96") << 20 << 96.0 << 20;
    QTest::newRow("120") << 20 << 120.0 << 25;
    QTest::newRow("144") << 20 << 144.0 << 30;
    QTest::newRow("144 bottom margin") << 30 << 144.0 << 45;
    QTest::newRow("rounds half up") << 50 << 168.0 << 88;
    QTest::newRow("72") << 20 << 72.0 << 15;
}

void TestPlacement::scaleToDpi()
{
    QFETCH(int, n);
    QFETCH(double, dpi);
    QFETCH(int, scaled);
    QCOMPARE(ScaleToDpi(n, dpi), scaled);
}

void TestPlacement::fitToWorkArea_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QPoint>("fitted");

    const QRect full(0, 0, 1920, 1040);
    const QSize dialog(400, 300);
    QTest::newRow("inside stays") << QPoint(100, 100) << dialog << full << 96.0 << QPoint(100, 100);
    // The dialog ends exactly at the area's right and bottom edges (1520 + 400 = 1920, 740 + 300 =
    // 1040), which counts as inside, so no margin is applied.
    QTest::newRow("touching right edge stays") << QPoint(1520, 740) << dialog << full << 96.0
                                               << QPoint(1520, 740);
    // Past the right edge the corner moves back to leave a right margin: 1920 − 400 − 20 = 1500,
    // and at 144 dots per inch the margin becomes 30, giving 1490.
    QTest::newRow("far right 96") << QPoint(1800, 100) << dialog << full << 96.0
                                  << QPoint(1500, 100);
    QTest::newRow("far right 144") << QPoint(1800, 100) << dialog << full << 144.0
                                   << QPoint(1490, 100);
    QTest::newRow("left of area") << QPoint(-50, 100) << dialog << full << 96.0
                                  << QPoint(20, 100);
    QTest::newRow("left of area 144") << QPoint(-50, 100) << dialog << full << 144.0
                                      << QPoint(30, 100);
    // The bottom margin is 30 rather than 20: 1040 − 300 − 30 = 710, and at 144 it scales to 45,
    // giving 695.
    QTest::newRow("below bottom") << QPoint(100, 900) << dialog << full << 96.0
                                  << QPoint(100, 710);
    QTest::newRow("below bottom 144") << QPoint(100, 900) << dialog << full << 144.0
                                      << QPoint(100, 695);
    QTest::newRow("above top 144") << QPoint(100, -10) << dialog << full << 144.0
                                   << QPoint(100, 30);
    // When the window cannot fit, the left or top margin wins and the far edge is left overhanging
    // the area.
    QTest::newRow("wider than area") << QPoint(100, 100) << QSize(2000, 300) << full << 96.0
                                     << QPoint(20, 100);
    QTest::newRow("taller than area") << QPoint(100, 0) << QSize(400, 1100) << full << 96.0
                                      << QPoint(100, 20);
    // A second monitor right of the first, its task bar at the top.
    QTest::newRow("offset area") << QPoint(3100, 20) << QSize(300, 200)
                                 << QRect(1920, 40, 1280, 984) << 96.0 << QPoint(2880, 60);
}

void TestPlacement::fitToWorkArea()
{
    QFETCH(QPoint, corner);
    QFETCH(QSize, size);
    QFETCH(QRect, workArea);
    QFETCH(double, dpi);
    QFETCH(QPoint, fitted);
    QCOMPARE(FitToWorkArea(corner, size, workArea, dpi), fitted);
}

void TestPlacement::nearestRect_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("index");

    QTest::newRow("inside first") << QPoint(10, 10) << 0;
    QTest::newRow("inside second") << QPoint(1500, 10) << 1;
    // QRect(0, 0, 1000, 700) ends at x = 999, so x = 1000 already lies inside the second
    // rectangle.
    QTest::newRow("on the border") << QPoint(1000, 500) << 1;
    QTest::newRow("right of all") << QPoint(5000, 100) << 1;
    // (300, 2000) lies 1301 below the first rectangle, while the second is 700 to its left and
    // 1101 below it, so the first counts as nearer.
    QTest::newRow("below first") << QPoint(300, 2000) << 0;
    QTest::newRow("left of all") << QPoint(-300, 800) << 0;
}

void TestPlacement::nearestRect()
{
    QFETCH(QPoint, point);
    QFETCH(int, index);
    const QList<QRect> rects{QRect(0, 0, 1000, 700), QRect(1000, 0, 1600, 900)};
    QCOMPARE(NearestRectIndex(rects, point), index);
    // An empty list has no index to give and yields -1.
    QCOMPARE(NearestRectIndex({}, point), -1);
}

void TestPlacement::lineCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    // Only CR LF pairs separate lines, so an empty string is one line, a trailing break opens a
    // second, empty line, and a bare LF is ordinary text.
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("one line") << "abc" << 1;
    QTest::newRow("two lines") << "abc\r\ndef" << 2;
    QTest::newRow("ends with break") << "abc\r\n" << 2;
    QTest::newRow("only breaks") << "\r\n\r\n" << 3;
    QTest::newRow("lone LF does not count") << "abc\ndef" << 1;
}

void TestPlacement::lineCount()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QCOMPARE(LineCount(text), lines);
}

void TestPlacement::maxTextWidth()
{
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    const QFontMetrics metrics(font);
    const int wide = metrics.horizontalAdvance(QStringLiteral("W"));
    // The comparisons below rely on W being wider than two i's in this font; without that they
    // could not tell which line was measured.
    QVERIFY(wide > metrics.horizontalAdvance(QStringLiteral("ii")));
    // The last line, a single wide character, is the widest.
    QCOMPARE(MaxTextWidth(QStringLiteral("ii\r\nW"), metrics), wide);
    QCOMPARE(MaxTextWidth(QStringLiteral("W\r\nii"), metrics), wide);
    // The trailing break adds an empty last line of width 0, which leaves the maximum unchanged.
    QCOMPARE(MaxTextWidth(QStringLiteral("ii\r\nWWWW\r\n"), metrics),
             metrics.horizontalAdvance(QStringLiteral("WWWW")));
    QCOMPARE(MaxTextWidth(QString(), metrics), 0);
    // Measuring with a font must agree with QFontMetrics built from the same font.
    QCOMPARE(TextWidthOf(QStringLiteral("Tarvik"), font),
             metrics.horizontalAdvance(QStringLiteral("Tarvik")));
}

void TestPlacement::monitors()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    // x = 1200 lies on the right monitor, whose work area here equals its full 1600 × 900
    // geometry.
    QScreen* right = MonitorNearest(QPoint(1200, 100));
    QVERIFY(right);
    QCOMPARE(right->availableGeometry(), QRect(1000, 0, 1600, 900));
    QCOMPARE(right->logicalDotsPerInch(), 144.0);
    QCOMPARE(ScaleToMonitor(20, right), 30);
    QCOMPARE(ScaleToMonitor(20, MonitorNearest(QPoint(10, 10))), 20);
    // A point beyond every monitor still yields one: the right monitor, being nearest.
    QCOMPARE(MonitorNearest(QPoint(9000, 50)), right);

    QWidget window;
    // With a widget, the scaling follows the screen set on it, so 20 becomes 30 on the right
    // monitor.
    window.setScreen(right);
    QCOMPARE(ScaleToMonitor(20, &window), 30);
}

void TestPlacement::fitToMonitor_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QPoint>("fitted");

    // The dialog is 300 x 200.
    QTest::newRow("left monitor, inside") << QPoint(100, 100) << QPoint(100, 100);
    // The monitor nearest the corner supplies the work area and resolution: 1000 − 300 − 20 = 680
    // on the left, and 2600 − 300 − 30 = 2270 on the right at 144 dots per inch.
    QTest::newRow("left monitor, far right") << QPoint(900, 100) << QPoint(680, 100);
    QTest::newRow("right monitor, far right, 144 dpi") << QPoint(2500, 100) << QPoint(2270, 100);
    // 900 − 200 − 45 = 655, the bottom margin of 30 scaled to 45.
    QTest::newRow("right monitor, below bottom") << QPoint(1200, 850) << QPoint(1200, 655);
    // Off every monitor: the nearest one takes it.
    QTest::newRow("beyond the right monitor") << QPoint(3000, 100) << QPoint(2270, 100);
    // 700 − 200 − 30 = 470 on the left monitor.
    QTest::newRow("below the left monitor") << QPoint(100, 800) << QPoint(100, 470);
}

void TestPlacement::fitToMonitor()
{
    QFETCH(QPoint, corner);
    QFETCH(QPoint, fitted);
    int x = corner.x();
    int y = corner.y();
    // x and y are updated in place.
    FitToMonitor(x, y, 200, 300);
    QCOMPARE(QPoint(x, y), fitted);
}

void TestPlacement::placeFormAtPoint_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("above");
    QTest::addColumn<QPoint>("corner");

    QTest::newRow("at the point") << QPoint(300, 400) << false << QPoint(300, 400);
    // With above set, the form's bottom sits at the point: 400 − 100 = 300; at y = 50 that would
    // give −50, so the top margin puts it at 20.
    QTest::newRow("above the point") << QPoint(300, 400) << true << QPoint(300, 300);
    QTest::newRow("above, would leave the top") << QPoint(300, 50) << true << QPoint(300, 20);
    // 1000 − 200 − 20 = 780 on the left monitor.
    QTest::newRow("off the right edge") << QPoint(950, 100) << false << QPoint(780, 100);
}

void TestPlacement::placeFormAtPoint()
{
    QFETCH(QPoint, point);
    QFETCH(bool, above);
    QFETCH(QPoint, corner);
    QDialog form;
    form.resize(200, 100);
    PlaceForm(&form, point, above);
    form.show();
    QCOMPARE(form.pos(), corner);
}

void TestPlacement::placeFormCentred()
{
    QMainWindow main;
    main.setGeometry(100, 100, 600, 400);
    main.show();
    SetMainForm(&main);

    QDialog form;
    form.resize(200, 100);
    // A point with x = −1 asks for centring over the main form, and its y is ignored: 100 + (600 −
    // 200) / 2 = 300 and 100 + (400 − 100) / 2 = 250.
    PlaceForm(&form, QPoint(-1, 5));
    form.show();
    QCOMPARE(form.geometry(), QRect(300, 250, 200, 100));
    form.hide();

    // The form stays centred over the main window at each showing.
    main.move(250, 150);
    // Centring is redone at show: 250 + (600 − 200) / 2 = 450, 150 + (400 − 100) / 2 = 300.
    form.show();
    QCOMPARE(form.pos(), QPoint(450, 300));
    form.hide();

    // Until it is placed at a point.
    PlaceForm(&form, QPoint(50, 60));
    form.show();
    QCOMPARE(form.pos(), QPoint(50, 60));
    form.hide();

    // A visible form is centred at once; without a main window, on its monitor.
    form.show();
    // Showing again keeps the point placement, since it replaced the centring.
    QCOMPARE(form.pos(), QPoint(50, 60));
    SetMainForm(nullptr);
    PlaceForm(&form, CenterPos);
    // With no main form the left monitor's work area is used: (1000 − 200) / 2 = 400, (700 − 100)
    // / 2 = 300.
    QCOMPARE(form.pos(), QPoint(400, 300));
}

void TestPlacement::adjustFormPosition()
{
    QWidget form;
    form.setGeometry(950, 650, 200, 100);
    form.show();
    // The form overhangs the left monitor's right and bottom edges and is pulled back to 1000 −
    // 200 − 20 = 780 and 700 − 100 − 30 = 570.
    AdjustFormPosition(&form);
    QCOMPARE(form.pos(), QPoint(780, 570));
}

void TestPlacement::controlCorners()
{
    QWidget window;
    window.setGeometry(1100, 200, 300, 200);
    QPushButton button(&window);
    button.setGeometry(10, 20, 80, 30);
    window.show();
    // Corners are in screen coordinates and lie one past the last pixel: the button's top-left
    // maps to (1110, 220), plus its height of 30 gives y = 250; the optional point is added as an
    // offset.
    QCOMPARE(BottomLeftPos(&button), QPoint(1110, 250));
    QCOMPARE(BottomLeftPos(&button, QPoint(0, 2)), QPoint(1110, 252));
    // 1110 + 80 = 1190 for the right edge.
    QCOMPARE(TopRightPos(&button), QPoint(1190, 220));
    QCOMPARE(BottomRightPos(&button, QPoint(-5, 5)), QPoint(1185, 255));
    // A window without parent: its own corner on the screen.
    QCOMPARE(BottomLeftPos(&window), QPoint(1100, 400));
}

void TestPlacement::cursorPos()
{
    // The optional argument is added to the cursor position as an offset.
    QCursor::setPos(QPoint(500, 300));
    QCOMPARE(CursorPos(), QPoint(500, 300));
    QCOMPARE(CursorPos(QPoint(5, -6)), QPoint(505, 294));
}

void TestPlacement::centerOver_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("corner");
    const QRect area(0, 0, 1000, 700);
    QTest::newRow("over the middle") << QRect(100, 100, 600, 400) << QSize(200, 100)
                                     << QPoint(300, 250);
    // The owner's centre is kept even when the window is larger: 300 + (100 − 300) / 2 = 200, 200
    // + (80 − 200) / 2 = 140.
    QTest::newRow("larger than its owner") << QRect(300, 200, 100, 80) << QSize(300, 200)
                                           << QPoint(200, 140);
    // Centring gives x = −250, which the left margin raises to 20.
    QTest::newRow("owner at the left edge, moved inside") << QRect(-200, 100, 300, 300)
                                                          << QSize(400, 100) << QPoint(20, 200);
    // Centring gives y = 625, and 625 + 150 passes the area's bottom, so it becomes 700 − 150 − 30
    // = 520.
    QTest::newRow("owner near the bottom, moved up") << QRect(100, 600, 300, 200)
                                                     << QSize(200, 150) << QPoint(150, 520);
}

void TestPlacement::centerOver()
{
    QFETCH(QRect, owner);
    QFETCH(QSize, size);
    QFETCH(QPoint, corner);
    // Every row uses the left monitor's 1000 × 700 area at 96 dots per inch.
    QCOMPARE(CenterOver(owner, size, QRect(0, 0, 1000, 700), 96.0), corner);
}

void TestPlacement::startPlacement_data()
{
    // Two monitors side by side, as in an office: 1920 x 1080 and, right of it, 1280 x 1024.
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("opened");
    // A stored rectangle whose title bar can be reached opens unchanged, even across both monitors
    // or mostly off the left edge.
    QTest::newRow("on the first monitor") << QRect(50, 50, 554, 390) << QRect(50, 50, 554, 390);
    QTest::newRow("on the second monitor") << QRect(2000, 300, 554, 390)
                                           << QRect(2000, 300, 554, 390);
    QTest::newRow("across both") << QRect(1700, 100, 554, 390) << QRect(1700, 100, 554, 390);
    QTest::newRow("mostly off the left edge, right end reachable")
        << QRect(-500, 100, 554, 390) << QRect(-500, 100, 554, 390);
    // y = 1030 lies below the second monitor, which ends at 1024, so the window is centred in the
    // work area: (1920 − 554) / 2 = 683, (1040 − 390) / 2 = 325.
    QTest::newRow("below the shorter second monitor")
        << QRect(2000, 1030, 554, 390) << QRect(683, 325, 554, 390);
    QTest::newRow("where a third monitor was") << QRect(3400, 100, 554, 390)
                                               << QRect(683, 325, 554, 390);
    QTest::newRow("title bar above every monitor") << QRect(300, -40, 554, 390)
                                                   << QRect(683, 325, 554, 390);
    // A window larger than the work area is shrunk to it and placed at its corner.
    QTest::newRow("far off, larger than the work area")
        << QRect(-9000, -9000, 2500, 1200) << QRect(0, 0, 1920, 1040);
}

void TestPlacement::startPlacement()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, opened);
    const QList<QRect> monitors{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(StartPlacement(stored, monitors, QRect(0, 0, 1920, 1040)), opened);
    // TitleBarReachable must be true exactly for the rows that open where they were stored.
    QCOMPARE(TitleBarReachable(stored, monitors), opened == stored);
}

void TestPlacement::startPlacementOnTheseMonitors()
{
    // The monitors of this test: "left" is the primary one.
    QCOMPARE(StartPlacement(QRect(1100, 100, 400, 300)), QRect(1100, 100, 400, 300));
    // x = 2700 lies beyond the right monitor, which ends at 2600, so the window is centred in the
    // primary monitor's work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(StartPlacement(QRect(2700, 100, 400, 300)),
             QRect(area.x() + (area.width() - 400) / 2, area.y() + (area.height() - 300) / 2,
                   400, 300));
}

int main(int argc, char** argv)
{
    // The temporary folder is passed to UseOffscreenMonitors with the layout and lives until main
    // returns, past the application's lifetime.
    QTemporaryDir dir;
    // The screens must be set up before QApplication is created; if that fails the run ends with
    // 1.
    if (!TestEnv::UseOffscreenMonitors(dir, R"({
        "windowFrameMargins": false,
        "screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1000, "height": 700,
             "logicalDpi": 96, "logicalBaseDpi": 96},
            {"name": "right", "x": 1000, "y": 0, "width": 1600, "height": 900,
             "logicalDpi": 144, "logicalBaseDpi": 96}
        ]
    })"))
        return 1;
    // Without Qt's own scaling the monitor reports its 144 dots per inch, as a Windows monitor
    // at 150 % does, and the margins must grow with it.
    QApplication app(argc, argv);
    TestPlacement test;
    // qExec runs each private slot in declaration order, once for every row of its _data slot.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement.moc"
