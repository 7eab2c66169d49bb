#pragma once
// Helpers for tests that look into windows.
#include <QColor>
#include <QFileDialog>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QTranslator>

#include <initializer_list>
#include <utility>

class QWidget;

namespace TestEnv {

// A one-colour square icon: stands in for the main window's default entry pictures.
QIcon SolidIcon(int size, QColor colour = Qt::gray);

// The named child of a window; a missing one ends the test program at once, since every
// later step would only crash on it.
template <class T>
T* Child(QObject* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

// A translator answering from a small table keyed "Context|English text": tests of the
// retranslation itself, independent of the shipped catalogues.
class TTableTranslator : public QTranslator {
public:
    TTableTranslator(std::initializer_list<std::pair<const char*, const char*>> entries);
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }

private:
    QHash<QString, QString> FTexts;
};

// Every text a window shows, keyed by control name and kind: the title, labels, buttons,
// group titles, tab captions and hints.
QMap<QString, QString> WindowTexts(QWidget* window);
// The keys whose text is the same in both sets, apart from texts that read the same in
// both languages.
QStringList UnchangedTexts(const QMap<QString, QString>& before,
                           const QMap<QString, QString>& after, const QStringList& sameInBoth);

// Names of the visible labels, buttons, group boxes and fixed lists of a window that are
// narrower than their text needs.
QStringList CutTexts(QWidget* window);

// Saves a picture of the window as <name>.png into the folder named by TARVIK_SHOT_DIR, when
// that is set: the screenshots we look at come from the tests' own windows.
void SaveShot(QWidget* window, const QString& name);

// An executable that writes its arguments, one a line, into outFile (beside it first and then
// renamed, so that a test sees the file only whole): it stands in for the editors and programs
// a window starts. Given versionLine, it answers -version with that line, as DOSBox does.
void MakeRecorder(const QString& program, const QString& outFile,
                  const QByteArray& versionLine = {});

// What a file picker showed.
struct TPickerSeen {
    QString Title;
    QString Folder; // with a trailing delimiter
    QStringList Filters;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
};

// Notes what the file picker window shows, then chooses the files as a user types them
// (several in double quotes); no files cancels it.
void ChooseFiles(QWidget* window, TPickerSeen& seen, const QStringList& files);

} // namespace TestEnv
