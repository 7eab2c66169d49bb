#include "MsgDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

#include <exception>

namespace {

// Room beside the title for the window buttons in the caption bar.
const int TitleRoom = 50;

// Size and place are only known once QMessageBox has laid itself out in its own showEvent;
// moving the window there still happens before it appears.
class TMessageDialog : public QMessageBox {
public:
    TMessageDialog(QWidget* parent, const QString& title, const QPoint& position)
        : QMessageBox(parent)
        , FTitle(title)
        , FPosition(position)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (!FTitle.isEmpty()) {
            const int wanted = TextWidthOf(FTitle, font()) + TitleRoom;
            if (width() < wanted)
                setFixedWidth(wanted);
        }
        Place();
    }

private:
    void Place()
    {
        if (FPosition.x() < 0 || FPosition.y() < 0) {
            // Over the window the message is about, inside its monitor; on the monitor when
            // no window is active.
            const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
            const QScreen* monitor = owner ? owner->screen() : nullptr;
            if (owner && owner->isVisible() && monitor)
                move(CenterOver(owner->frameGeometry(), frameGeometry().size(),
                                monitor->availableGeometry(), monitor->logicalDotsPerInch()));
            else
                CenterOnScreen(this);
            return;
        }
        const QSize size = frameGeometry().size();
        int x = FPosition.x();
        int y = FPosition.y();
        FitToMonitor(x, y, size.height(), size.width());
        move(x, y);
    }

    QString FTitle;
    QPoint FPosition;
};

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtInformation:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

QString MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtError:
        return QCoreApplication::translate("MessageDialog", "Error");
    case TMsgDlgType::mtConfirmation:
        return QCoreApplication::translate("MessageDialog", "Confirm");
    case TMsgDlgType::mtInformation:
        break;
    }
    return QCoreApplication::translate("MessageDialog", "Information");
}

QWidget* MessageOwner(QWidget* owner)
{
    if (owner && owner->isVisible())
        return owner->window();
    // The active window may be one a modal dialog has put out of reach: the dialog is the one
    // the user works in.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (MainForm() && MainForm()->isVisible())
        return MainForm();
    return nullptr;
}

QMessageBox::StandardButton MessageDialogAt(QWidget* ownerWindow, const QString& title,
                                            const QString& text, TMsgDlgType type,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton,
                                            const QPoint& position)
{
    // As a child of its owner the dialog opens on its monitor and stays above it, and the
    // window system never raises another window of the program between the two.
    QWidget* owner = MessageOwner(ownerWindow);
    // Held by a guard: that window may go away while the dialog is open, taking it along.
    QPointer<TMessageDialog> box = new TMessageDialog(owner, title, position);
    // Laid out for the monitor it will appear on, as fonts and size may differ between
    // monitors: a window belongs to the monitor its corner lies on.
    QScreen* monitor = nullptr;
    if (position.x() >= 0 && position.y() >= 0)
        monitor = MonitorNearest(position);
    else if (owner)
        monitor = owner->screen();
    if (!monitor)
        monitor = QGuiApplication::primaryScreen();
    if (monitor) {
        box->setScreen(monitor);
        box->move(position.x() >= 0 && position.y() >= 0
                      ? position
                      : monitor->availableGeometry().topLeft());
    }
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setIcon(IconOf(type));
    box->setWindowTitle(title.isEmpty() ? MsgDlgCaption(type) : title);
    // Messages carry names of files and entries: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setText(shown);
    box->setStandardButtons(buttons);
    if (buttons.testFlag(QMessageBox::Ok))
        box->setDefaultButton(QMessageBox::Ok);
    else if (buttons.testFlag(defaultButton))
        box->setDefaultButton(defaultButton);
    const auto result = QMessageBox::StandardButton(box->exec());
    delete box.data();
    return result;
}

void InfoDialog(const QString& title, const QString& text)
{
    InfoDialog(nullptr, CenterPos, title, text);
}

void InfoDialog(const QPoint& position, const QString& title, const QString& text)
{
    InfoDialog(nullptr, position, title, text);
}

void InfoDialog(QWidget* owner, const QString& title, const QString& text)
{
    InfoDialog(owner, CenterPos, title, text);
}

void InfoDialog(QWidget* owner, const QPoint& position, const QString& title,
                const QString& text)
{
    MessageDialogAt(owner, title, text, TMsgDlgType::mtInformation, QMessageBox::Ok,
                    QMessageBox::Ok, position);
}

void ErrorDialog(const QString& text)
{
    ErrorDialog(nullptr, CenterPos, text);
}

void ErrorDialog(const QPoint& position, const QString& text)
{
    ErrorDialog(nullptr, position, text);
}

void ErrorDialog(QWidget* owner, const QString& text)
{
    ErrorDialog(owner, CenterPos, text);
}

void ErrorDialog(QWidget* owner, const QPoint& position, const QString& text)
{
    MessageDialogAt(owner, QString(), text, TMsgDlgType::mtError, QMessageBox::Ok,
                    QMessageBox::Ok, position);
}

bool ConfirmDialog(const QString& text, QMessageBox::StandardButton defaultButton)
{
    return ConfirmDialog(nullptr, CenterPos, text, defaultButton);
}

bool ConfirmDialog(const QPoint& position, const QString& text,
                   QMessageBox::StandardButton defaultButton)
{
    return ConfirmDialog(nullptr, position, text, defaultButton);
}

bool ConfirmDialog(QWidget* owner, const QString& text, QMessageBox::StandardButton defaultButton)
{
    return ConfirmDialog(owner, CenterPos, text, defaultButton);
}

bool ConfirmDialog(QWidget* owner, const QPoint& position, const QString& text,
                   QMessageBox::StandardButton defaultButton)
{
    return MessageDialogAt(owner, QString(), text, TMsgDlgType::mtConfirmation,
                           QMessageBox::Yes | QMessageBox::No, defaultButton,
                           position) == QMessageBox::Yes;
}

void RunGuarded(QWidget* owner, const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        ErrorDialog(owner, QString::fromUtf8(error.what()));
    }
}

void RunGuarded(const std::function<void()>& command)
{
    RunGuarded(nullptr, command);
}
