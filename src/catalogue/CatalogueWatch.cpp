#include "catalogue/CatalogueWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TFileStamp TFileStamp::Of(const QString& fileName)
{
    TFileStamp stamp;
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return stamp;
    stamp.Exists = true;
    stamp.Size = info.size();
    stamp.Modified = info.lastModified();
    return stamp;
}

bool TFileStamp::operator==(const TFileStamp& other) const
{
    if (Exists != other.Exists)
        return false;
    return !Exists || (Size == other.Size && Modified == other.Modified);
}

void TCatalogueWatch::Remember(const QString& fileName)
{
    FFileName = fileName;
    FStamp = TFileStamp::Of(fileName);
}

void TCatalogueWatch::Clear()
{
    FFileName.clear();
    FStamp = {};
}

bool TCatalogueWatch::ChangedOnDisk() const
{
    if (FFileName.isEmpty())
        return false;
    // A removed file holds no one's newer catalogue: reloading it would empty the window and
    // the next save would write the loss. Tarvik's own catalogue is written back instead.
    const TFileStamp now = TFileStamp::Of(FFileName);
    return now.Exists && !(now == FStamp);
}

QString DiskChangeQuestion(const QString& fileName)
{
    return QCoreApplication::translate(
               "CatalogueWatch",
               "The catalogue \"%1\" was changed by another program since Tarvik read it.\n\n"
               "Reload it (the change just made here is lost), or overwrite it with Tarvik's "
               "catalogue (the other program's change is lost)?")
        .arg(QDir::toNativeSeparators(fileName));
}
