#pragma once
// The program's message dialogs: information, errors and yes/no questions, all modal, staying
// on top, on the monitor of the active window, and placed like every other dialog.
#include "Placement.h"

#include <QMessageBox>
#include <QPoint>
#include <QString>

#include <functional>

enum class TMsgDlgType { mtInformation, mtError, mtConfirmation };

// The caption a dialog of the type gets when the caller gives none ("Information", "Error",
// "Confirm"), in the current language.
QString MsgDlgCaption(TMsgDlgType type);

// Shows the dialog and returns the button pressed. The dialog belongs to owner, the window
// that raised the message, and stays above it; without an owner (or with a hidden one) it
// belongs to the topmost modal window, else to the active window, else to the main window.
// defaultButton is the default for Yes/No questions; a set with OK always has OK as default.
// At CenterPos the dialog is centred over its owner (inside its monitor's work area), on its
// monitor when there is none; elsewhere its corner goes to position, moved into the work area.
// A title, when given, is the caption, and the dialog is made wide enough to show it whole.
QMessageBox::StandardButton MessageDialogAt(QWidget* owner, const QString& title,
                                            const QString& text, TMsgDlgType type,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton,
                                            const QPoint& position);

// The window a message without a given owner belongs to (see MessageDialogAt).
QWidget* MessageOwner(QWidget* owner = nullptr);

// Windows pass themselves as owner; the forms without one are for code that has no window.
void InfoDialog(const QString& title, const QString& text);
void InfoDialog(const QPoint& position, const QString& title, const QString& text);
void InfoDialog(QWidget* owner, const QString& title, const QString& text);
void InfoDialog(QWidget* owner, const QPoint& position, const QString& title,
                const QString& text);
void ErrorDialog(const QString& text);
void ErrorDialog(const QPoint& position, const QString& text);
void ErrorDialog(QWidget* owner, const QString& text);
void ErrorDialog(QWidget* owner, const QPoint& position, const QString& text);
// True when Yes was pressed.
bool ConfirmDialog(const QString& text,
                   QMessageBox::StandardButton defaultButton = QMessageBox::Yes);
bool ConfirmDialog(const QPoint& position, const QString& text,
                   QMessageBox::StandardButton defaultButton = QMessageBox::Yes);
bool ConfirmDialog(QWidget* owner, const QString& text,
                   QMessageBox::StandardButton defaultButton = QMessageBox::Yes);
bool ConfirmDialog(QWidget* owner, const QPoint& position, const QString& text,
                   QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

// Runs a command of a window (a button or action handler). An exception that leaves it ends
// the command, and its message is shown in ErrorDialog, the program's general error box,
// owned by that window: no exception leaves a Qt event handler.
void RunGuarded(QWidget* owner, const std::function<void()>& command);
void RunGuarded(const std::function<void()>& command);
