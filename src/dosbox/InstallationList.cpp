/*
 * Keeps an ordered list of installations, one per program path, built from what the probe cache
 * knows without starting anything. FDefault indexes the default item, or is -1 when there is none.
 * Every method that changes the list keeps FDefault within range or -1.
 */
#include "dosbox/InstallationList.h"

#include "support/PathUtils.h"

#include <QFileInfo>

namespace {

// A cache hit gives the probed installation. Otherwise only Program is set, and Reason tells
// whether the file exists.
TDosBoxInstallation Known(const QString& program, const TDosBoxProbeCache& cache)
{
    if (auto found = cache.Find(program))
        return *found;
    TDosBoxInstallation unasked;
    unasked.Program = program;
    unasked.Reason = QFileInfo::exists(program) ? TDosBoxInstallation::tr("not asked yet")
                                                : TDosBoxInstallation::tr("not found");
    return unasked;
}

} // namespace

TInstallationList::TInstallationList(const QStringList& programs, const QString& defaultProgram,
                                     const TDosBoxProbeCache& cache)
    : FCache(cache)
{
    // Empty names and repeats are skipped; the first occurrence keeps its place.
    for (const QString& program : programs)
        if (!program.isEmpty() && IndexOf(program) < 0)
            FItems.push_back(Known(program, FCache));
    if (!defaultProgram.isEmpty()) {
        FDefault = IndexOf(defaultProgram);
        if (FDefault < 0) {
            // A default program that is not listed goes in front and becomes index 0.
            FItems.insert(FItems.begin(), Known(defaultProgram, FCache));
            FDefault = 0;
        }
    }
}

QStringList TInstallationList::Programs() const
{
    QStringList programs;
    for (const TDosBoxInstallation& item : FItems)
        programs << item.Program;
    return programs;
}

QString TInstallationList::DefaultProgram() const
{
    return FDefault >= 0 ? FItems[size_t(FDefault)].Program : QString();
}

int TInstallationList::IndexOf(const QString& program) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Program == program)
            return int(i);
    return -1;
}

int TInstallationList::Add(const QString& programOrFolder)
{
    const QString program = QFileInfo(programOrFolder).isDir()
                                ? DosBoxProgramInFolder(programOrFolder)
                                : programOrFolder;
    // Unlike Merge, Add checks that a regular file is there.
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return -1;
    const int index = IndexOf(program);
    if (index >= 0)
        return index;
    FItems.push_back(Known(program, FCache));
    // The first program added to a list without a default becomes the default.
    if (FDefault < 0)
        FDefault = int(FItems.size()) - 1;
    return int(FItems.size()) - 1;
}

void TInstallationList::Merge(const QStringList& programs)
{
    for (const QString& program : programs)
        if (!program.isEmpty() && IndexOf(program) < 0) {
            FItems.push_back(Known(program, FCache));
            if (FDefault < 0)
                FDefault = int(FItems.size()) - 1;
        }
}

void TInstallationList::Update(const TDosBoxInstallation& installation)
{
    // Answers for programs that are not listed are dropped.
    const int index = IndexOf(installation.Program);
    if (index >= 0)
        FItems[size_t(index)] = installation;
}

void TInstallationList::Remove(int index)
{
    if (index < 0 || size_t(index) >= FItems.size())
        return;
    // With items A, B, C and default 2, removing 0 moves the default to 1, so it stays on C.
    // Removing the default item itself makes 0 the default.
    FItems.erase(FItems.begin() + index);
    if (FItems.empty())
        FDefault = -1;
    else if (FDefault == index)
        FDefault = 0;
    else if (FDefault > index)
        --FDefault;
}

void TInstallationList::SetDefault(int index)
{
    // An index out of range is ignored.
    if (index >= 0 && size_t(index) < FItems.size())
        FDefault = index;
}
