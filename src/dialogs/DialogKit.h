#pragma once
// What the settings dialogs share: the file picker, the editor start, and their controls made
// the same way.
#include <QIcon>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// One filter of a file picker: its translated name and its patterns, ";"-separated as in
// "*.exe;*.com" ("*.*" stands for every file). With Executables the filter shows executable
// files instead of matching names (Linux programs have no extension). The name holds no "|".
struct TFileFilter {
    QString Name;
    QString Patterns;
    bool Executables = false;
};

// Qt's file model (QFileSystemModel) as the program's file lists show it: sizes and dates in
// the form of the interface language (the model takes them from the system's locale, which may
// speak another: "bytes" in a German window). Sorting is left to the file model, which puts
// folders first and orders sizes and dates by value.
class TFileListModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
    void sort(int column, Qt::SortOrder order) override;
};

// The program's file picker: opens existing files only, starting in startFolder, with the
// filters in the given order. Qt's own dialog, so that it speaks the program's language on
// every desktop. Returns the chosen files (several only with multi); empty when cancelled.
QStringList RunFilePicker(QWidget* parent, const QString& title, const QString& startFolder,
                          const QList<TFileFilter>& filters, bool multi = false);

// Starts the text editor with a file, without a shell and without waiting (in the desktop's
// terminal when it runs in one). Raises EProcessError when the editor cannot be started.
void StartTextEditor(const QString& editor, const QString& fileName);

// Controls as the settings dialogs make them: named for tests and style sheets.
QToolButton* MakeToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon);
QLineEdit* MakeEdit(QWidget* parent, const char* name);
QLabel* MakeLabel(QWidget* parent, const char* name, QWidget* buddy = nullptr);
// The picture of buttons that open a file in the text editor.
QIcon EditIcon(const QWidget* widget);
// An image button's hint, also as the name screen readers announce.
void SetHint(QWidget* button, const QString& hint);
