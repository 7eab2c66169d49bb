/*
 * Keeps a menu's language radio entries in step with the language list this class inherits.
 * SetMenu records how many entries the menu already had, removes the entries it had added to any
 * earlier menu, then appends a separator and one checkable entry per language in an exclusive
 * group. When the list's entries or selection change, the base class calls back here to rebuild
 * the entries or move the check mark.
 */
#include "ui/LanguageMenu.h"

#include <QAction>

TLanguageList::TLanguageList(const QString& path, const QString& fileName, QObject* parent)
    : QObject(parent)
    , TLanguageEntries(path, fileName)
{
}

TLanguageList::~TLanguageList() = default;

void TLanguageList::EntriesChanged()
{
    // Rebuilding through SetMenu with the same menu clears the old language entries first, so none
    // are left twice.
    if (FMenu)
        SetMenu(FMenu);
}

void TLanguageList::SelectionChanging(int index)
{
    CheckMenuEntry(index);
}

bool TLanguageList::HasSeparator() const
{
    // A separator with nothing after it would only stand at the end of the menu.
    return MenuSizeBefore > 0 && Count() > 0;
}

void TLanguageList::CheckMenuEntry(int index)
{
    if (!FMenu)
        return;
    const QList<QAction*> actions = FMenu->actions();
    // Menu entries come first, then the separator, then the languages: with 3 earlier entries, a
    // separator and index 2, the entry sits at 3 + 1 + 2 = 6.
    const int position = MenuSizeBefore + (HasSeparator() ? 1 : 0) + index;
    if (index >= 0 && position < actions.size())
        actions[position]->setChecked(true);
}

void TLanguageList::SetMenu(QMenu* menu)
{
    if (FMenu)
        ClearLanguageMenu();
    FMenu = menu;
    MenuSizeBefore = menu ? int(menu->actions().size()) : 0;
    BuildLanguageMenu();
}

void TLanguageList::ClearLanguageMenu()
{
    const QList<QAction*> actions = FMenu->actions();
    // Goes from the end down to MenuSizeBefore, so entries the menu had before it was attached
    // stay. Only actions the menu owns, the ones addAction created, are deleted.
    for (qsizetype i = actions.size() - 1; i >= MenuSizeBefore; --i) {
        QAction* action = actions[i];
        FMenu->removeAction(action);
        // Later: the entry being removed may be the one whose click led here.
        if (action->parent() == FMenu)
            action->deleteLater();
    }
    if (FGroup)
        FGroup->deleteLater();
    FGroup = nullptr;
}

void TLanguageList::BuildLanguageMenu()
{
    if (!FMenu)
        return;
    if (HasSeparator())
        FMenu->addSeparator();
    FGroup = new QActionGroup(FMenu);
    FGroup->setExclusive(true);
    for (int i = 0; i < Count(); ++i) {
        QAction* item = FMenu->addAction(Name(i));
        item->setCheckable(true);
        item->setActionGroup(FGroup);
        // Data is the index plus one, so an entry without data (toInt gives 0) never names a
        // language; LangItemClick accepts only 1..Count().
        item->setData(i + 1);
        item->setChecked(GetLangCode(i) == SelectedLanguageCode()
                          && IndexOfLangCode(SelectedLanguageCode()) == i);
        connect(item, &QAction::triggered, this, [this, item] { LangItemClick(item); });
    }
}

void TLanguageList::LangItemClick(QAction* item)
{
    if (!FOnLangItemClick) {
        // Qt has already moved the check mark; without a handler nothing is chosen.
        item->setChecked(false);
        CheckMenuEntry(IndexOfLangCode(SelectedLanguageCode()));
        return;
    }
    item->setChecked(true);
    const int tag = item->data().toInt();
    if (tag > 0 && tag <= Count()) {
        const TLangCodeString code = GetLangCode(tag - 1);
        // Calls a copy, so the callable stays alive even if the handler replaces FOnLangItemClick.
        const TLanguageMenuEvent handler = FOnLangItemClick;
        handler(FMenu, code);
    }
}
