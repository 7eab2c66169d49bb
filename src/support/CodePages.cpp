/*
 * Names and lists the Windows code pages the program offers, from one static table of numbers and
 * English names that are marked for the catalogue and translated when read. Lookups walk the table
 * by number: CodePageName gives the translated name, and IsValidCodePage also asks
 * IsCodePageAvailable. GetCodePageList turns each available page's name into list text through
 * CodePageListText, keeping the list sorted and free of case-blind duplicates as it inserts. A
 * second, fixed list holds the DOS code pages, stored in English and translated for display by
 * DosCodePageText.
 */
#include "CodePages.h"

#include "LangUtils.h"
#include "TextEncoding.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace {

// A table entry: the code page number and its untranslated name. Name points at a string literal,
// so the entry stays valid for the program's life, and that literal is also the key under which
// the "CodePages" catalogue holds its translation.
struct TCodePageName {
    int CodePage;
    const char* Name;
};

// The pages Windows offers, with the names it gives them; the catalogue gives them in the user's
// language. Pages the converters here lack are left out at run time, not here, so that a richer
// ICU brings them back.
const TCodePageName CodePageNames[] = {
    {37, QT_TRANSLATE_NOOP("CodePages", "37 (IBM EBCDIC - U.S./Canada)")},
    {437, QT_TRANSLATE_NOOP("CodePages", "437 (OEM - United States)")},
    {500, QT_TRANSLATE_NOOP("CodePages", "500 (IBM EBCDIC - International)")},
    {708, QT_TRANSLATE_NOOP("CodePages", "708 (Arabic - ASMO)")},
    {720, QT_TRANSLATE_NOOP("CodePages", "720 (Arabic - Transparent ASMO)")},
    {737, QT_TRANSLATE_NOOP("CodePages", "737 (OEM - Greek 437G)")},
    {775, QT_TRANSLATE_NOOP("CodePages", "775 (OEM - Baltic)")},
    {850, QT_TRANSLATE_NOOP("CodePages", "850 (OEM - Multilingual Latin I)")},
    {852, QT_TRANSLATE_NOOP("CodePages", "852 (OEM - Latin II)")},
    {855, QT_TRANSLATE_NOOP("CodePages", "855 (OEM - Cyrillic)")},
    {857, QT_TRANSLATE_NOOP("CodePages", "857 (OEM - Turkish)")},
    {858, QT_TRANSLATE_NOOP("CodePages", "858 (OEM - Multilingual Latin I + Euro)")},
    {860, QT_TRANSLATE_NOOP("CodePages", "860 (OEM - Portuguese)")},
    {861, QT_TRANSLATE_NOOP("CodePages", "861 (OEM - Icelandic)")},
    {862, QT_TRANSLATE_NOOP("CodePages", "862 (OEM - Hebrew)")},
    {863, QT_TRANSLATE_NOOP("CodePages", "863 (OEM - Canadian French)")},
    {864, QT_TRANSLATE_NOOP("CodePages", "864 (OEM - Arabic)")},
    {865, QT_TRANSLATE_NOOP("CodePages", "865 (OEM - Nordic)")},
    {866, QT_TRANSLATE_NOOP("CodePages", "866 (OEM - Russian)")},
    {869, QT_TRANSLATE_NOOP("CodePages", "869 (OEM - Modern Greek)")},
    {870, QT_TRANSLATE_NOOP("CodePages", "870 (IBM EBCDIC - Multilingual/ROECE (Latin-2))")},
    {874, QT_TRANSLATE_NOOP("CodePages", "874 (ANSI/OEM - Thai)")},
    {875, QT_TRANSLATE_NOOP("CodePages", "875 (IBM EBCDIC - Modern Greek)")},
    {932, QT_TRANSLATE_NOOP("CodePages", "932 (ANSI/OEM - Japanese Shift-JIS)")},
    {936, QT_TRANSLATE_NOOP("CodePages", "936 (ANSI/OEM - Simplified Chinese GBK)")},
    {949, QT_TRANSLATE_NOOP("CodePages", "949 (ANSI/OEM - Korean)")},
    {950, QT_TRANSLATE_NOOP("CodePages", "950 (ANSI/OEM - Traditional Chinese Big5)")},
    {1026, QT_TRANSLATE_NOOP("CodePages", "1026 (IBM EBCDIC - Turkish (Latin-5))")},
    {1047, QT_TRANSLATE_NOOP("CodePages", "1047 (IBM EBCDIC - Latin-1/Open System)")},
    {1140, QT_TRANSLATE_NOOP("CodePages", "1140 (IBM EBCDIC - U.S./Canada (37 + Euro))")},
    {1141, QT_TRANSLATE_NOOP("CodePages", "1141 (IBM EBCDIC - Germany (20273 + Euro))")},
    {1142, QT_TRANSLATE_NOOP("CodePages", "1142 (IBM EBCDIC - Denmark/Norway (20277 + Euro))")},
    {1143, QT_TRANSLATE_NOOP("CodePages", "1143 (IBM EBCDIC - Finland/Sweden (20278 + Euro))")},
    {1144, QT_TRANSLATE_NOOP("CodePages", "1144 (IBM EBCDIC - Italy (20280 + Euro))")},
    {1145,
     QT_TRANSLATE_NOOP("CodePages", "1145 (IBM EBCDIC - Latin America/Spain (20284 + Euro))")},
    {1146, QT_TRANSLATE_NOOP("CodePages", "1146 (IBM EBCDIC - United Kingdom (20285 + Euro))")},
    {1147, QT_TRANSLATE_NOOP("CodePages", "1147 (IBM EBCDIC - France (20297 + Euro))")},
    {1148, QT_TRANSLATE_NOOP("CodePages", "1148 (IBM EBCDIC - International (500 + Euro))")},
    {1149, QT_TRANSLATE_NOOP("CodePages", "1149 (IBM EBCDIC - Icelandic (20871 + Euro))")},
    {1250, QT_TRANSLATE_NOOP("CodePages", "1250 (ANSI - Central European)")},
    {1251, QT_TRANSLATE_NOOP("CodePages", "1251 (ANSI - Cyrillic)")},
    {1252, QT_TRANSLATE_NOOP("CodePages", "1252 (ANSI - Latin I)")},
    {1253, QT_TRANSLATE_NOOP("CodePages", "1253 (ANSI - Greek)")},
    {1254, QT_TRANSLATE_NOOP("CodePages", "1254 (ANSI - Turkish)")},
    {1255, QT_TRANSLATE_NOOP("CodePages", "1255 (ANSI - Hebrew)")},
    {1256, QT_TRANSLATE_NOOP("CodePages", "1256 (ANSI - Arabic)")},
    {1257, QT_TRANSLATE_NOOP("CodePages", "1257 (ANSI - Baltic)")},
    {1258, QT_TRANSLATE_NOOP("CodePages", "1258 (ANSI/OEM - Vietnamese)")},
    {1361, QT_TRANSLATE_NOOP("CodePages", "1361 (Korean - Johab)")},
    {10000, QT_TRANSLATE_NOOP("CodePages", "10000 (MAC - Roman)")},
    {10001, QT_TRANSLATE_NOOP("CodePages", "10001 (MAC - Japanese)")},
    {10002, QT_TRANSLATE_NOOP("CodePages", "10002 (MAC - Traditional Chinese Big5)")},
    {10003, QT_TRANSLATE_NOOP("CodePages", "10003 (MAC - Korean)")},
    {10004, QT_TRANSLATE_NOOP("CodePages", "10004 (MAC - Arabic)")},
    {10005, QT_TRANSLATE_NOOP("CodePages", "10005 (MAC - Hebrew)")},
    {10006, QT_TRANSLATE_NOOP("CodePages", "10006 (MAC - Greek I)")},
    {10007, QT_TRANSLATE_NOOP("CodePages", "10007 (MAC - Cyrillic)")},
    {10008, QT_TRANSLATE_NOOP("CodePages", "10008 (MAC - Simplified Chinese GB 2312)")},
    {10010, QT_TRANSLATE_NOOP("CodePages", "10010 (MAC - Romania)")},
    {10017, QT_TRANSLATE_NOOP("CodePages", "10017 (MAC - Ukraine)")},
    {10021, QT_TRANSLATE_NOOP("CodePages", "10021 (MAC - Thai)")},
    {10029, QT_TRANSLATE_NOOP("CodePages", "10029 (MAC - Latin II)")},
    {10079, QT_TRANSLATE_NOOP("CodePages", "10079 (MAC - Icelandic)")},
    {10081, QT_TRANSLATE_NOOP("CodePages", "10081 (MAC - Turkish)")},
    {10082, QT_TRANSLATE_NOOP("CodePages", "10082 (MAC - Croatia)")},
    {20127, QT_TRANSLATE_NOOP("CodePages", "20127 (US-ASCII)")},
    {20273, QT_TRANSLATE_NOOP("CodePages", "20273 (IBM EBCDIC - Germany)")},
    {20277, QT_TRANSLATE_NOOP("CodePages", "20277 (IBM EBCDIC - Denmark/Norway)")},
    {20278, QT_TRANSLATE_NOOP("CodePages", "20278 (IBM EBCDIC - Finland/Sweden)")},
    {20280, QT_TRANSLATE_NOOP("CodePages", "20280 (IBM EBCDIC - Italy)")},
    {20284, QT_TRANSLATE_NOOP("CodePages", "20284 (IBM EBCDIC - Latin America/Spain)")},
    {20285, QT_TRANSLATE_NOOP("CodePages", "20285 (IBM EBCDIC - United Kingdom)")},
    {20290, QT_TRANSLATE_NOOP("CodePages", "20290 (IBM EBCDIC - Japanese Katakana Extended)")},
    {20297, QT_TRANSLATE_NOOP("CodePages", "20297 (IBM EBCDIC - France)")},
    {20420, QT_TRANSLATE_NOOP("CodePages", "20420 (IBM EBCDIC - Arabic)")},
    {20423, QT_TRANSLATE_NOOP("CodePages", "20423 (IBM EBCDIC - Greek)")},
    {20424, QT_TRANSLATE_NOOP("CodePages", "20424 (IBM EBCDIC - Hebrew)")},
    {20833, QT_TRANSLATE_NOOP("CodePages", "20833 (IBM EBCDIC - Korean Extended)")},
    {20838, QT_TRANSLATE_NOOP("CodePages", "20838 (IBM EBCDIC - Thai)")},
    {20866, QT_TRANSLATE_NOOP("CodePages", "20866 (Russian - KOI8)")},
    {20871, QT_TRANSLATE_NOOP("CodePages", "20871 (IBM EBCDIC - Icelandic)")},
    {20880, QT_TRANSLATE_NOOP("CodePages", "20880 (IBM EBCDIC - Cyrillic (Russian))")},
    {20905, QT_TRANSLATE_NOOP("CodePages", "20905 (IBM EBCDIC - Turkish)")},
    {20924,
     QT_TRANSLATE_NOOP("CodePages", "20924 (IBM EBCDIC - Latin-1/Open System (1047 + Euro))")},
    {21025, QT_TRANSLATE_NOOP("CodePages", "21025 (IBM EBCDIC - Cyrillic (Serbian, Bulgarian))")},
    {21866, QT_TRANSLATE_NOOP("CodePages", "21866 (Ukrainian - KOI8-U)")},
    {28591, QT_TRANSLATE_NOOP("CodePages", "28591 (ISO 8859-1 Latin I)")},
    {28592, QT_TRANSLATE_NOOP("CodePages", "28592 (ISO 8859-2 Central Europe)")},
    {28593, QT_TRANSLATE_NOOP("CodePages", "28593 (ISO 8859-3 Latin 3)")},
    {28594, QT_TRANSLATE_NOOP("CodePages", "28594 (ISO 8859-4 Baltic)")},
    {28595, QT_TRANSLATE_NOOP("CodePages", "28595 (ISO 8859-5 Cyrillic)")},
    {28596, QT_TRANSLATE_NOOP("CodePages", "28596 (ISO 8859-6 Arabic)")},
    {28597, QT_TRANSLATE_NOOP("CodePages", "28597 (ISO 8859-7 Greek)")},
    {28598, QT_TRANSLATE_NOOP("CodePages", "28598 (ISO 8859-8 Hebrew: Visual Ordering)")},
    {28599, QT_TRANSLATE_NOOP("CodePages", "28599 (ISO 8859-9 Latin 5)")},
    {28603, QT_TRANSLATE_NOOP("CodePages", "28603 (ISO 8859-13 Latin 7)")},
    {28605, QT_TRANSLATE_NOOP("CodePages", "28605 (ISO 8859-15 Latin 9)")},
    {38598, QT_TRANSLATE_NOOP("CodePages", "38598 (ISO 8859-8 Hebrew: Logical Ordering)")},
    {50220, QT_TRANSLATE_NOOP("CodePages", "50220 (ISO-2022 Japanese with no halfwidth Katakana)")},
    {50221, QT_TRANSLATE_NOOP("CodePages", "50221 (ISO-2022 Japanese with halfwidth Katakana)")},
    {50222, QT_TRANSLATE_NOOP("CodePages", "50222 (ISO-2022 Japanese JIS X 0201-1989)")},
    {50225, QT_TRANSLATE_NOOP("CodePages", "50225 (ISO-2022 Korean)")},
    {51932, QT_TRANSLATE_NOOP("CodePages", "51932 (EUC - Japanese)")},
    {51936, QT_TRANSLATE_NOOP("CodePages", "51936 (EUC - Simplified Chinese)")},
    {51949, QT_TRANSLATE_NOOP("CodePages", "51949 (EUC - Korean)")},
    {52936, QT_TRANSLATE_NOOP("CodePages", "52936 (HZ-GB2312 Simplified Chinese)")},
    {54936, QT_TRANSLATE_NOOP("CodePages", "54936 (GB18030 Simplified Chinese)")},
    {65000, QT_TRANSLATE_NOOP("CodePages", "65000 (UTF-7)")},
    {65001, QT_TRANSLATE_NOOP("CodePages", "65001 (UTF-8)")},
};

