#pragma once
// Answering modal windows in tests.
//
// A modal window runs its own event loop, so a test cannot reach it with plain statements
// after the call that opens it. Arm a TNextModal before that call: while the window's loop runs
// it notices the new modal window (QApplication::activeModalWidget) and acts on it.
//
//     TestEnv::TNextModal answer(QMessageBox::No);           // click a standard button
//     QVERIFY(!ConfirmDialog(QStringLiteral("Delete?")));
//     QVERIFY(answer.handled());
//
//     TestEnv::TNextModal check([&](QWidget* window) {       // look at it, then answer
//         QCOMPARE(window->windowTitle(), QStringLiteral("Error"));
//         TestEnv::ClickButton(window, QMessageBox::Ok);
//     });
//
// Rules:
// - Several helpers armed at once answer the coming modal windows in the order they were
//   armed; a window opened by an action while it runs (a message from a dialog's OK button)
//   goes to the next helper.
// - The window that was already modal when a helper was armed is not "next": a helper armed
//   inside a dialog's test waits for the one that dialog opens.
// - Nothing hangs: a helper whose window does not appear within the timeout fails the test;
//   a window still open the timeout after its action ran (the action did not close it, or a
//   QVERIFY inside it returned early) fails the test and is closed, as is any modal window
//   that no helper claims within the timeout while helpers are active.
// - A helper destroyed without having seen its window fails the test; one destroyed while its
//   window is still open waits until that window closes (at most the timeout).
// - Failures are reported with the file and line where the helper was armed.
#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <source_location>

namespace TestEnv {

inline constexpr int DefaultModalTimeoutMs = 10000;

class TNextModal {
public:
    using TAction = std::function<void(QWidget*)>;

    // Runs action on the next modal window.
    explicit TNextModal(TAction action, int timeoutMs = DefaultModalTimeoutMs,
                        std::source_location where = std::source_location::current());
    // Clicks the standard button of the next modal window, which must be a QMessageBox.
    explicit TNextModal(QMessageBox::StandardButton button,
                        int timeoutMs = DefaultModalTimeoutMs,
                        std::source_location where = std::source_location::current());
    // Presses the key in the next modal window (Return for its default button, Escape to
    // cancel), as a user would.
    explicit TNextModal(Qt::Key key, int timeoutMs = DefaultModalTimeoutMs,
                        std::source_location where = std::source_location::current());
    ~TNextModal();
    TNextModal(const TNextModal&) = delete;
    TNextModal& operator=(const TNextModal&) = delete;

    // The action has run on a modal window.
    bool handled() const;
    // Processes events until the action has run and its window has closed; false when that
    // did not happen within timeoutMs or the helper gave up (see the rules above).
    bool wait(int timeoutMs = DefaultModalTimeoutMs);

    struct TState;

private:
    std::shared_ptr<TState> FState;
};

// Clicks a standard button of a message box; fails the test and returns false when the window
// is no message box or has no such button.
bool ClickButton(QWidget* window, QMessageBox::StandardButton button,
                 std::source_location where = std::source_location::current());
// An action that clicks the push button of the window that carries this caption ("&Reload").
TNextModal::TAction ClickText(const QString& caption);
// Sends a key press and release to the window's focus widget (the window itself when none).
void PressKey(QWidget* window, Qt::Key key);

} // namespace TestEnv
