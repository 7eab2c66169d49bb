#pragma once
// The requests of the system to end the program: the termination, interrupt and hang-up
// signals (kill, Ctrl+C, the end of the terminal or session). They arrive as a Qt signal in
// the event loop, where the program can save as on a normal close.
#include <QObject>

class TQuitSignals : public QObject {
    Q_OBJECT
public:
    // Catches the signals while the object lives; the previous handling comes back after the
    // last such object. Every object hears every request.
    explicit TQuitSignals(QObject* parent = nullptr);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

signals:
    // The system asked the program to end; signalNumber names the signal.
    void QuitRequested(int signalNumber);
};
