#pragma once
// The window that shows an entry's HTML manual: an HTML view with an address box, history
// navigation and three buttons that give the page a DOS screen size. Its position, size and
// state are kept in a section of the catalogue file.
#include "support/PathUtils.h"
#include "ui/Retranslate.h"

#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>

class QAction;
class QLineEdit;
class QPushButton;
class QToolBar;

// The address a manual is opened at. An address holding "://" is used as it is; a path becomes
// a file address: for the Windows style every "\" becomes "/" behind "file:///"
// (C:\Games\Doc\index.htm gives file:///C:/Games/Doc/index.htm); a POSIX path is made absolute.
// Characters that would end the path in an address ("#", "?", "%") are escaped.
QString ManualUrl(const QString& address, TPathStyle style = NativePathStyle);

struct TManualPlacement;

// The HTML view of the manual window. Pages it cannot open show a short error page, and an
// HTML page without a byte-order mark or a declared character set is read by the program's
// rule for 8-bit text (UTF-8 when valid, else the ANSI code page): old manuals rarely say
// how they are encoded.
class TManualView : public QTextBrowser {
    Q_OBJECT
public:
    explicit TManualView(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class TWebBrowserWin : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    // Create it without a parent: the edit command must be able to bring the caller in front
    // of it, which a window owned by the caller would not allow.
    explicit TWebBrowserWin(QWidget* parent = nullptr);
    // Writes the placement into the section given to LoadFromIni; a write error is shown.
    ~TWebBrowserWin() override;

    // Remembers the INI file and section and takes the stored position, size and state ("Left",
    // "Top", "Width", "Height" default 10, 10, 600, 450; "State" 0 normal, 1 minimised,
    // 2 maximised).
    void LoadFromIni(const QString& AIniname, const QString& ASection);
    // Writes "State", and the position and size when the window is in its normal state, into
    // that section, keeping the rest of the file. Raises EFileError. Does nothing for a window
    // placed by LoadPlacement.
    void SavePlacement();
    // Takes a placement read with the catalogue, as LoadFromIni takes it from the file; the
    // window writes nothing itself then: its owner saves Placement() with the catalogue.
    void LoadPlacement(const TManualPlacement& placement);
    // What SavePlacement writes, with Write set.
    TManualPlacement Placement() const;

    // Shows URL (a path or an address, see ManualUrl) with the caption Title. An empty ShCut
    // shows the window modally, with the OK command when ShowOk is set; otherwise the window
    // is shown non-modally and ShCut is the key of the edit command, which brings ACaller to
    // the front. When the window is visible with that address already, it is only brought to
    // the front. True only for a modal showing ended with OK. Org has no effect.
    bool Execute(QWidget* ACaller, const QString& Title, const QString& URL, const QString& Org,
                 bool ShowOk, const QKeySequence& ShCut);
    // Makes address the home address, shows it in the address box and opens it.
    void NavigateTo(const QString& address);

    bool IsAvailable() const { return Available; }
    const QString& GetHome() const { return Home; }
    // The HTML view; null until the first showing.
    QTextBrowser* View() const { return WebBrowser; }

protected:
    void retranslateUi() override;
    // Creates the HTML view; null when that fails.
    virtual QTextBrowser* CreateView();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void actReloadExecute();
    void actBackExecute();
    void actHomeExecute();
    void actForwardExecute();
    void actEditExecute();
    void actOkExecute();
    void actCloseExecute();
    void WebBrowserSourceChanged(const QUrl& url);
    void WebBrowserAnchorClicked(const QUrl& url);
    void WebBrowserHistoryChanged();

private:
    QAction* NewAction(const char* name, const char* themeIcon, QStyle::StandardPixmap icon);
    void SizeButtonClick(int width, int height);
    // Opens an address: local pages in the view, http, https and mailto in the desktop's
    // programs; other schemes are ignored.
    void OpenAddress(const QUrl& url);
    bool HandleMouseButton(QEvent* event);
    void BringToFront();
    void ApplyPlacement(const QRect& bounds, int state);

    QString FIniName;
    QString FSection;
    QPointer<QWidget> FCaller;
    QTextBrowser* WebBrowser = nullptr;
    bool Available = true;
    QString Home;
    QString FOrg;
    Qt::WindowState WSt = Qt::WindowNoState;
    QRect HForm;

    QWidget* pnTop;
    QLineEdit* edURL;
    QPushButton* bt640;
    QPushButton* bt800;
    QPushButton* bt1024;
    QToolBar* tbBrowser;
    QAction* actReload;
    QAction* actBack;
    QAction* actHome;
    QAction* actForward;
    QAction* actEdit;
    QAction* actOk;
    QAction* actClose;
};
