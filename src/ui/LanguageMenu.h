#pragma once
// The language menu: the entries of the language list (support/LangUtils.h) as radio entries
// of a menu, and the handler that learns which one the user chose.
#include "support/LangUtils.h"

#include <QActionGroup>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;

// The language list with the radio entries of the language menu built from it.
class TLanguageList : public QObject, public TLanguageEntries {
    Q_OBJECT
public:
    // Sender is the attached menu.
    using TLanguageMenuEvent = std::function<void(QObject* sender, const TLangCodeString& langCode)>;

    TLanguageList(const QString& path, const QString& fileName, QObject* parent = nullptr);
    // Leaves the menu entries in the menu, which owns them.
    ~TLanguageList() override;

    // The menu whose entries the list extends: a separator (when the menu had entries) and one
    // radio entry per language. Attaching another menu first removes the entries from the old.
    QMenu* Menu() const { return FMenu; }
    void SetMenu(QMenu* menu);

    void SetOnLanguageItemClick(TLanguageMenuEvent handler) { FOnLangItemClick = std::move(handler); }

protected:
    void EntriesChanged() override;
    void SelectionChanging(int index) override;

private:
    void BuildLanguageMenu();
    void ClearLanguageMenu();
    void LangItemClick(QAction* item);
    void CheckMenuEntry(int index);
    bool HasSeparator() const;

    QPointer<QMenu> FMenu;
    int MenuSizeBefore = 0;
    TLanguageMenuEvent FOnLangItemClick;
    QPointer<QActionGroup> FGroup;
};
