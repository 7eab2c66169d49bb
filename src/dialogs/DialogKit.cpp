#include "dialogs/DialogKit.h"

#include "launcher/ProcessStart.h"
#include "support/FileFilter.h"
#include "support/StringUtils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QToolButton>

// --- File picker ----------------------------------------------------------------------------

namespace {

// Shows folders and, while its filter is chosen, only the files that may be run.
class TExecutableFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetActive(bool active)
    {
        if (FActive == active)
            return;
        FActive = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!FActive)
            return true;
        const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    bool FActive = false;
};

} // namespace

QStringList RunFilePicker(QWidget* parent, const QString& title, const QString& startFolder,
                          const QList<TFileFilter>& filters, bool multi)
{
    QFileDialog dialog(parent, title, startFolder);
    dialog.setObjectName(QStringLiteral("FilePicker"));
    // Qt's own dialog: the desktop's dialog would speak the desktop's language, not ours.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // No default extension: it would make files without one (common here) unselectable.
    QStringList names;
    int executables = -1;
    for (const TFileFilter& filter : filters) {
        if (filter.Executables && executables < 0)
            executables = int(names.size());
        names << QtNameFilters(filter.Name + u'|' + filter.Patterns);
    }
    if (executables >= 0) {
        // The pattern of a program filter says nothing; show the names alone.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        auto* proxy = new TExecutableFilter(&dialog);
        dialog.setProxyModel(proxy);
        // The box shows the names alone, and so does the text it reports.
        const QString executableName = filters.at(executables).Name;
        QObject::connect(&dialog, &QFileDialog::filterSelected, proxy,
                         [proxy, executableName](const QString& filter) {
                             proxy->SetActive(filter == executableName
                                              || filter.startsWith(executableName
                                                                   + QStringLiteral(" (")));
                         });
        proxy->SetActive(executables == 0);
    }
    dialog.setNameFilters(names);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList files;
    for (const QString& file : dialog.selectedFiles())
        files << QDir::toNativeSeparators(file);
    return files;
}

void StartTextEditor(const QString& editor, const QString& fileName)
{
    StartEditor(editor, fileName);
}

// --- Controls -------------------------------------------------------------------------------

QToolButton* MakeToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

QIcon EditIcon(const QWidget* widget)
{
    // The desktop's pencil where its icon theme has one.
    return QIcon::fromTheme(QStringLiteral("document-edit"),
                            widget->style()->standardIcon(QStyle::SP_FileDialogContentsView));
}

void SetHint(QWidget* button, const QString& hint)
{
    button->setToolTip(hint);
    button->setAccessibleName(hint);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QWidget* buddy)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}
