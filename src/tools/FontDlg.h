#pragma once
// The viewer's font choice: a fixed-pitch family and one of the sizes the viewer shows text in.
#include "ui/Retranslate.h"

#include <QDialog>
#include <QFont>
#include <QList>

class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;

class TFontSelectDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TFontSelectDialog(QWidget* parent = nullptr);

    // The sizes offered, in points.
    static const QList<int>& Sizes();

    // Shows font's family and the offered size nearest to its size.
    void SetCurrentFont(const QFont& font);
    // The chosen family and size, with the style of the font given last.
    QFont SelectedFont() const;

protected:
    void retranslateUi() override;

private:
    void UpdateSample();

    QFont FFont;
    QLabel* lbFamily;
    QFontComboBox* cbFamily;
    QLabel* lbSize;
    QComboBox* cbSize;
    QLabel* lbSample;
    QPushButton* btOk;
    QPushButton* btCancel;
};
