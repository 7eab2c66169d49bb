#pragma once
// The requests of the system to end the program: the termination, interrupt and hang-up
// signals (kill, Ctrl+C, the end of the terminal or session). They arrive as a Qt signal in
// the event loop, where the program can save as on a normal close.
#include <QObject>

class QSocketNotifier;

class TQuitSignals : public QObject {
    Q_OBJECT
public:
    // Catches the signals for the life of the object; the previous handling comes back after.
    // One object at a time.
    explicit TQuitSignals(QObject* parent = nullptr);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

signals:
    // The system asked the program to end; signalNumber names the signal.
    void QuitRequested(int signalNumber);

private:
    void ReadRequests();

    QSocketNotifier* FNotifier = nullptr;
};