const TCodePageName* FindCodePage(int codePage)
{
    // A linear walk in table order. The numbers in the table are unique, so the first match is the
    // only one, and the pointer returned points into the static table.
    for (const TCodePageName& entry : CodePageNames) {
        if (entry.CodePage == codePage)
            return &entry;
    }
    // Null for any number the table lacks, 0 and negative numbers included.
    return nullptr;
}

QString TranslatedName(const TCodePageName& entry)
{
    // The context must be the "CodePages" that QT_TRANSLATE_NOOP uses in the table, or no
    // translation is found. Without a translation for this text, translate returns the English
    // name unchanged.
    return QCoreApplication::translate("CodePages", entry.Name);
}

} // namespace

QString CodePageName(int codePage)
{
    // Only the table is asked, not IsCodePageAvailable, so a page the converters lack still gets
    // its name. In English, 850 gives "850 (OEM - Multilingual Latin I)" and 99 gives an empty
    // string.
    const TCodePageName* entry = FindCodePage(codePage);
    return entry ? TranslatedName(*entry) : QString();
}

bool IsValidCodePage(int codePage)
{
    // The table lookup runs first and short-circuits, so IsCodePageAvailable is asked only about
    // numbers the table knows.
    return FindCodePage(codePage) && IsCodePageAvailable(codePage);
}

