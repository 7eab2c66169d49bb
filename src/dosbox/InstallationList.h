#pragma once
// The list of DOSBox installations the global settings show: found by searching, added by
// hand (a program, or a folder holding one), removed, one of them the default.
#include "dosbox/DosBoxInstall.h"

#include <QString>
#include <QStringList>

#include <vector>

class TInstallationList {
public:
    // The stored programs with what the cache knows about them (nothing is started); the
    // default program joins the list when it is missing.
    TInstallationList(const QStringList& programs, const QString& defaultProgram,
                      const TDosBoxProbeCache& cache);

    const std::vector<TDosBoxInstallation>& Items() const { return FItems; }
    QStringList Programs() const;
    // -1 when there is none.
    int DefaultIndex() const { return FDefault; }
    QString DefaultProgram() const;

    // Adds a program, or the first of dosbox, dosbox-x, dosbox-staging in a folder; returns
    // its index (the existing one when it is listed already), -1 when there is no program.
    int Add(const QString& programOrFolder);
    // Adds the programs not listed yet; the first becomes the default when there was none.
    void Merge(const QStringList& programs);
    // Takes a probe's answer for a listed program.
    void Update(const TDosBoxInstallation& installation);
    // Removes an item; the default moves to the first item left.
    void Remove(int index);
    void SetDefault(int index);

private:
    int IndexOf(const QString& program) const;

    TDosBoxProbeCache FCache;
    std::vector<TDosBoxInstallation> FItems;
    int FDefault = -1;
};
