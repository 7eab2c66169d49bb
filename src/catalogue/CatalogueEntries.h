#pragma once
// Finding catalogue entries by name, as the command line names them (--run, --list), and the
// names that come close to one that does not exist.
#include "catalogue/AppSettings.h"

#include <QString>
#include <QStringList>

#include <vector>

// Index of the entry of this name: the first with exactly this name, else the first whose
// name differs only in letter case (as LastApp is matched), else the first whose name in the
// form --list prints it (ListedName) is this text, else the one name that equals it with case
// and accents ignored as the search ignores them (FoldForSearch). -1 when there is none, and
// when several names differ from it only in accents.
int FindAppByName(const TAppList& apps, const QString& name);
int FindNameIndex(const QStringList& names, const QString& name);

// The names that come close to name (letter case ignored): those that contain it or are
// contained in it, then those a few typing mistakes away; the closest first, at most max.
QStringList SimilarNames(const QStringList& names, const QString& name, int max = 5);

// "No entry is named "<name>"." with the names that come close, in the current language.
QString UnknownEntryMessage(const QString& name, const QStringList& similar);

// "The catalogue file "<file>" does not exist.", in the current language: --list and --run
// have nothing to look in, which is an error there, not an empty catalogue.
QString MissingCatalogueMessage(const QString& fileName);

// One entry as the command line lists it.
struct TListedEntry {
    QString Name;
    QString Category; // as stored: empty for the default category
};
// The entries of a catalogue file, read without loading pictures or looking for DOSBox, from
// the entry sections LoadSettings reads (FindEntrySections). Entries without a name are left
// out. A missing file gives none.
std::vector<TListedEntry> ReadEntryList(const QString& fileName);

// The file LoadSettings reads for the catalogue IniName: IniName, or, while that is missing, a
// file of the same name beside the program.
QString CatalogueFileToRead(const QString& iniName);
