#pragma once
// The code pages offered to the user: our table of Windows code page numbers and names, kept
// to the pages the converters here can handle.
#include <QList>
#include <QString>

// One entry of the code page list: its text and the code page number (0 for the extra first
// entry).
struct TCodePageItem {
    QString Text;
    int CodePage = 0;
};
using TCodePageList = QList<TCodePageItem>;

// The Windows name of a code page in the user's language, number first, such as
// "850 (OEM - Multilingual Latin I)"; empty when our table does not know the page.
QString CodePageName(int codePage);
// True when the page is in our table and can be converted here.
bool IsValidCodePage(int codePage);

// The list text of a code page from its name: what follows the number, without the enclosing
// parentheses, then " - (<number>)". "850 (OEM - Multilingual Latin I)" gives
// "OEM - Multilingual Latin I - (850)".
QString CodePageListText(const QString& name, int codePage);

// Fills list with the valid code pages, named in the user's language and sorted by text
// ignoring case in that language (LanguageLocale), each text once. A non-empty firstEntry
// comes first, with a leading blank and the number 0.
// Returns false and leaves list untouched when no code page can be converted here.
bool GetCodePageList(TCodePageList& list, const QString& firstEntry);

// One of the DOS code pages offered for DOSBox and as the target of text conversion; the name
// is the English one (DosCodePageText shows it in the user's language).
struct TCodePageInfo {
    QString CodePageName;
    int CodePageNr = 0;
};
// The ten DOS code pages in the order the program offers them, "US (437)" first.
const QList<TCodePageInfo>& DosCodePages();
// The code page's name in the user's language.
QString DosCodePageText(const TCodePageInfo& info);
