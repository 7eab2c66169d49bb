#pragma once
// Where windows appear: next to the control or the mouse position that opened them, but
// always inside the work area of a monitor and a small margin away from its edges. Margins
// are given in pixels at 96 dots per inch and scaled to the monitor concerned.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QFontMetrics;
class QScreen;
class QWidget;

// Passed as a position: no position wanted, the window is centred (message dialogs over the
// active window, other windows over the main window).
inline constexpr QPoint CenterPos{-1, -1};

// n pixels at 96 dots per inch at the given dots per inch, rounded.
int ScaleToDpi(int n, qreal dotsPerInch);
// n scaled to the monitor's logical dots per inch; to the monitor the window is on.
int ScaleToMonitor(int n, const QScreen* monitor);
int ScaleToMonitor(int n, const QWidget* window);

// The rule behind FitToMonitor for a given work area and dots per inch: a rectangle whose
// corner is topLeft is moved inside the work area, S(20) from its left, top and right edges
// and S(30) from its bottom edge when it would cross them (S = ScaleToDpi). A rectangle wider
// or taller than the work area ends up S(20) from its left or top edge.
QPoint FitToWorkArea(const QPoint& topLeft, const QSize& size, const QRect& workArea,
                     qreal dotsPerInch);
// Index of the rectangle containing the point, else of the nearest one; -1 for an empty list.
int NearestRectIndex(const QList<QRect>& rects, const QPoint& point);
// The monitor containing the point, else the nearest one.
QScreen* MonitorNearest(const QPoint& point);

// Moves the corner (x, y) of a rectangle of the given size into the work area of the monitor
// nearest to (x, y).
void FitToMonitor(int& x, int& y, int height, int width);
// FitToMonitor applied to the window's own position and size; the window is moved there.
void AdjustFormPosition(QWidget* form);
// With a negative coordinate in point the form is centred over the main window whenever it is
// shown; otherwise its top-left corner (its bottom-left corner when above is set) goes to
// point, moved into the work area by FitToMonitor.
void PlaceForm(QWidget* form, const QPoint& point, bool above = false);
// Centres the form (its frame) in the work area of the monitor, by default the one it is on.
void CenterOnScreen(QWidget* form, const QScreen* monitor = nullptr);

// The rectangle of the given size centred over the owner's rectangle, moved into the work area
// by FitToWorkArea: a dialog that belongs to a window opens over it.
QPoint CenterOver(const QRect& owner, const QSize& size, const QRect& workArea,
                  qreal dotsPerInch);
// Whether a window whose frame's corner and size are stored can be taken by its title bar: a
// point of its top strip (near its left end, in the middle or near its right end) lies on one
// of the monitors.
bool TitleBarReachable(const QRect& stored, const QList<QRect>& monitors);
// Where a window with a stored placement opens: the stored rectangle when its title bar lies
// on one of the monitors, else the stored size (at most the work area's) centred in the work
// area of the primary monitor. A monitor was removed or the resolution changed since.
QRect StartPlacement(const QRect& stored, const QList<QRect>& monitors,
                     const QRect& primaryWorkArea);
// The same with the monitors of this system.
QRect StartPlacement(const QRect& stored);

// The window over which forms placed at CenterPos are centred; without one they are centred
// on their monitor.
void SetMainForm(QWidget* form);
QWidget* MainForm();

// The mouse position on the screen plus offset.
QPoint CursorPos(const QPoint& offset = {});
// Screen positions of a control's corners plus offset: lower left, upper right (just right of
// the control) and lower right.
QPoint BottomLeftPos(const QWidget* control, const QPoint& offset = {});
QPoint TopRightPos(const QWidget* button, const QPoint& offset = {});
QPoint BottomRightPos(const QWidget* button, const QPoint& offset = {});

// Width in pixels of the widest line of a text whose lines end with CR LF.
int MaxTextWidth(const QString& text, const QFontMetrics& metrics);
// Width in pixels of the text drawn in the font.
int TextWidthOf(const QString& text, const QFont& font);
// 1 plus the number of CR LF pairs (a text ending with CR LF has an empty last line).
int LineCount(const QString& text);
