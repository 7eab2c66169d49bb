#include "dialogs/CheckBoxes.h"

TCheckGroupBox::TCheckGroupBox(QWidget* parent)
    : TCheckGroupBox(QString(), parent)
{
}

TCheckGroupBox::TCheckGroupBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
    setCheckable(true);
    // Like a fresh check box it starts unchecked, and so do the controls put into it.
    setChecked(false);
    // QGroupBox has already set the controls' state when "clicked" arrives, so the handler
    // sees the group as the user left it.
    connect(this, &QGroupBox::clicked, this, &TCheckGroupBox::CheckBoxClick);
}

void TCheckGroupBox::CheckBoxClick()
{
    if (FOnCheckClick)
        FOnCheckClick();
}
