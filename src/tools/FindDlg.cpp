/*
 * Builds the find dialog's controls in code and sets their texts in retranslateUi, which the
 * constructor calls once every widget exists. The dialog keeps no search state of its own.
 * FindText and Options read the widgets, and SetFindText, SetOptions and SetDown write them. A
 * click on Find Next only emits FindNext, and the owner searches with whatever the widgets hold at
 * that moment. Find Next stays disabled while the search text is empty, kept in step by
 * edFindTextChanged.
 */
#include "tools/FindDlg.h"

#include "ui/Placement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    // A tool window of its owner: it stays above the viewer but does not block it.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    lbFind = new QLabel(this);
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    // The buddy lets the label's Alt+N shortcut move the focus into the edit.
    lbFind->setBuddy(edFind);
    cxWholeWord = new QCheckBox(this);
    cxWholeWord->setObjectName(QStringLiteral("cxWholeWord"));
    cxMatchCase = new QCheckBox(this);
    cxMatchCase->setObjectName(QStringLiteral("cxMatchCase"));
    gbDirection = new QGroupBox(this);
    rbUp = new QRadioButton(gbDirection);
    rbUp->setObjectName(QStringLiteral("rbUp"));
    rbDown = new QRadioButton(gbDirection);
    rbDown->setObjectName(QStringLiteral("rbDown"));
    // Down is the starting direction; the two buttons share the group box as parent, so checking
    // one unchecks the other.
    rbDown->setChecked(true);
    auto* direction = new QHBoxLayout(gbDirection);
    direction->addWidget(rbUp);
    direction->addWidget(rbDown);

    btFindNext = new QPushButton(this);
    btFindNext->setObjectName(QStringLiteral("btFindNext"));
    // Default so that Enter searches; disabled until there is text, since the owner's search finds
    // nothing for an empty pattern.
    btFindNext->setDefault(true);
    btFindNext->setEnabled(false);
    btCancel = new QPushButton(this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* grid = new QGridLayout(this);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(lbFind);
    findRow->addWidget(edFind, 1);
    // Row 0 holds the search text across two columns and row 1 the options beside the direction,
    // while the buttons span both rows in column 2.
    grid->addLayout(findRow, 0, 0, 1, 2);
    auto* options = new QVBoxLayout;
    options->addWidget(cxWholeWord);
    options->addWidget(cxMatchCase);
    options->addStretch();
    grid->addLayout(options, 1, 0);
    grid->addWidget(gbDirection, 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btFindNext);
    buttons->addWidget(btCancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 2, 1);

    connect(edFind, &QLineEdit::textChanged, this, &TFindDialog::edFindTextChanged);
    // The click is forwarded straight to the signal, so searching happens in the owner.
    connect(btFindNext, &QPushButton::clicked, this, &TFindDialog::FindNext);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Called last because it sets the text of every widget created above.
    retranslateUi();
}

void TFindDialog::retranslateUi()
{
    setWindowTitle(tr("Find"));
    lbFind->setText(tr("Fi&nd what:"));
    cxWholeWord->setText(tr("Match &whole word only"));
    cxMatchCase->setText(tr("Match &case"));
    gbDirection->setTitle(tr("Direction"));
    rbUp->setText(tr("&Up"));
    rbDown->setText(tr("&Down"));
    btFindNext->setText(tr("&Find Next"));
    btCancel->setText(tr("Cancel"));
}

QString TFindDialog::FindText() const
{
    return edFind->text();
}

void TFindDialog::SetFindText(const QString& text)
{
    edFind->setText(text);
}

TFindOptions TFindDialog::Options() const
{
    TFindOptions options;
    // Up is stored only as the absence of frDown.
    options.setFlag(frDown, rbDown->isChecked());
    options.setFlag(frMatchCase, cxMatchCase->isChecked());
    options.setFlag(frWholeWord, cxWholeWord->isChecked());
    return options;
}

void TFindDialog::SetOptions(TFindOptions options)
{
    SetDown(options.testFlag(frDown));
    cxMatchCase->setChecked(options.testFlag(frMatchCase));
    cxWholeWord->setChecked(options.testFlag(frWholeWord));
}

void TFindDialog::SetDown(bool down)
{
    (down ? rbDown : rbUp)->setChecked(true);
}

void TFindDialog::Open(const QPoint& pos)
{
    // Size and place only on first showing, so a dialog the user moved keeps its position when
    // opened again.
    if (!isVisible()) {
        adjustSize();
        PlaceForm(this, pos);
    }
    show();
    raise();
    activateWindow();
    // Focus and full selection let typing replace the previous search text at once.
    edFind->setFocus();
    edFind->selectAll();
}

void TFindDialog::edFindTextChanged()
{
    // Runs on every edit, including SetFindText, so the button follows text set by the owner as
    // well.
    btFindNext->setEnabled(!edFind->text().isEmpty());
}
