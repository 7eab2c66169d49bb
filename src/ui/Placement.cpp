/*
 * Places windows on the desktop. It fits a window's corner into the work area of the nearest
 * monitor, centres windows over the main window or a monitor, and keeps a stored rectangle only
 * while its title bar can still be reached. PlaceForm either moves a form to a point or attaches a
 * TCenterOnShow child that centres it at every Show event; the next PlaceForm removes that child
 * by its object name. The main window is held in a guarded pointer, so MainForm() gives null once
 * it is destroyed. Margins scale from 96 dpi.
 */
#include "Placement.h"

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

QPointer<QWidget> TheMainForm;

// The size a window takes on the screen: with its frame once shown; before the first showing
// the size it will be shown with.
QSize FormSize(QWidget* form)
{
    if (form->isVisible())
        return form->frameGeometry().size();
    // adjustSize runs only when no size was ever set (WA_Resized unset), so a size set by code is
    // kept.
    if (form->isWindow() && !form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    return form->size();
}

void CenterOverMainForm(QWidget* form)
{
    const QSize size = FormSize(form);
    QRect area;
    QWidget* main = MainForm();
    // The main window is never centred over itself; it goes to its monitor's work area. Without a
    // screen the form stays where it is.
    if (main && main != form && main->isVisible()) {
        area = main->frameGeometry();
    } else if (const QScreen* screen = form->screen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    form->move(area.x() + (area.width() - size.width()) / 2,
               area.y() + (area.height() - size.height()) / 2);
}

const char* const CenterOnShowName = "TarvikCenterOnShow";

// Keeps a form centred over the main window at each showing until it is placed at a point.
class TCenterOnShow : public QObject {
public:
    explicit TCenterOnShow(QWidget* form)
        : QObject(form)
    {
        setObjectName(QLatin1String(CenterOnShowName));
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            CenterOverMainForm(static_cast<QWidget*>(watched));
        // Returns false, so the Show event still reaches the form.
        return false;
    }
};

void RemoveCentering(QWidget* form)
{
    // Only a direct child with that name is taken; for a form without one, findChild gives null
    // and the delete does nothing. Destroying the filter object also removes it as an event
    // filter.
    delete form->findChild<QObject*>(QLatin1String(CenterOnShowName),
                                     Qt::FindDirectChildrenOnly);
}

qint64 SquaredDistance(const QRect& rect, const QPoint& point)
{
    // Distance from value to the range, 0 inside it, as qint64 so squares of large gaps cannot
    // overflow int. With rect 0..99 and point (150, 50): dx 51, dy 0, result 2601.
    const auto gap = [](int value, int low, int high) -> qint64 {
        if (value < low)
            return qint64(low) - value;
        if (value > high)
            return qint64(value) - high;
        return 0;
    };
    const qint64 dx = gap(point.x(), rect.left(), rect.right());
    const qint64 dy = gap(point.y(), rect.top(), rect.bottom());
    return dx * dx + dy * dy;
}

} // namespace

int ScaleToDpi(int n, qreal dotsPerInch)
{
    // 96 dpi counts as 100%: 20 at 144 dpi gives 30.
    return qRound(n * dotsPerInch / 96.0);
}

int ScaleToMonitor(int n, const QScreen* monitor)
{
    return monitor ? ScaleToDpi(n, monitor->logicalDotsPerInch()) : n;
}

int ScaleToMonitor(int n, const QWidget* window)
{
    return ScaleToMonitor(n, window ? window->screen() : QGuiApplication::primaryScreen());
}

QPoint FitToWorkArea(const QPoint& topLeft, const QSize& size, const QRect& workArea,
                     qreal dotsPerInch)
{
    // Right and bottom edges lie just outside the area, as the width and height count.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    int x = topLeft.x();
    int y = topLeft.y();
    // Right is checked before left, so a window wider than the area ends at left + 20. Example:
    // area x 0 width 1920, window 400 wide at x 1700: 2100 > 1920, so x becomes 1920 - 400 - 20 =
    // 1500 at 96 dpi.
    if (x + size.width() > right)
        x = right - size.width() - ScaleToDpi(20, dotsPerInch);
    if (x < workArea.left())
        x = workArea.left() + ScaleToDpi(20, dotsPerInch);
    // The bottom margin is 30 scaled, the other edges 20.
    if (y + size.height() > bottom)
        y = bottom - size.height() - ScaleToDpi(30, dotsPerInch);
    if (y < workArea.top())
        y = workArea.top() + ScaleToDpi(20, dotsPerInch);
    return {x, y};
}

int NearestRectIndex(const QList<QRect>& rects, const QPoint& point)
{
    int best = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < rects.size(); ++i) {
        const qint64 distance = SquaredDistance(rects.at(i), point);
        // Strict comparison keeps the first of equally near rectangles; an empty list gives -1.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QScreen* MonitorNearest(const QPoint& point)
{
    // screenAt answers for points on a screen; for points in gaps or off every screen the nearest
    // geometry is used, and the primary screen when there are no screens.
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> areas;
    for (const QScreen* screen : screens)
        areas.append(screen->geometry());
    const int index = NearestRectIndex(areas, point);
    return index < 0 ? QGuiApplication::primaryScreen() : screens.at(index);
}

void FitToMonitor(int& x, int& y, int height, int width)
{
    const QScreen* monitor = MonitorNearest(QPoint(x, y));
    // Without any monitor, x and y are left as given.
    if (!monitor)
        return;
    const QPoint corner = FitToWorkArea(QPoint(x, y), QSize(width, height),
                                        monitor->availableGeometry(),
                                        monitor->logicalDotsPerInch());
    x = corner.x();
    y = corner.y();
}

void AdjustFormPosition(QWidget* form)
{
    if (!form)
        return;
    const QSize size = FormSize(form);
    int x = form->x();
    int y = form->y();
    FitToMonitor(x, y, size.height(), size.width());
    form->move(x, y);
}

void CenterOnScreen(QWidget* form, const QScreen* monitor)
{
    if (!monitor)
        monitor = form->screen();
    if (!monitor)
        return;
    const QRect area = monitor->availableGeometry();
    const QSize size = form->frameGeometry().size();
    form->move(area.x() + (area.width() - size.width()) / 2,
               area.y() + (area.height() - size.height()) / 2);
}

void PlaceForm(QWidget* form, const QPoint& point, bool above)
{
    if (!form)
        return;
    // An earlier centring filter is removed first, so a form has at most one, and placing at a
    // point ends the centring.
    RemoveCentering(form);
    // Any negative coordinate asks for centring, now if shown and at each later showing.
    if (point.x() < 0 || point.y() < 0) {
        new TCenterOnShow(form);
        if (form->isVisible())
            CenterOverMainForm(form);
        return;
    }
    const QSize size = FormSize(form);
    int x = point.x();
    // Above: the form's bottom edge goes to point.y.
    int y = above ? point.y() - size.height() : point.y();
    FitToMonitor(x, y, size.height(), size.width());
    form->move(x, y);
}

QPoint CenterOver(const QRect& owner, const QSize& size, const QRect& workArea,
                  qreal dotsPerInch)
{
    const QPoint corner(owner.x() + (owner.width() - size.width()) / 2,
                        owner.y() + (owner.height() - size.height()) / 2);
    return FitToWorkArea(corner, size, workArea, dotsPerInch);
}

bool TitleBarReachable(const QRect& stored, const QList<QRect>& monitors)
{
    // A title bar is about 20 pixels high; a grip 20 pixels in from either end leaves room for
    // the window's buttons and borders.
    const int y = stored.top() + 10;
    // Narrow windows use half their width as grip. Example: stored at 100,50 and 600 wide gives y
    // 60 and points at x 120, 400 and 679.
    const int grip = qMin(20, stored.width() / 2);
    const QPoint points[] = {{stored.left() + grip, y},
                             {stored.left() + stored.width() / 2, y},
                             {stored.left() + stored.width() - 1 - grip, y}};
    for (const QRect& monitor : monitors)
        for (const QPoint& point : points)
            if (monitor.contains(point))
                return true;
    return false;
}

QRect StartPlacement(const QRect& stored, const QList<QRect>& monitors,
                     const QRect& primaryWorkArea)
{
    // Without a primary work area there is nothing to centre in, so the stored rectangle is kept.
    if (TitleBarReachable(stored, monitors) || primaryWorkArea.isEmpty())
        return stored;
    // Shrinks to fit the work area: 2000x1200 on a 1920x1040 area becomes 1920x1040 at the area's
    // corner.
    const QSize size = stored.size().boundedTo(primaryWorkArea.size());
    return {primaryWorkArea.x() + (primaryWorkArea.width() - size.width()) / 2,
            primaryWorkArea.y() + (primaryWorkArea.height() - size.height()) / 2, size.width(),
            size.height()};
}

QRect StartPlacement(const QRect& stored)
{
    QList<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.append(screen->geometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    return StartPlacement(stored, monitors, primary ? primary->availableGeometry() : QRect());
}

void SetMainForm(QWidget* form)
{
    TheMainForm = form;
}

QWidget* MainForm()
{
    return TheMainForm.data();
}

QPoint CursorPos(const QPoint& offset)
{
    return QCursor::pos() + offset;
}

QPoint BottomLeftPos(const QWidget* control, const QPoint& offset)
{
    // The point just below the control's left edge, in global coordinates.
    return control->mapToGlobal(QPoint(0, control->height())) + offset;
}

QPoint TopRightPos(const QWidget* button, const QPoint& offset)
{
    return button->mapToGlobal(QPoint(button->width(), 0)) + offset;
}

QPoint BottomRightPos(const QWidget* button, const QPoint& offset)
{
    return button->mapToGlobal(QPoint(button->width(), button->height())) + offset;
}

int MaxTextWidth(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    // Splits only at CRLF, so a bare LF leaves the line whole.
    for (const QString& line : text.split(QLatin1String("\r\n")))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int TextWidthOf(const QString& text, const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int LineCount(const QString& text)
{
    // Counts CRLF breaks plus one, so empty text counts as one line.
    return int(text.count(QLatin1String("\r\n"))) + 1;
}
