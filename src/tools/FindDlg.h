#pragma once
// A small non-modal find dialog: the search text, the direction, match case and whole word.
// It only holds the choice; its owner searches whenever FindNext is emitted.
#include "ui/Retranslate.h"

#include <QDialog>
#include <QFlags>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

enum TFindOption {
    frDown = 0x01,
    frMatchCase = 0x02,
    frWholeWord = 0x04,
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

class TFindDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    TFindOptions Options() const;
    void SetOptions(TFindOptions options);
    // Only the direction, leaving the other options as the user set them.
    void SetDown(bool down);
    bool Down() const { return Options().testFlag(frDown); }

    // Shows the dialog with its top-left corner at pos (screen coordinates), or brings it to
    // the front when it is open already.
    void Open(const QPoint& pos);

signals:
    // The user asked for the next match in the dialog's direction.
    void FindNext();

protected:
    void retranslateUi() override;

private:
    void edFindTextChanged();

    QLabel* lbFind;
    QLineEdit* edFind;
    QCheckBox* cxWholeWord;
    QCheckBox* cxMatchCase;
    QGroupBox* gbDirection;
    QRadioButton* rbUp;
    QRadioButton* rbDown;
    QPushButton* btFindNext;
    QPushButton* btCancel;
};
