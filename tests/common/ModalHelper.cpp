/*
 * Answers modal windows for tests by polling from one shared driver object. Each TNextModal
 * creates a shared state and hands it to the driver's pending queue. A 10 ms timer matches the
 * front pending state to the current active modal widget, moves it to the active list and runs its
 * action through a queued call. After the action returns, the state waits in Closing until its
 * window hides or the timeout passes; then the window is forced shut and the failure is reported
 * at the place where the helper was armed. The destructor and wait() process events until the
 * state reaches Done.
 */
#include "ModalHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <vector>

namespace TestEnv {

// Shared between the helper, the driver's lists and the queued action call, so the state stays
// valid while any of them still refers to it, even after the helper object is gone.
struct TNextModal::TState {
    // Phases only move forward: Waiting while queued, Acting once a window is claimed and the
    // action queued, Closing after the action returned, Done when the window is closed or the
    // helper gave up.
    enum TPhase { Waiting, Acting, Closing, Done };

    TAction Action;
    int TimeoutMs = DefaultModalTimeoutMs;
    std::source_location Where;
    QPointer<QWidget> Ignored; // modal already when the helper was armed
    QPointer<QWidget> Window;  // the window acted on
    TPhase Phase = Waiting;
    // Set only when the window still existed at the moment the queued action ran.
    bool Handled = false;
    bool Failed = false;       // gave up: no window, or it had to be closed
    QElapsedTimer Clock;       // since arming, then since the action returned
};

namespace {

using TStatePtr = std::shared_ptr<TNextModal::TState>;

// Reports through QTest with the file and line where the helper was armed, not this file's, so the
// failure points into the test.
void Fail(const std::source_location& where, const QString& message)
{
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
}

// Gives the class name and title, e.g. QMessageBox "Error"; a destroyed window shows as "(gone)"
// because the QPointer turned null.
QString Describe(const QWidget* window)
{
    if (!window)
        return QStringLiteral("(gone)");
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle());
}

// Dialogs are rejected so that their exec() ends with Rejected; a window that stays visible, for
// example because its close event was ignored, is hidden as well.
void CloseWindow(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
    if (window->isVisible())
        window->hide();
}

// Closes a window together with the modal windows opened above it.
void ForceClose(QWidget* window)
{
    // Closes from the top of the modal stack down to the target. The guard allows at most 32
    // windows, so a window that refuses to go away cannot loop forever; the loop stops at the
    // target, when nothing modal is left, or at an invisible top.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || top == window || !top->isVisible())
            break;
        CloseWindow(top);
    }
    if (window && window->isVisible())
        CloseWindow(window);
}

// One poller for all helpers, so that they answer windows in the order they were armed. The
// actions run from queued calls, not from the timer's own event: a timer does not fire again
// while its event is being handled, and the action may open further modal windows that other
// helpers must answer meanwhile.
class TModalDriver : public QObject {
public:
    // Created on first use as a child of the application, so it is destroyed with it; the QPointer
    // lets a later call create a fresh driver.
    static TModalDriver* Instance()
    {
        static QPointer<TModalDriver> driver;
        if (!driver)
            driver = new TModalDriver(qApp);
        return driver;
    }

    // Pending states are served from the front of the deque, which is arming order; the timer is
    // started only when it is idle.
    void Arm(const TStatePtr& state)
    {
        FPending.push_back(state);
        if (!FTimer.isActive())
            FTimer.start();
    }

    // Removes only a pending state, matched by address; an active state stays until the driver
    // marks it Done.
    void Disarm(const TNextModal::TState* state)
    {
        std::erase_if(FPending, [state](const TStatePtr& item) { return item.get() == state; });
    }

private:
    explicit TModalDriver(QObject* parent)
        : QObject(parent)
    {
        FTimer.setInterval(10);
        connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
    }

    // A window already taken by an active helper is never handed to a second helper, even while
    // its action is still running.
    bool IsClaimed(const QWidget* window) const
    {
        for (const TStatePtr& state : FActive) {
            if (state->Window == window)
                return true;
        }
        return false;
    }

    // Windows that were modal before a helper was armed belong to the test itself.
    bool WasThere(const QWidget* window) const
    {
        for (const TStatePtr& state : FActive) {
            if (state->Ignored == window)
                return true;
        }
        return false;
    }

    // Active states are checked first, so finished ones release their windows before pending ones
    // are matched; Arm restarts the timer after it stops.
    void Tick()
    {
        WatchActive();
        WatchPending();
        WatchStray();
        if (FPending.empty() && FActive.empty())
            FTimer.stop();
    }

    void WatchActive()
    {
        for (auto it = FActive.begin(); it != FActive.end();) {
            TNextModal::TState& state = **it;
            // A Closing state ends when its window is destroyed or hidden; otherwise the timeout
            // counts from the action's return. Acting states are left alone until their queued
            // action has run.
            if (state.Phase == TNextModal::TState::Closing) {
                if (!state.Window || !state.Window->isVisible()) {
                    state.Phase = TNextModal::TState::Done;
                } else if (state.Clock.hasExpired(state.TimeoutMs)) {
                    Fail(state.Where,
                         QStringLiteral("%1 still open %2 ms after the action ran; closed it")
                             .arg(Describe(state.Window))
                             .arg(state.TimeoutMs));
                    ForceClose(state.Window);
                    state.Failed = true;
                    state.Phase = TNextModal::TState::Done;
                }
            }
            if (state.Phase == TNextModal::TState::Done)
                it = FActive.erase(it);
            else
                ++it;
        }
    }

