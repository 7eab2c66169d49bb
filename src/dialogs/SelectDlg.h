#pragma once
// A message with a row (or rows) of buttons made at each call, an optional check box and a
// cancel button: the answer is the index of the button chosen.
#include "support/FontStyles.h"
#include "ui/Retranslate.h"

#include <QDialog>
#include <QFlags>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;

// The kinds of message; the picture shown follows the kind, the custom kind has none.
enum class TSelectDlgType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Added to the result when the option box was checked.
inline constexpr int SelectOptionChecked = 256;

class TSelectDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TSelectDialog(QWidget* parent = nullptr);

    // Shows ACaption (lines separated by CR LF, in the styles of ACaptionFormat) with one
    // button per caption of AButtons, three to a row, and a cancel button captioned
    // DefaultButton ("Cancel" when empty) at the right of the last row. AOption, when not
    // empty, is the text of a check box. ButtonWidth 0 means the standard width.
    // PreSelection: bit 256 checks the option box; its low byte is the index of the button
    // with the focus; negative, or above the number of captions, focuses the cancel button.
    // Returns the index of the chosen button, plus 256 when the option box is checked; -1
    // when cancelled.
    int Execute(const QPoint& APos, const QString& ATitle, const QString& ACaption,
                TSelectDlgType DlgType, TFontStyles ACaptionFormat, const QStringList& AButtons,
                const QString& AOption, int ButtonWidth, int PreSelection,
                const QString& DefaultButton);

protected:
    void retranslateUi() override;

private:
    void ButtonClick(int index);
    void RemoveButtons();

    QLabel* imgIcon;
    QLabel* stCaption;
    QCheckBox* cbOption;
    QGridLayout* ButtonGrid;
    std::vector<QPushButton*> Buttons;
    QPushButton* FCancelButton = nullptr;
    QString FDefaultButton;
    int Selection = -1;
};

// Runs a fresh choice dialog once, centred on the main window.
int RunSelectDialog(const QString& ATitle, const QString& ACaption, TSelectDlgType DlgType,
                    TFontStyles ACaptionFormat, const QStringList& AButtons,
                    const QString& AOption, int ButtonWidth, int PreSelection,
                    const QString& DefaultButton);
