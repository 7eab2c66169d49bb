/*
 * Helpers for window tests: an icon of one colour, a translator fed from a table, and per-window
 * text snapshots keyed by object name, for comparing before and after a language change. It also
 * provides a check for visible widgets narrower than their text needs, optional screenshots, a
 * shell script that records its arguments, and an action that fills in and accepts a file dialog.
 */
#include "WindowTests.h"

#include "TestEnv.h"
#include "support/PathUtils.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QTabWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>
#include <QtTest>

namespace TestEnv {

QIcon SolidIcon(int size, QColor colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Each key is the context and the source text joined by "|", the form translate looks up.
TTableTranslator::TTableTranslator(
    std::initializer_list<std::pair<const char*, const char*>> entries)
{
    for (const auto& [key, text] : entries)
        FTexts.insert(QString::fromUtf8(key), QString::fromUtf8(text));
}

// Disambiguation and plural count are ignored; a missing key gives an empty string, and
// QCoreApplication then keeps the source text.
QString TTableTranslator::translate(const char* context, const char* sourceText,
                                    const char* /*disambiguation*/, int /*n*/) const
{
    return FTexts.value(QString::fromUtf8(context) + u'|' + QString::fromUtf8(sourceText));
}

// The title is stored under "title". Widgets without an object name, or with Qt's internal "qt_"
// names, are skipped. A tab widget gives one entry per tab, such as "tabs0" and "tabs1", and a
// tooltip is stored under the name plus ".hint".
QMap<QString, QString> WindowTexts(QWidget* window)
{
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("title"), window->windowTitle());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts.insert(name, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts.insert(name, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts.insert(name, group->title());
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts.insert(name + QString::number(i), tabs->tabText(i));
        if (!widget->toolTip().isEmpty())
            texts.insert(name + QStringLiteral(".hint"), widget->toolTip());
    }
    return texts;
}

// Returns "key: text" for each key whose text stayed the same, skipping texts listed in
// sameInBoth, which read the same in both languages. A key missing from after compares as empty.
QStringList UnchangedTexts(const QMap<QString, QString>& before,
                           const QMap<QString, QString>& after, const QStringList& sameInBoth)
{
    QStringList unchanged;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!sameInBoth.contains(it.value()) && after.value(it.key()) == it.value())
            unchanged << it.key() + QStringLiteral(": ") + it.value();
    }
    return unchanged;
}

// Only visible widgets count, and editable or empty combo boxes are skipped. A widget is cut when
// its width is below its size hint's width; its object name is returned, even when empty.
QStringList CutTexts(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        bool hasText = false;
        if (auto* label = qobject_cast<QLabel*>(widget))
            hasText = !label->text().isEmpty();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            hasText = !button->text().isEmpty();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            hasText = !group->title().isEmpty();
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            hasText = !box->isEditable() && box->count() > 0;
        if (hasText && widget->width() < widget->sizeHint().width())
            cut << widget->objectName();
    }
    return cut;
}

// Does nothing unless TARVIK_SHOT_DIR is set; a failed save fails the test.
void SaveShot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("TARVIK_SHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(window->grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

// Each argument of a call is written on its own line, to a temporary file that is then moved into
// place, so a reader never sees half a list. chopped(1) drops the closing quote so ".tmp'" ends
// inside the quotes: outFile /t/args gives '/t/args.tmp'. With a version line, a first argument of
// -version only prints that line.
void MakeRecorder(const QString& program, const QString& outFile, const QByteArray& versionLine)
{
    const QByteArray out = "'" + QFile::encodeName(outFile) + "'";
    QByteArray script = "#!/bin/sh\n";
    if (!versionLine.isEmpty())
        script += "[ \"$1\" = -version ] && echo '" + versionLine + "' && exit\n";
    script += "printf '%s\\n' \"$@\" > " + out.chopped(1) + ".tmp' && mv " + out.chopped(1)
              + ".tmp' " + out + "\n";
    QVERIFY(WriteExecutable(program, script));
}

// Records what the dialog showed before answering it; an empty list rejects it. Several files are
// quoted and joined with spaces in the name field, for example "a.exe" "b.exe", and the dialog is
// then accepted.
void ChooseFiles(QWidget* window, TPickerSeen& seen, const QStringList& files)
{
    auto* picker = qobject_cast<QFileDialog*>(window);
    QVERIFY(picker);
    seen.Title = picker->windowTitle();
    seen.Folder = AddTrailingDelimiter(picker->directory().absolutePath());
    seen.Filters = picker->nameFilters();
    seen.Mode = picker->fileMode();
    if (files.isEmpty()) {
        picker->reject();
        return;
    }
    QString text = files.first();
    if (files.size() > 1) {
        QStringList quoted;
        for (const QString& file : files)
            quoted << u'"' + file + u'"';
        text = quoted.join(u' ');
    }
    Child<QLineEdit>(picker, "fileNameEdit")->setText(text);
    static_cast<QDialog*>(picker)->accept();
}

} // namespace TestEnv
