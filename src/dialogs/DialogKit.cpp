#include "dialogs/DialogKit.h"

#include "launcher/ProcessStart.h"
#include "support/FileFilter.h"
#include "support/LangUtils.h"
#include "support/StringUtils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QToolButton>

// --- File lists -----------------------------------------------------------------------------

namespace {

// The columns of Qt's file model.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

} // namespace

QVariant TFileListModel::data(const QModelIndex& index, int role) const
{
    const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!model || role != Qt::DisplayRole
        || (index.column() != SizeColumn && index.column() != DateColumn))
        return QSortFilterProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale locale = LanguageLocale();
    if (index.column() == DateColumn)
        return locale.toString(model->lastModified(source), QLocale::ShortFormat);
    // Folders have no size here, as in Qt's own column.
    return model->isDir(source) ? QString() : locale.formattedDataSize(model->size(source));
}

void TFileListModel::sort(int column, Qt::SortOrder order)
{
    // Sorted here, the proxy would compare the texts: "9 bytes" after "10 bytes".
    if (sourceModel())
        sourceModel()->sort(column, order);
}

// --- File picker ----------------------------------------------------------------------------

namespace {

// While the program filter is chosen, only folders and the files that may be run.
class TPickerModel : public TFileListModel {
public:
    using TFileListModel::TFileListModel;

    void SetExecutablesOnly(bool active)
    {
        if (FExecutablesOnly == active)
            return;
        FExecutablesOnly = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!FExecutablesOnly)
            return true;
        const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    bool FExecutablesOnly = false;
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
    auto* proxy = new TPickerModel(&dialog);
    dialog.setProxyModel(proxy);
    if (executables >= 0) {
        // The pattern of a program filter says nothing; show the names alone.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        // The box shows the names alone, and so does the text it reports.
        const QString executableName = filters.at(executables).Name;
        QObject::connect(&dialog, &QFileDialog::filterSelected, proxy,
                         [proxy, executableName](const QString& filter) {
                             proxy->SetExecutablesOnly(
                                 filter == executableName
                                 || filter.startsWith(executableName + QStringLiteral(" (")));
                         });
        proxy->SetExecutablesOnly(executables == 0);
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
