/*
 * Lets the user pick a monospaced family and one of a fixed list of point sizes, with a live
 * sample. SetCurrentFont keeps the caller's font in FFont and sets both combo boxes from it.
 * SelectedFont starts from that kept font, so everything but family and size carries over, and it
 * adds a fallback family. Any change of family or size redraws the sample through UpdateSample.
 * The sample therefore uses the same font that SelectedFont returns to the caller.
 */
#include "tools/FontDlg.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

TFontSelectDialog::TFontSelectDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lbFamily = new QLabel(this);
    cbFamily = new QFontComboBox(this);
    cbFamily->setObjectName(QStringLiteral("cbFamily"));
    // Tables of box-drawing characters line up only in a font whose characters are equally
    // wide.
    cbFamily->setFontFilters(QFontComboBox::MonospacedFonts);
    // Not editable, so only families in the filtered list can be chosen.
    cbFamily->setEditable(false);
    lbFamily->setBuddy(cbFamily);
    lbSize = new QLabel(this);
    cbSize = new QComboBox(this);
    cbSize->setObjectName(QStringLiteral("cbSize"));
    // Each item carries its size as data, which SelectedFont reads; the item's text is only its
    // label.
    for (const int size : Sizes())
        cbSize->addItem(QString::number(size), size);
    lbSize->setBuddy(cbSize);

    lbSample = new QLabel(this);
    lbSample->setObjectName(QStringLiteral("lbSample"));
    lbSample->setFrameShape(QFrame::StyledPanel);
    lbSample->setAlignment(Qt::AlignCenter);
    lbSample->setMinimumSize(320, 80);
    // Letters, digits and the frame characters of DOS manuals, which need no translation.
    lbSample->setText(QStringLiteral("AaBbYyZz 0123 \u00C4\u00D6\u00DC\n"
                                     "\u2554\u2550\u2550\u2557 \u2591\u2592\u2593\u2588"));

    btOk = new QPushButton(this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(lbFamily, 0, 0);
    grid->addWidget(cbFamily, 0, 1);
    grid->addWidget(lbSize, 1, 0);
    grid->addWidget(cbSize, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lbSample, 1);
    layout->addLayout(buttons);

    // Both combo boxes redraw the sample; SetCurrentFont also calls UpdateSample itself, for when
    // neither index changes.
    connect(cbFamily, &QFontComboBox::currentFontChanged, this, &TFontSelectDialog::UpdateSample);
    connect(cbSize, &QComboBox::currentIndexChanged, this, &TFontSelectDialog::UpdateSample);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    retranslateUi();
}

const QList<int>& TFontSelectDialog::Sizes()
{
    // Built once and shared by every dialog; ascending, which the nearest-size tie rule relies on.
    static const QList<int> sizes{6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24};
    return sizes;
}

void TFontSelectDialog::retranslateUi()
{
    setWindowTitle(tr("Select font"));
    lbFamily->setText(tr("&Font:"));
    lbSize->setText(tr("&Size:"));
    btOk->setText(tr("OK"));
    btCancel->setText(tr("Cancel"));
}

void TFontSelectDialog::SetCurrentFont(const QFont& font)
{
    FFont = font;
    cbFamily->setCurrentFont(font);
    // A font set in pixels reports pointSize -1; 8 points is assumed then.
    const int points = font.pointSize() > 0 ? font.pointSize() : 8;
    int best = 0;
    // Nearest size by absolute difference; only a strictly smaller distance replaces best, so a
    // tie keeps the smaller size. Example: 13 points is 1 from 12 and 1 from 14, so 12 is chosen;
    // 30 points gives 24.
    for (int i = 1; i < Sizes().size(); ++i) {
        if (std::abs(Sizes()[i] - points) < std::abs(Sizes()[best] - points))
            best = i;
    }
    cbSize->setCurrentIndex(best);
    UpdateSample();
}

QFont TFontSelectDialog::SelectedFont() const
{
    // Starting from FFont keeps its weight, italic and other settings from the last
    // SetCurrentFont.
    QFont font = FFont;
    const QString family = cbFamily->currentFont().family();
    // Box-drawing characters the family lacks come from a fixed-pitch font that has them.
    font.setFamilies({family, QStringLiteral("DejaVu Sans Mono")});
    // The size comes from the item's data, never from its displayed text.
    font.setPointSize(cbSize->currentData().toInt());
    return font;
}

void TFontSelectDialog::UpdateSample()
{
    lbSample->setFont(SelectedFont());
}
