#pragma once
// One way for every window to follow a language switch.
//
// A window derives from TTranslatedWindow<its Qt base>, sets all its user-visible texts from
// their English sources with tr() in retranslateUi(), and calls retranslateUi() once at the end
// of its constructor:
//
//     class TTxtConvertDialog : public TTranslatedWindow<QDialog> {
//         Q_OBJECT
//     public:
//         explicit TTxtConvertDialog(QWidget* parent = nullptr)
//             : TTranslatedWindow<QDialog>(parent)
//         {
//             ... build the controls ...
//             retranslateUi();
//         }
//     protected:
//         void retranslateUi() override
//         {
//             setWindowTitle(tr("Convert text file"));
//             btOk->setText(tr("&Convert"));
//         }
//     };
//
// ChangeLanguage (support/LangUtils.h) installs the new language's translator; Qt then sends
// QEvent::LanguageChange to every window, shown or hidden, and this base runs retranslateUi().
// Texts a window fills in at run time (titles with names, list captions) are rebuilt by their
// owner after ChangeLanguage returns. Qt's own widgets (standard buttons of QDialogButtonBox,
// context menus) translate themselves from the runtime domain.
#include <QEvent>

template <class TBase>
class TTranslatedWindow : public TBase {
public:
    using TBase::TBase;

protected:
    // Sets every text of the window again from its English source.
    virtual void retranslateUi() = 0;

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslateUi();
        TBase::changeEvent(event);
    }
};