    // Front states that have expired are failed and dropped one by one, so the next helper is
    // still tried in the same tick. At most one window is claimed per tick.
    void WatchPending()
    {
        while (!FPending.empty()) {
            const TStatePtr state = FPending.front();
            if (state->Clock.hasExpired(state->TimeoutMs)) {
                Fail(state->Where, QStringLiteral("no modal window appeared within %1 ms")
                                       .arg(state->TimeoutMs));
                state->Failed = true;
                state->Phase = TNextModal::TState::Done;
                FPending.pop_front();
                continue;
            }
            QWidget* window = QApplication::activeModalWidget();
            // Leaves the front state waiting while there is no usable window: none is modal, it is
            // the one that was modal at arming, or another helper holds it.
            if (!window || !window->isVisible() || window == state->Ignored || IsClaimed(window))
                return;
            FPending.pop_front();
            state->Window = window;
            state->Phase = TNextModal::TState::Acting;
            FActive.push_back(state);
            QMetaObject::invokeMethod(this, [state] { Act(state); }, Qt::QueuedConnection);
            return;
        }
    }

    // If the window was destroyed before the queued call runs, the action is skipped and Handled
    // stays false. The null window then counts as closed, so the next tick marks the state Done.
    // The clock restarts here so the Closing timeout counts from this point.
    static void Act(const TStatePtr& state)
    {
        if (state->Window) {
            state->Handled = true;
            state->Action(state->Window);
        }
        state->Phase = TNextModal::TState::Closing;
        state->Clock.start();
    }

    // A modal window nobody answers while an action runs would block the test for good.
    void WatchStray()
    {
        // A stray window needs all of these: no helper left pending that could claim it, at least
        // one active helper, and the window is neither claimed nor was modal when an active helper
        // was armed. The same window must stay stray for the front active helper's timeout (10000
        // ms by default) before it is closed. A different window restarts the clock, and any tick
        // without a stray resets it.
        QWidget* window = QApplication::activeModalWidget();
        const bool stray = window && window->isVisible() && FPending.empty() &&
                           !FActive.empty() && !IsClaimed(window) && !WasThere(window);
        if (!stray) {
            FStray.clear();
            return;
        }
        if (FStray != window) {
            FStray = window;
            FStrayClock.start();
            return;
        }
        const TNextModal::TState& owner = *FActive.front();
        if (!FStrayClock.hasExpired(owner.TimeoutMs))
            return;
        Fail(owner.Where, QStringLiteral("unexpected %1 opened while answering %2; closed it")
                              .arg(Describe(window), Describe(owner.Window)));
        ForceClose(window);
        FStray.clear();
    }

    QTimer FTimer;
    std::deque<TStatePtr> FPending;
    std::vector<TStatePtr> FActive;
    QPointer<QWidget> FStray;
    QElapsedTimer FStrayClock;
};

} // namespace

// Records the window that is modal right now as the one to ignore, and starts the clock so the
// wait for a window counts from arming.
TNextModal::TNextModal(TAction action, int timeoutMs, std::source_location where)
    : FState(std::make_shared<TState>())
{
    FState->Action = std::move(action);
    FState->TimeoutMs = timeoutMs;
    FState->Where = where;
    FState->Ignored = QApplication::activeModalWidget();
    FState->Clock.start();
    TModalDriver::Instance()->Arm(FState);
}

// A failing ClickButton is reported at the helper's arming site.
TNextModal::TNextModal(QMessageBox::StandardButton button, int timeoutMs,
                       std::source_location where)
    : TNextModal([button, where](QWidget* window) { ClickButton(window, button, where); },
                 timeoutMs, where)
{
}

TNextModal::TNextModal(Qt::Key key, int timeoutMs, std::source_location where)
    : TNextModal([key](QWidget* window) { PressKey(window, key); }, timeoutMs, where)
{
}

// A state still Waiting was never matched. It is withdrawn and fails the test unless the test has
// already failed. Otherwise the helper waits up to twice the timeout, which leaves room for the
// driver's own Closing timeout to force the window shut and mark the state Done.
TNextModal::~TNextModal()
{
    if (FState->Phase == TState::Waiting) {
        TModalDriver::Instance()->Disarm(FState.get());
        FState->Phase = TState::Done;
        FState->Failed = true;
        // A test that failed before opening the window already says why.
        if (!QTest::currentTestFailed())
            Fail(FState->Where, QStringLiteral("no modal window appeared"));
        return;
    }
    wait(FState->TimeoutMs * 2);
}

bool TNextModal::handled() const
{
    return FState->Handled;
}

// QTest::qWait processes events, and with them the driver's ticks, in 5 ms steps. The result is
// true only for Done without failure.
bool TNextModal::wait(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (FState->Phase != TState::Done && !deadline.hasExpired())
        QTest::qWait(5);
    return FState->Phase == TState::Done && !FState->Failed;
}

// Clicks the first push button whose text matches exactly, mnemonic ampersand included. A missing
// button fails at this line rather than at the arming site.
TNextModal::TAction ClickText(const QString& caption)
{
    return [caption](QWidget* window) {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == caption) {
                button->click();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no button ") + caption));
    };
}

bool ClickButton(QWidget* window, QMessageBox::StandardButton button, std::source_location where)
{
    auto* box = qobject_cast<QMessageBox*>(window);
    if (!box) {
        Fail(where, QStringLiteral("%1 is no message box").arg(Describe(window)));
        return false;
    }
    // Null when the box does not show that standard button.
    QAbstractButton* target = box->button(button);
    if (!target) {
        Fail(where, QStringLiteral("%1 has no button %2").arg(Describe(window)).arg(int(button)));
        return false;
    }
    target->click();
    return true;
}

void PressKey(QWidget* window, Qt::Key key)
{
    // The key goes where a user's key press would go: to the focused child, or to the window
    // itself when nothing has focus.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

} // namespace TestEnv