QString CodePageListText(const QString& name, int codePage)
{
    // Takes everything after the first blank, trimmed. A name without a blank leaves the text
    // empty, and the result is then just " - (<number>)". The name, translated or not, must
    // therefore begin with its number and a blank, or its first word is lost.
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    QString text = blank < 0 ? QString() : name.mid(blank + 1).trimmed();
    // Only the enclosing parentheses go: "(Latin-2)" at the end of a name keeps its own.
    qsizetype opening = 0;
    // Counts the opening parentheses at the start. "(IBM EBCDIC - Multilingual/ROECE (Latin-2))"
    // gives 1.
    while (opening < text.size() && text.at(opening) == QLatin1Char('('))
        ++opening;
    qsizetype closing = 0;
    // Closing parentheses are counted from the end, but never more than the opening ones and never
    // into the part the opening ones took. The example above therefore counts 1 although it ends
    // in "))". For "()" both counts are 1, and the text becomes empty.
    while (closing < opening && closing < text.size() - opening &&
           text.at(text.size() - 1 - closing) == QLatin1Char(')'))
        ++closing;
    // Drops the counted parentheses, so the example becomes "IBM EBCDIC - Multilingual/ROECE
    // (Latin-2)". A text without enclosing parentheses stays whole.
    text = text.mid(opening, text.size() - opening - closing);
    // Gives "IBM EBCDIC - Multilingual/ROECE (Latin-2) - (870)" for the example.
    return QStringLiteral("%1 - (%2)").arg(text).arg(codePage);
}

