#pragma once
// The one-line text input box: a description, a text field, OK and Cancel.
#include "ui/Retranslate.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputStringDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TInputStringDialog(QWidget* parent = nullptr);

    // Shows the box at APos (centred over the main window for a negative coordinate) with the
    // title (when not empty), the description and AText; true when confirmed, AText then
    // holds the text. The box widens so that AText fits whole.
    bool Execute(const QPoint& APos, const QString& Titel, const QString& Desc, QString& AText);

protected:
    void retranslateUi() override;

private:
    QLabel* Descriptor;
    QLineEdit* TextFeld;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    int defWidth = 0; // client width as built
    QString FTitle;   // the caller's title; empty for the standard caption
};

// Runs a fresh input box once.
bool RunInputString(const QPoint& APos, const QString& Titel, const QString& Desc,
                    QString& AText);
