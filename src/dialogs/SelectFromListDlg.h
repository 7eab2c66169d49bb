#pragma once
// The string list editor: shows a list of texts and, as its options say, lets the user pick
// one or several of them, add, change, remove and reorder items, reset the list to a default,
// or answer with a separate "Prompt" button.
#include "support/StringUtils.h"
#include "ui/Retranslate.h"

#include <QDialog>
#include <QFlags>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

enum TSelectOption {
    soPrompt = 0x01,    // a "Prompt" button that closes the dialog with Yes
    soEdit = 0x02,      // add, remove, change; the list goes back to the caller
    soOrder = 0x04,     // move items up and down
    soMulti = 0x08,     // several items can be selected; the result joins them with "|"
    soDelAll = 0x10,    // a "Remove all" button
    soNoConfirm = 0x20, // remove, clear and reset without asking
};
Q_DECLARE_FLAGS(TSelectOptions, TSelectOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSelectOptions)

// How a dialog was closed.
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes };

// Whether a text may become an item.
using TCheckEntry = std::function<bool(const QString&)>;

class TSelectFromListDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TSelectFromListDialog(QWidget* parent = nullptr);

    // Shows the list SList at APos (centred over the main window for a negative coordinate).
    // Desc is shown above the list and describes the input box for new and changed items;
    // Hint is shown below the buttons. ACols 0 gives one column scrolling vertically, 1 or more
    // that many columns scrolling horizontally. Convert changes the case of every item on
    // closing. Default is the list the "Default" button restores, as comma-delimited text;
    // when empty there is no such button. AText is preselected, and receives the chosen item
    // (the selected items joined by "|" with soMulti; empty when none). With soEdit, SList
    // receives the edited list. Nothing changes when cancelled.
    TModalResult Execute(const QPoint& APos, const QString& Titel, const QString& Desc,
                         const QString& Hint, TSelectOptions Options, int ACols,
                         TTextChange Convert, const QString& Default, QStringList& SList,
                         QString& AText, bool ShowCancel, const TCheckEntry& CheckEntry = {});

    // Execute; true unless cancelled.
    bool Select(const QPoint& APos, const QString& Titel, const QString& Desc,
                const QString& Hint, TSelectOptions Options, int ACols, TTextChange Convert,
                const QString& Default, QStringList& SList, QString& AText, bool ShowCancel,
                const TCheckEntry& CheckEntry = {});
    // Shows the items of ListText (delimited by ADel, quoted with AQuote) sorted, with a Cancel
    // button; ListText is joined again from the list afterwards.
    bool Select(const QPoint& APos, const QString& Titel, const QString& Desc,
                const QString& Hint, int ACols, TTextChange Convert, const QString& Default,
                QString& ListText, QChar ADel, QChar AQuote);
    // A plain choice with a Cancel button and, when Prompt is set, the "Prompt" button.
    TModalResult Select(const QPoint& APos, const QString& Titel, const QString& Desc,
                        const QString& Hint, bool Prompt, QStringList& SList, QString& AText);
    // Shows the list only: no options, no Cancel button.
    void Show(const QPoint& APos, const QString& Titel, const QString& Desc, const QString& Hint,
              int ACols, const QStringList& SList);

    // Gap between the parts of the right-hand panel, at 96 dots per inch.
    static constexpr int dist = 5;

protected:
    void retranslateUi() override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void btnInsertClick();
    void btnDeleteClick();
    void btnEditClick();
    void btnDefaultClick();
    void btnDelAllClick();
    void UpBtnClick();
    void DownBtnClick();
    void btnPromptClick();
    void lbxStringListDblClick(QListWidgetItem* item);

private:
    // The row the commands act on; -1 when there is none.
    int CurrentRow() const;
    void SelectRow(int row);
    void MoveCurrent(int step);
    // Checks a new or changed text; false (after telling the user) when it is rejected.
    bool AcceptEntry(const QString& text);
    bool Confirm(QPushButton* button, const QString& question);
    void UpdateColumns();
    QStringList Items() const;

    QLabel* lbDesc;
    QListWidget* lbxStringList;
    QGroupBox* gbxEdit;
    QPushButton* btnInsert;
    QPushButton* btnDelete;
    QPushButton* btnEdit;
    QPushButton* btnDefault;
    QPushButton* btnDelAll;
    QGroupBox* gbxMove;
    QToolButton* UpBtn;
    QToolButton* DownBtn;
    QLabel* lbHint;
    QPushButton* btnPrompt;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    bool FEdit = false;
    bool FNoConfirm = false;
    bool FMulti = false;
    int FCols = 0;
    TCheckEntry FCheckEntry;
    QString DefDelimitedText;
    QString FTitle;
    QString FDesc;
    int hh = 0; // height of the hint field as built
};