bool GetCodePageList(TCodePageList& list, const QString& firstEntry)
{
    // Sorting and the duplicate test both use this collator, so the order and what counts as equal
    // follow the language of LanguageLocale, with letter case ignored.
    QCollator collator{LanguageLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto before = [&collator](const TCodePageItem& a, const TCodePageItem& b) {
        return collator.compare(a.Text, b.Text) < 0;
    };

    // Everything is built in this local list, so the caller's list changes only once the whole
    // result is known.
    TCodePageList sorted;
    // A text equal to one already present (ignoring case) is not added again.
    const auto add = [&](TCodePageItem item) {
        // The list stays sorted at every step. lower_bound finds the first entry not before the
        // new one, which is where the new one belongs and the only place an equal entry could be.
        // Equality is decided by the collator, so the entry already present wins and the later one
        // is dropped.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), item, before);
        if (at != sorted.end() && collator.compare(at->Text, item.Text) == 0)
            return;
        sorted.insert(at, std::move(item));
    };

    // The extra entry is added before any page, so a page text the collator finds equal to it is
    // the one dropped. It is sorted like the others, with the blank as its first character, and
    // carries 0 as its number.
    if (!firstEntry.isEmpty())
        add({QLatin1Char(' ') + firstEntry, 0});
    // The extra entry does not count here; only an available page makes the list worth returning.
    bool anyPage = false;
    for (const TCodePageName& entry : CodePageNames) {
        // Pages the converters lack are skipped at this point, so the list follows whatever
        // IsCodePageAvailable reports at the time of the call.
        if (!IsCodePageAvailable(entry.CodePage))
            continue;
        anyPage = true;
        // The name is translated before CodePageListText takes it apart, so the list text is in
        // the user's language.
        add({CodePageListText(TranslatedName(entry), entry.CodePage), entry.CodePage});
    }
    if (!anyPage)
        return false;
    list = std::move(sorted);
    return true;
}

const QList<TCodePageInfo>& DosCodePages()
{
    // Built once, on the first call, and shared by every later call. QT_TRANSLATE_NOOP yields its
    // literal unchanged, so QStringLiteral can wrap it while the text stays marked for the
    // catalogue. The order is the order the pages are offered in, not by number.
    static const QList<TCodePageInfo> pages = {
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "US (437)")), 437},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "ANSI Latin (1252)")), 1252},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "Latin-1 (850)")), 850},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "Latin-2 (852)")), 852},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "Latin-1 + Euro (858)")), 858},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "Portuguese (860)")), 860},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "Nordic (865)")), 865},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "Cyrillic (866)")), 866},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "Greek (869)")), 869},
        {QStringLiteral(QT_TRANSLATE_NOOP("CodePages", "Baltic (775)")), 775},
    };
    return pages;
}

QString DosCodePageText(const TCodePageInfo& info)
{
    // The stored English name is turned back into UTF-8 to serve as the lookup key. It finds a
    // translation only while CodePageName still holds the marked literal; any other text comes
    // back untranslated.
    return QCoreApplication::translate("CodePages", info.CodePageName.toUtf8().constData());
}
