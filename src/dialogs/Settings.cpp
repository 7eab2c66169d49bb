/*
 * Holds the DOS keyboard layout and code page helpers and the global settings dialog for DOSBox.
 * Execute copies a TBasicSettings into the widgets and builds a TInstallationList from its program
 * list. It then starts a thread that probes each listed program, and searches the system when the
 * list is empty. Results reach the GUI thread through queued calls to ProbeDone and SearchDone,
 * which update FInstalls, the tree, the notes and the folder and file fields. A shared cancel flag
 * and StopProbes, called before each run, after exec and in the destructor, stop stale results;
 * settings are written back only when the dialog is accepted.
 */
#include "dialogs/Settings.h"

#include "dialogs/DialogKit.h"
#include "dialogs/ShellDirDlg.h"
#include "dosbox/DosBoxDiscovery.h"
#include "dosbox/DosBoxVariants.h"
#include "launcher/Launcher.h"
#include "platform/Platform.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"
#include "ui/MsgDialogs.h"
#include "ui/Placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- Code pages and keyboard layouts --------------------------------------------------------

int CodePageInfoIndex(qint32 codePage)
{
    // A linear search by number. An unknown code page gives 0, the first entry, so the combo box
    // always gets a valid index.
    const QList<TCodePageInfo>& pages = DosCodePages();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (pages.at(i).CodePageNr == codePage)
            return int(i);
    }
    return 0;
}

namespace {

// Pairs a layout code with an untranslated language name. QT_TRANSLATE_NOOP marks the names under
// the dialog's context, and KeyLayoutLanguage translates them when they are shown.
struct TKeyLayout {
    const char* Code;
    const char* Language;
};
constexpr TKeyLayout KeyLayouts[] = {
    {"BG", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Bulgarian")},
    {"CZ243", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Czech")},
    {"FR", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "French")},
    {"GK", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Greek")},
    {"GR", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "German")},
    {"HR", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Croatian")},
    {"HU", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Hungarian")},
    {"IT", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Italian")},
    {"NL", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Dutch")},
    {"NO", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Norwegian")},
    {"PL", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Polish")},
    {"RU", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Russian")},
    {"SK", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Slovak")},
    {"SP", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Spanish")},
    {"SU", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Finnish")},
    {"SV", QT_TRANSLATE_NOOP("TDosBoxSetDialog", "Swedish")},
};

// Matches after trimming and ignoring case: " gr " finds the "GR" entry. Gives nullptr for any
// code not in the table.
const TKeyLayout* FindKeyLayout(const QString& code)
{
    const QString trimmed = code.trimmed();
    for (const TKeyLayout& layout : KeyLayouts) {
        if (trimmed.compare(QLatin1String(layout.Code), Qt::CaseInsensitive) == 0)
            return &layout;
    }
    return nullptr;
}

} // namespace

// Follows the table order, which is also the order of the combo box items. ShowKeyLayout and the
// constructor rely on an index into this list being a row of the box.
QStringList KeyLayoutList()
{
    QStringList list;
    for (const TKeyLayout& layout : KeyLayouts)
        list << QLatin1String(layout.Code);
    return list;
}

// Gives an empty text for a code that is not in the table.
QString KeyLayoutLanguage(const QString& code)
{
    const TKeyLayout* layout = FindKeyLayout(code);
    return layout ? QCoreApplication::translate("TDosBoxSetDialog", layout->Language) : QString();
}

// " gr" becomes "GR – " followed by the translated language name. An unknown code is returned
// unchanged, without trimming.
QString KeyLayoutItem(const QString& code)
{
    const QString language = KeyLayoutLanguage(code);
    return language.isEmpty() ? code
                              : code.trimmed().toUpper() + QStringLiteral(" \u2013 ") + language;
}

// The inverse of KeyLayoutItem. It accepts a bare code in any case, or an item text built in the
// current language. Any other text comes back trimmed as typed, so a code the user typed survives.
QString KeyLayoutCode(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (const TKeyLayout* layout = FindKeyLayout(trimmed))
        return QLatin1String(layout->Code);
    for (const TKeyLayout& layout : KeyLayouts) {
        if (trimmed == KeyLayoutItem(QLatin1String(layout.Code)))
            return QLatin1String(layout.Code);
    }
    return trimmed;
}

// Both Norwegian variants map to one code. A language without a listed layout gives an empty text.
QString KeyLayoutForLanguage(QLocale::Language language)
{
    switch (language) {
    case QLocale::Bulgarian: return QStringLiteral("BG");
    case QLocale::Czech: return QStringLiteral("CZ243");
    case QLocale::German: return QStringLiteral("GR");
    case QLocale::Greek: return QStringLiteral("GK");
    case QLocale::Spanish: return QStringLiteral("SP");
    case QLocale::Finnish: return QStringLiteral("SU");
    case QLocale::French: return QStringLiteral("FR");
    case QLocale::Hungarian: return QStringLiteral("HU");
    case QLocale::Italian: return QStringLiteral("IT");
    case QLocale::Dutch: return QStringLiteral("NL");
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk: return QStringLiteral("NO");
    case QLocale::Polish: return QStringLiteral("PL");
    case QLocale::Russian: return QStringLiteral("RU");
    // Windows counts these as one language, and they keep the layout they had there.
    case QLocale::Croatian:
    case QLocale::Serbian:
    case QLocale::Bosnian: return QStringLiteral("HR");
    case QLocale::Slovak: return QStringLiteral("SK");
    case QLocale::Swedish: return QStringLiteral("SV");
    default: return {};
    }
}

// Empty when the platform's keyboard language has no layout in the table.
QString DetectKeyLayout()
{
    return KeyLayoutForLanguage(Platform::KeyboardLanguage());
}

// --- Global settings dialog -----------------------------------------------------------------

namespace {

// Designed client size at 96 dots per inch.
constexpr int DesignWidth = 437;
constexpr int DesignHeight = 407;

} // namespace

// folders may be null; the path accessors check it. dirDialog may be null and is then created on
// first use by DirDialog.
TDosBoxSetDialog::TDosBoxSetDialog(const TProgramFolders* folders, TShellDirDialog* dirDialog,
                                   QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
    , FFolders(folders)
    , FDirDialog(dirDialog)
{
    setObjectName(QStringLiteral("DosBoxSetDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Why the dialog opens at start: DOSBox was not found.
    wNotFound = new QWidget(this);
    wNotFound->setObjectName(QStringLiteral("wNotFound"));
    imgNotFound = MakeLabel(wNotFound, "imgNotFound");
    // The warning icon takes the style's message box icon size, so it matches the size of the
    // icons in message boxes.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    imgNotFound->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    lbNotFound = MakeLabel(wNotFound, "lbNotFound");
    lbNotFound->setWordWrap(true);
    // The text holds a link; TextBrowserInteraction together with setOpenExternalLinks opens it in
    // the system browser.
    lbNotFound->setTextInteractionFlags(Qt::TextBrowserInteraction);
    lbNotFound->setOpenExternalLinks(true);
    auto* notFound = new QHBoxLayout(wNotFound);
    notFound->setContentsMargins(0, 0, 0, 0);
    notFound->addWidget(imgNotFound, 0, Qt::AlignTop);
    notFound->addWidget(lbNotFound, 1);
    // Stays hidden until UpdateDosBoxNote finds no DOSBox.
    wNotFound->hide();

    gbDosBox = new QGroupBox(this);
    gbDosBox->setObjectName(QStringLiteral("gbDosBox"));
    edRootPath = MakeEdit(gbDosBox, "edRootPath");
    lbRootPath = MakeLabel(gbDosBox, "lbRootPath", edRootPath);
    btRootPath = MakeToolButton(gbDosBox, "btRootPath", QStyle::SP_DirOpenIcon);
    edPath = MakeEdit(gbDosBox, "edPath");
    lbPath = MakeLabel(gbDosBox, "lbPath", edPath);
    btPath = MakeToolButton(gbDosBox, "btPath", QStyle::SP_DirOpenIcon);
    edConfFile = MakeEdit(gbDosBox, "edConfFile");
    lbConfFile = MakeLabel(gbDosBox, "lbConfFile", edConfFile);
    btEditConf = MakeToolButton(gbDosBox, "btEditConf", QStyle::SP_FileDialogContentsView);
    // The edit buttons replace the style icon given to MakeToolButton with EditIcon.
    btEditConf->setIcon(EditIcon(this));
    btConf = MakeToolButton(gbDosBox, "btConf", QStyle::SP_DialogOpenButton);
    edMapperFile = MakeEdit(gbDosBox, "edMapperFile");
    lbMapperFile = MakeLabel(gbDosBox, "lbMapperFile", edMapperFile);
    btEditMapper = MakeToolButton(gbDosBox, "btEditMapper", QStyle::SP_FileDialogContentsView);
    btEditMapper->setIcon(EditIcon(this));
    btMapper = MakeToolButton(gbDosBox, "btMapper", QStyle::SP_DialogOpenButton);
    edLangFile = MakeEdit(gbDosBox, "edLangFile");
    lbLangFile = MakeLabel(gbDosBox, "lbLangFile", edLangFile);
    btLang = MakeToolButton(gbDosBox, "btLang", QStyle::SP_DialogOpenButton);

    auto* dosBoxLayout = new QGridLayout(gbDosBox);
    dosBoxLayout->setVerticalSpacing(ScaleToMonitor(2, this));
    // Each setting takes two grid rows: the label across all three columns at row*2, and the field
    // and buttons below it. With a single button, the edit spans columns 0 and 1, so a lone button
    // lines up with the second of a pair. Row 2, for example, uses grid rows 4 and 5.
    const auto addRow = [dosBoxLayout](int row, QLabel* label, QLineEdit* edit,
                                       QToolButton* first, QToolButton* second) {
        dosBoxLayout->addWidget(label, row * 2, 0, 1, 3);
        if (second) {
            dosBoxLayout->addWidget(edit, row * 2 + 1, 0);
            dosBoxLayout->addWidget(first, row * 2 + 1, 1);
            dosBoxLayout->addWidget(second, row * 2 + 1, 2);
        } else {
            dosBoxLayout->addWidget(edit, row * 2 + 1, 0, 1, 2);
            dosBoxLayout->addWidget(first, row * 2 + 1, 2);
        }
    };
    addRow(0, lbRootPath, edRootPath, btRootPath, nullptr);
    addRow(1, lbPath, edPath, btPath, nullptr);
    addRow(2, lbConfFile, edConfFile, btEditConf, btConf);
    addRow(3, lbMapperFile, edMapperFile, btEditMapper, btMapper);
    addRow(4, lbLangFile, edLangFile, btLang, nullptr);
    // Only the edit column stretches; the buttons keep their size.
    dosBoxLayout->setColumnStretch(0, 1);

    gbKeyLayout = new QGroupBox(this);
    gbKeyLayout->setObjectName(QStringLiteral("gbKeyLayout"));
    rbAutoKey = new QRadioButton(gbKeyLayout);
    rbAutoKey->setObjectName(QStringLiteral("rbAutoKey"));
    rbAutoKey->setChecked(true);
    rbKeyLayout = new QRadioButton(gbKeyLayout);
    rbKeyLayout->setObjectName(QStringLiteral("rbKeyLayout"));
    cbKeyLayout = new QComboBox(gbKeyLayout);
    cbKeyLayout->setObjectName(QStringLiteral("cbKeyLayout"));
    cbKeyLayout->setEditable(true);
    cbKeyLayout->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Typed codes stay as typed; they are not added to the list.
    cbKeyLayout->setInsertPolicy(QComboBox::NoInsert);
    // The items are filled with their languages' names when the texts are set.
    for (const QString& code : KeyLayoutList())
        cbKeyLayout->addItem(code, code);
    // "GR" is shown until Execute puts in the stored or detected layout. Because the items were
    // added in KeyLayoutList order, the list index is also the box's row.
    cbKeyLayout->setCurrentIndex(KeyLayoutList().indexOf(QStringLiteral("GR")));
    auto* keyLayout = new QGridLayout(gbKeyLayout);
    keyLayout->addWidget(rbAutoKey, 0, 0, 1, 2);
    keyLayout->addWidget(rbKeyLayout, 1, 0);
    keyLayout->addWidget(cbKeyLayout, 1, 1);
    keyLayout->setColumnStretch(1, 1);

    gbCodePage = new QGroupBox(this);
    gbCodePage->setObjectName(QStringLiteral("gbCodePage"));
    cbCodePages = new QComboBox(gbCodePage);
    cbCodePages->setObjectName(QStringLiteral("cbCodePages"));
    cbCodePages->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const TCodePageInfo& info : DosCodePages())
        cbCodePages->addItem(DosCodePageText(info), info.CodePageNr);
    cbCodePages->setCurrentIndex(0);
    auto* codePageLayout = new QVBoxLayout(gbCodePage);
    codePageLayout->addWidget(cbCodePages);
    codePageLayout->addStretch(1);

    auto* groups = new QHBoxLayout;
    // Extra width is shared 3 to 2 between the layout and code page groups.
    groups->addWidget(gbKeyLayout, 3);
    groups->addWidget(gbCodePage, 2);

    cbConsole = new QCheckBox(this);
    cbConsole->setObjectName(QStringLiteral("cbConsole"));
    // Offered only where DOSBox has a console window to hide.
    if (!Platform::HasConsoleWindow())
        cbConsole->hide();
    edEditor = MakeEdit(this, "edEditor");
    lbEditor = MakeLabel(this, "lbEditor", edEditor);
    btEditor = MakeToolButton(this, "btEditor", QStyle::SP_DialogOpenButton);
    cbAutoStart = new QCheckBox(this);
    cbAutoStart->setObjectName(QStringLiteral("cbAutoStart"));
    auto* editorLayout = new QGridLayout;
    editorLayout->setVerticalSpacing(ScaleToMonitor(2, this));
    editorLayout->addWidget(lbEditor, 0, 0, 1, 2);
    editorLayout->addWidget(edEditor, 1, 0);
    editorLayout->addWidget(btEditor, 1, 1);
    editorLayout->setColumnStretch(0, 1);
    auto* switches = new QHBoxLayout;
    switches->addWidget(cbConsole);
    switches->addStretch(1);
    switches->addWidget(cbAutoStart);

    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    gbInstalls = new QGroupBox(this);
    gbInstalls->setObjectName(QStringLiteral("gbInstalls"));
    twInstalls = new QTreeWidget(gbInstalls);
    twInstalls->setObjectName(QStringLiteral("twInstalls"));
    twInstalls->setColumnCount(2);
    twInstalls->setRootIsDecorated(false);
    twInstalls->setUniformRowHeights(true);
    twInstalls->setMaximumHeight(ScaleToMonitor(110, this));
    // Programs of the same name differ by their folders: a long path loses its middle, and
    // shows whole in its tooltip.
    twInstalls->setTextElideMode(Qt::ElideMiddle);
    // Without a horizontal scroll bar, long paths elide in the middle instead of scrolling.
    twInstalls->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    twInstalls->setMinimumWidth(ScaleToMonitor(400, this));
    lbDefaultDosBox = MakeLabel(gbInstalls, "lbDefaultDosBox");
    lbDefaultDosBox->setWordWrap(true);
    lbSearchResult = MakeLabel(gbInstalls, "lbSearchResult");
    lbSearchResult->setWordWrap(true);
    lbSearchResult->hide();
    const auto makeButton = [](QWidget* parent, const char* name) {
        auto* button = new QPushButton(parent);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    btSearchDosBox = makeButton(gbInstalls, "btSearchDosBox");
    btAddDosBox = makeButton(gbInstalls, "btAddDosBox");
    btAddDosBoxFolder = makeButton(gbInstalls, "btAddDosBoxFolder");
    btRemoveDosBox = makeButton(gbInstalls, "btRemoveDosBox");
    btDefaultDosBox = makeButton(gbInstalls, "btDefaultDosBox");
    auto* installButtons = new QVBoxLayout;
    // The column shows Make default first, whatever the order in which the buttons were created.
    for (QPushButton* button :
         {btDefaultDosBox, btSearchDosBox, btAddDosBox, btAddDosBoxFolder, btRemoveDosBox})
        installButtons->addWidget(button);
    installButtons->addStretch(1);
    auto* installs = new QHBoxLayout;
    installs->addWidget(twInstalls, 1);
    installs->addLayout(installButtons);
    auto* installGroup = new QVBoxLayout(gbInstalls);
    installGroup->addWidget(lbDefaultDosBox);
    installGroup->addLayout(installs);
    installGroup->addWidget(lbSearchResult);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wNotFound);
    layout->addWidget(gbDosBox);
    layout->addWidget(gbInstalls);
    layout->addLayout(groups);
    layout->addLayout(editorLayout);
    layout->addLayout(switches);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // OK goes through OKBtnClick, which checks the paths before accepting; Cancel rejects at once.
    connect(OKBtn, &QPushButton::clicked, this, &TDosBoxSetDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(btRootPath, &QToolButton::clicked, this, &TDosBoxSetDialog::btRootPathClick);
    connect(btPath, &QToolButton::clicked, this, &TDosBoxSetDialog::btPathClick);
    connect(btConf, &QToolButton::clicked, this, &TDosBoxSetDialog::btConfClick);
    connect(btLang, &QToolButton::clicked, this, &TDosBoxSetDialog::btLangClick);
    connect(btMapper, &QToolButton::clicked, this, &TDosBoxSetDialog::btMapperClick);
    connect(btEditor, &QToolButton::clicked, this, &TDosBoxSetDialog::btEditorClick);
    connect(btEditConf, &QToolButton::clicked, this, &TDosBoxSetDialog::btEditConfClick);
    connect(btEditMapper, &QToolButton::clicked, this, &TDosBoxSetDialog::btEditMapperClick);
    // Typing a folder updates the not-found note at once.
    connect(edPath, &QLineEdit::textChanged, this, &TDosBoxSetDialog::UpdateDosBoxNote);
    connect(btSearchDosBox, &QPushButton::clicked, this, &TDosBoxSetDialog::btSearchDosBoxClick);
    connect(btAddDosBox, &QPushButton::clicked, this, &TDosBoxSetDialog::btAddDosBoxClick);
    connect(btAddDosBoxFolder, &QPushButton::clicked, this,
            &TDosBoxSetDialog::btAddDosBoxFolderClick);
    connect(btRemoveDosBox, &QPushButton::clicked, this, &TDosBoxSetDialog::btRemoveDosBoxClick);
    connect(btDefaultDosBox, &QPushButton::clicked, this,
            &TDosBoxSetDialog::btDefaultDosBoxClick);

    retranslateUi();
    // The design size scaled to the monitor, but never below the minimum size hint, so longer
    // translated texts still fit.
    resize(std::max(ScaleToMonitor(DesignWidth, this), minimumSizeHint().width()),
           std::max(ScaleToMonitor(DesignHeight, this), minimumSizeHint().height()));
}

void TDosBoxSetDialog::retranslateUi()
{
    setWindowTitle(tr("Global settings"));
    gbDosBox->setTitle(tr("Settings for DOSBox"));
    gbInstalls->setTitle(tr("DOSBox installations"));
    twInstalls->setHeaderLabels({tr("DOSBox"), tr("Program")});
    btSearchDosBox->setText(tr("Search"));
    btAddDosBox->setText(tr("Add program..."));
    btAddDosBoxFolder->setText(tr("Add folder..."));
    btRemoveDosBox->setText(tr("Remove"));
    btDefaultDosBox->setText(tr("Make default"));
    // FInstalls exists only from the first Execute on; before that the tree stays empty.
    if (FInstalls)
        ShowInstallations();
    lbRootPath->setText(tr("Root path to DOS applications:"));
    SetHint(btRootPath, tr("Select root path to DOS applications"));
    lbPath->setText(tr("Path to DOSBox:"));
    SetHint(btPath, tr("Select DOSBox program directory"));
    lbConfFile->setText(tr("Global configuration file:"));
    SetHint(btEditConf, tr("Edit configuration"));
    SetHint(btConf, tr("Select configuration"));
    lbMapperFile->setText(tr("Default key mapper file:"));
    SetHint(btEditMapper, tr("Edit mapper file"));
    SetHint(btMapper, tr("Select mapper file"));
    lbLangFile->setText(tr("Language file:"));
    SetHint(btLang, tr("Select language file"));
    gbKeyLayout->setTitle(tr("Keyboard layout"));
    rbAutoKey->setText(tr("Detect automatically"));
    rbKeyLayout->setText(tr("Set to"));
    gbCodePage->setTitle(tr("Code page used in DOSBox"));
    cbConsole->setText(tr("Hide console"));
    lbEditor->setText(tr("Text editor:"));
    SetHint(btEditor, tr("Select text editor"));
    cbAutoStart->setText(tr("Start Tarvik automatically"));
    OKBtn->setText(tr("OK"));
    CancelBtn->setText(tr("Cancel"));
    lbNotFound->setText(
        tr("DOSBox was not found. Name the folder that holds it, or install it: with your "
           "system's package manager (package \"dosbox\") or from "
           "<a href=\"https://www.dosbox.com\">www.dosbox.com</a>."));

    // The layout box keeps what it shows: a listed layout follows the language.
    const bool listed = cbKeyLayout->currentIndex() >= 0
                        && cbKeyLayout->currentText()
                               == cbKeyLayout->itemText(cbKeyLayout->currentIndex());
    // The item data keeps the bare code, so each text can be rebuilt in the new language.
    for (int i = 0; i < cbKeyLayout->count(); ++i)
        cbKeyLayout->setItemText(i, KeyLayoutItem(cbKeyLayout->itemData(i).toString()));
    if (listed)
        cbKeyLayout->setEditText(cbKeyLayout->itemText(cbKeyLayout->currentIndex()));
    const QList<TCodePageInfo>& pages = DosCodePages();
    // Bounded by both counts, so a list of a different length cannot index past either.
    for (int i = 0; i < cbCodePages->count() && i < pages.size(); ++i)
        cbCodePages->setItemText(i, DosCodePageText(pages.at(i)));
    // A list keeps the width of its first texts; the new ones must not be cut.
    for (QComboBox* box : {cbKeyLayout, cbCodePages}) {
        box->setMinimumWidth(0);
        box->setMinimumWidth(box->sizeHint().width());
    }
}

TDosBoxSetDialog::~TDosBoxSetDialog()
{
    // Joins the probe thread before the widgets it reports to are destroyed.
    StopProbes();
}

// Rebuilds the tree from FInstalls, which must exist. The current row is kept by index while it is
// still in range. The default row is bold and marked; both columns show the full path in a
// tooltip. Ends by refreshing the search report and the not-found note.
void TDosBoxSetDialog::ShowInstallations()
{
    const int current = twInstalls->currentIndex().row();
    twInstalls->clear();
    const auto& items = FInstalls->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        QString text = items[i].Description();
        const bool isDefault = int(i) == FInstalls->DefaultIndex();
        if (isDefault)
            text = tr("%1 (default)").arg(text);
        auto* row = new QTreeWidgetItem(twInstalls, {text, items[i].Program});
        QFont font = row->font(0);
        font.setBold(isDefault);
        row->setFont(0, font);
        row->setToolTip(0, items[i].Program);
        row->setToolTip(1, items[i].Program);
    }
    // Only the name column fits its contents; the path column gets the rest and elides.
    twInstalls->resizeColumnToContents(0);
    if (current >= 0 && current < twInstalls->topLevelItemCount())
        twInstalls->setCurrentItem(twInstalls->topLevelItem(current));
    const int index = FInstalls->DefaultIndex();
    lbDefaultDosBox->setText(
        index < 0 ? tr("There is no default installation: search for DOSBox or add it.")
                  : tr("Entries run with the default installation, %1 (%2), unless they name "
                       "another.")
                        .arg(items[size_t(index)].Description(),
                             QDir::toNativeSeparators(items[size_t(index)].Program)));
    ShowSearchResult();
    UpdateDosBoxNote();
}

void TDosBoxSetDialog::ShowSearchResult()
{
    // Three states: a search is running; a search has ended, with FSearchFound set, possibly
    // empty; or neither, and the label is hidden.
    lbSearchResult->setVisible(FSearching || FSearchFound);
    if (FSearching) {
        lbSearchResult->setText(tr("Searching for DOSBox installations..."));
    } else if (FSearchFound) {
        QStringList found;
        // Only programs still in the list are reported, so one removed after the search drops out
        // of the report.
        for (const TDosBoxInstallation& item : FInstalls->Items())
            if (FSearchFound->contains(item.Program))
                found << QStringLiteral("%1 (%2)").arg(item.Description(),
                                                      QDir::toNativeSeparators(item.Program));
        lbSearchResult->setText(found.isEmpty()
                                    ? tr("The search found no new DOSBox installation.")
                                    : tr("The search added: %1").arg(found.join(QStringLiteral("; "))));
    }
}

void TDosBoxSetDialog::ShowDefaultFiles(bool onlyMissing)
{
    // Nothing is done without a default, or when the default was not recognised by a probe.
    const int index = FInstalls->DefaultIndex();
    if (index < 0)
        return;
    const TDosBoxInstallation& dosBox = FInstalls->Items()[size_t(index)];
    if (!dosBox.Known())
        return;
    // The system language name is lowercased, for example "german", to choose the installation's
    // files.
    const TDosBoxUserFiles files = InstallationUserFiles(
        dosBox, QLocale::languageToString(QLocale::system().language()).toLower());
    // Opening the dialog puts right only a missing file DOSBox itself would keep; choosing
    // another default shows that one's files.
    if (onlyMissing
        && (FileExists(edConfFile->text()) || !MayNameOwnConfig(edConfFile->text(), files.ConfFile)))
        return;
    // With onlyMissing false, the configuration and mapper fields are always replaced. The
    // language field changes only when the installation names a file.
    edConfFile->setText(files.ConfFile);
    edMapperFile->setText(files.MapperFile);
    if (!files.LangFile.isEmpty())
        edLangFile->setText(files.LangFile);
}

void TDosBoxSetDialog::StartProbes(bool search)
{
    // Any earlier run is stopped first, so at most one probe thread exists.
    StopProbes();
    if (search) {
        // The searching state is shown before the thread starts, so the label reports progress at
        // once.
        FSearching = true;
        FSearchFound = QStringList();
        ShowSearchResult();
    }
    // The program list is copied here; the thread works only on its copies and never reads
    // FInstalls.
    const QStringList programs = FInstalls->Programs();
    // Each run gets a fresh flag. StopProbes sets the old one, and results still queued with it
    // are dropped.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    FProbeCancel = cancel;
    FProbeThread = QThread::create([this, programs, search, cancel] {
        const TDosBoxProbeCache cache;
        QStringList all = programs;
        QStringList found;
        // Candidates not yet listed are added to the probe list and remembered in found, which
        // lets ProbeDone add them to FInstalls.
        if (search)
            for (const QString& program : DosBoxCandidates(TDosBoxSearchPlaces::System()))
                if (!all.contains(program)) {
                    all << program;
                    found << program;
                }
        for (const QString& program : all) {
            // Checked before each probe, so cancelling waits for one probe at most.
            if (*cancel)
                return;
            const TDosBoxInstallation result = cache.Detect(program);
            const bool isFound = found.contains(program);
            // Delivered on the GUI thread. The flag is checked again there, because a result may
            // be queued just before StopProbes runs.
            QMetaObject::invokeMethod(
                this, [this, result, isFound, cancel] {
                    if (!*cancel)
                        ProbeDone(result, isFound);
                },
                Qt::QueuedConnection);
        }
        // Posted after all the probe results, so SearchDone runs once they have been handled.
        if (search)
            QMetaObject::invokeMethod(
                this, [this, cancel] {
                    if (!*cancel)
                        SearchDone();
                },
                Qt::QueuedConnection);
    });
    FProbeThread->start();
}

void TDosBoxSetDialog::StopProbes()
{
    if (!FProbeThread)
        return;
    *FProbeCancel = true;
    // At most one probe is under way, and a probe has a time limit.
    FProbeThread->wait();
    // The thread object is deleted only after wait has returned.
    delete FProbeThread;
    FProbeThread = nullptr;
    if (FSearching) {
        // A search cut short reports nothing.
        FSearching = false;
        FSearchFound.reset();
        ShowSearchResult();
    }
}

void TDosBoxSetDialog::SearchDone()
{
    // FSearchFound is kept, so the label now shows what the search added.
    FSearching = false;
    ShowSearchResult();
}

void TDosBoxSetDialog::ProbeDone(const TDosBoxInstallation& installation, bool found)
{
    if (!FInstalls)
        return;
    // Only real DOSBoxes join the list from a search; a program listed by hand stays, with
    // the reason it is not one.
    const QString before = FInstalls->DefaultProgram();
    // before lets the code see whether this result changed the default.
    if (found && installation.Known() && !FInstalls->Programs().contains(installation.Program)) {
        FInstalls->Merge({installation.Program});
        if (FSearchFound)
            *FSearchFound << installation.Program;
    }
    FInstalls->Update(installation);
    if (FInstalls->DefaultProgram() != before) {
        // The first one found became the default: the settings show its folder and files.
        edPath->setText(ExtractFilePath(FInstalls->DefaultProgram()));
        ShowDefaultFiles(false);
    } else if (installation.Program == FInstalls->DefaultProgram()) {
        // A probe of the current default fills in only a configuration file that is missing.
        ShowDefaultFiles(true);
    }
    ShowInstallations();
}

void TDosBoxSetDialog::btSearchDosBoxClick()
{
    StartProbes(true);
}

// A negative index from Add means the program was not taken, and nothing changes. Starting the
// probe stops a running search, which then reports nothing.
void TDosBoxSetDialog::btAddDosBoxClick()
{
    RunGuarded(this, [this] {
        const QString program = QFileDialog::getOpenFileName(this, tr("Select DOSBox program"),
                                                             ProgPath());
        if (program.isEmpty())
            return;
        const int index = FInstalls->Add(program);
        if (index < 0)
            return;
        ShowInstallations();
        StartProbes(false);
    });
}

void TDosBoxSetDialog::btAddDosBoxFolderClick()
{
    RunGuarded(this, [this] {
        // A temporary field only carries PickFolder's answer; a negative index from Add is
        // reported as no DOSBox program in that folder.
        QLineEdit folder;
        if (!PickFolder(&folder, tr("Select DOSBox program directory"), ProgPath()))
            return;
        if (FInstalls->Add(folder.text()) < 0) {
            ErrorDialog(this, tr("No DOSBox program (dosbox, dosbox-x, dosbox-staging) in\n%1")
                            .arg(folder.text()));
            return;
        }
        ShowInstallations();
        StartProbes(false);
    });
}

void TDosBoxSetDialog::btRemoveDosBoxClick()
{
    FInstalls->Remove(twInstalls->currentIndex().row());
    ShowInstallations();
}

void TDosBoxSetDialog::btDefaultDosBoxClick()
{
    // Without a current row in the tree nothing happens.
    const int index = twInstalls->currentIndex().row();
    if (index < 0)
        return;
    FInstalls->SetDefault(index);
    // The DOSBox folder follows: older versions of the program read only that. So do the
    // configuration and mapper files: each installation keeps its own.
    edPath->setText(ExtractFilePath(FInstalls->DefaultProgram()));
    ShowDefaultFiles(false);
    ShowInstallations();
}

// The note hides when the default program exists in the typed folder, or when any listed program
// is executable.
void TDosBoxSetDialog::UpdateDosBoxNote()
{
    // Any DOSBox counts, in the folder or in the list: DOSBox-X alone is a DOSBox too.
    TBasicSettings named;
    named.DosBoxPath = AddTrailingDelimiter(edPath->text());
    bool found = FileExists(DefaultDosBoxProgram(named));
    if (FInstalls)
        for (const TDosBoxInstallation& item : FInstalls->Items())
            found = found || IsExecutableFile(item.Program);
    wNotFound->setVisible(!found);
}

void TDosBoxSetDialog::ShowKeyLayout(const QString& code)
{
    // KeyLayoutCode lets a bare code or a full item text select its row. Any other text is put in
    // the edit field as it is, and the current index stays.
    const int index = KeyLayoutList().indexOf(KeyLayoutCode(code));
    if (index >= 0) {
        cbKeyLayout->setCurrentIndex(index);
        cbKeyLayout->setEditText(cbKeyLayout->itemText(index));
    } else {
        cbKeyLayout->setEditText(code);
    }
}

QString TDosBoxSetDialog::LocPath() const
{
    // Both path accessors give an empty text when no folders were passed.
    return FFolders ? FFolders->LocPath : QString();
}

QString TDosBoxSetDialog::ProgPath() const
{
    return FFolders ? FFolders->ProgPath : QString();
}

TShellDirDialog* TDosBoxSetDialog::DirDialog()
{
    // Created on first use, with this dialog as parent.
    if (!FDirDialog)
        FDirDialog = new TShellDirDialog(this);
    return FDirDialog;
}

void TDosBoxSetDialog::UpdateEditButtons(const QString& editor)
{
    // Both edit buttons follow whether the editor file exists.
    const bool exists = FileExists(editor);
    btEditConf->setEnabled(exists);
    btEditMapper->setEnabled(exists);
}

bool TDosBoxSetDialog::Execute(TBasicSettings& ASettings)
{
    edRootPath->setText(ASettings.RootPath);
    edPath->setText(ASettings.DosBoxPath);
    edConfFile->setText(ASettings.ConfFile);
    edLangFile->setText(ASettings.LangFile);
    edMapperFile->setText(ASettings.MapperFile);
    // An empty stored layout means automatic detection. The box then shows the detected layout, or
    // an empty text when none is found.
    if (!ASettings.KeyLayout.isEmpty()) {
        rbKeyLayout->setChecked(true);
        ShowKeyLayout(ASettings.KeyLayout);
    } else {
        rbAutoKey->setChecked(true);
        ShowKeyLayout(DetectKeyLayout());
    }
    cbCodePages->setCurrentIndex(CodePageInfoIndex(ASettings.Codepage));
    cbConsole->setChecked(ASettings.HideCon);
    edEditor->setText(ASettings.TextEditor);
    cbAutoStart->setChecked(ASettings.AutoStart);
    FEditor = ASettings.TextEditor;
    UpdateEditButtons(FEditor);
    UpdateDosBoxNote();
    // The previous run is stopped before FInstalls is replaced, so its results cannot be merged
    // into the new list.
    StopProbes();
    FSearchFound.reset();
    {
        const QString defaultProgram = DefaultDosBoxProgram(ASettings);
        // The program from the settings is the default only when it exists; otherwise the list has
        // no default yet.
        FInstalls = std::make_unique<TInstallationList>(
            ASettings.DosBoxList, FileExists(defaultProgram) ? defaultProgram : QString(),
            TDosBoxProbeCache());
    }
    ShowInstallations();
    // A catalogue from before the list: what this system has is looked for straight away.
    StartProbes(ASettings.DosBoxList.isEmpty());

    CenterOnScreen(this);
    const bool accepted = exec() == QDialog::Accepted;
    // Stopped whatever the outcome, so no result arrives after Execute returns.
    StopProbes();
    if (!accepted)
        return false;

    ASettings.RootPath = edRootPath->text();
    ASettings.DosBoxPath = edPath->text();
    ASettings.ConfFile = edConfFile->text();
    ASettings.LangFile = edLangFile->text();
    ASettings.MapperFile = edMapperFile->text();
    // Automatic detection stores an empty text. Otherwise the box text is mapped back to its code,
    // and a typed unknown code is stored trimmed.
    ASettings.KeyLayout =
        rbAutoKey->isChecked() ? QString() : KeyLayoutCode(cbKeyLayout->currentText());
    // A negative index is clamped to 0, the first code page.
    ASettings.Codepage = DosCodePages().at(std::max(cbCodePages->currentIndex(), 0)).CodePageNr;
    ASettings.HideCon = cbConsole->isChecked();
    ASettings.TextEditor = edEditor->text();
    ASettings.AutoStart = cbAutoStart->isChecked();
    // The programs are saved in FInstalls order.
    ASettings.DosBoxList = FInstalls->Programs();
    // The default installation is kept by its folder, as older versions read it, and by its
    // program where the folder alone would start another one. A folder typed after choosing
    // the default decides.
    const QString defaultProgram = FInstalls->DefaultProgram();
    ASettings.DosBox.clear();
    // Example: the default program is "dosbox-x" in folder F, and the DOSBox path is still F. Its
    // name differs from DosBoxExeName, so DosBox stores the program. If another folder was typed,
    // or the name is the standard one, DosBox stays empty and the folder decides.
    if (!defaultProgram.isEmpty() && SamePath(ExtractFilePath(defaultProgram),
                                              AddTrailingDelimiter(ASettings.DosBoxPath))
        && ExtractFileName(defaultProgram) != Platform::DosBoxExeName())
        ASettings.DosBox = defaultProgram;
    // A DOSBox folder named without its configuration: DOSBox creates its own, which is named.
    CompleteDosBoxConfig(ASettings);
    return true;
}

bool TDosBoxSetDialog::FormCloseQuery()
{
    // Gives true when the dialog may close. Each question is asked only when its path is missing,
    // and answering yes keeps the dialog open for correction.
    bool adjust = false;
    TBasicSettings named;
    named.DosBoxPath = AddTrailingDelimiter(edPath->text());
    if (!FileExists(DefaultDosBoxProgram(named))) {
        adjust = ConfirmDialog(this, TryFormat(
            tr("%s not found in the specified directory!\r\nAdjust setting?"),
            {Platform::DosBoxExeName()}));
    }
    // The second answer decides, whatever the first was.
    if (!DirectoryExists(edRootPath->text()))
        adjust = ConfirmDialog(this, tr("Root path to DOS applications not found!\r\nAdjust setting?"));
    return !adjust;
}

void TDosBoxSetDialog::OKBtnClick()
{
    RunGuarded(this, [this] {
        // The dialog closes only when FormCloseQuery allows it.
        if (FormCloseQuery())
            accept();
    });
}

bool TDosBoxSetDialog::PickFolder(QLineEdit* field, const QString& title,
                                  const QString& defaultStart)
{
    // The dialog starts at the field's folder, or at defaultStart when the field is empty. The
    // field is written only when the folder dialog is confirmed.
    QString dir = field->text().isEmpty() ? defaultStart : field->text();
    if (!DirDialog()->Execute(title, false, true, false, ProgPath(), dir))
        return false;
    field->setText(dir);
    return true;
}

void TDosBoxSetDialog::btRootPathClick()
{
    RunGuarded(this, [this] {
        PickFolder(edRootPath, tr("Select root path to DOS applications"),
                   FFolders ? FFolders->UserPath : QString());
    });
}

void TDosBoxSetDialog::btPathClick()
{
    RunGuarded(this, [this] {
        PickFolder(edPath, tr("Select DOSBox program directory"), ProgPath());
    });
}

bool TDosBoxSetDialog::PickFile(QLineEdit* field, const QString& defaultStart,
                                const QList<TFileFilter>& filters, const QString& title)
{
    // The picker opens in the folder of the current file, or at defaultStart when the field names
    // none. Only the first chosen file is used.
    QString start = ExtractFilePath(field->text());
    if (start.isEmpty())
        start = defaultStart;
    const QStringList files = RunFilePicker(this, title, start, filters);
    if (files.isEmpty())
        return false;
    field->setText(files.first());
    return true;
}

void TDosBoxSetDialog::btConfClick()
{
    RunGuarded(this, [this] {
        PickFile(edConfFile, LocPath(),
                 {{tr("DOSBox configuration files"), QStringLiteral("*.conf")},
                  {tr("All"), QStringLiteral("*.*")}},
                 tr("Select basic configuration file"));
    });
}

void TDosBoxSetDialog::btLangClick()
{
    RunGuarded(this, [this] {
        PickFile(edLangFile, LocPath(),
                 {{tr("DOSBox language files"), QStringLiteral("*.lang")},
                  {tr("All"), QStringLiteral("*.*")}},
                 tr("Select language file"));
    });
}

void TDosBoxSetDialog::btMapperClick()
{
    RunGuarded(this, [this] {
        PickFile(edMapperFile, LocPath(),
                 {{tr("DOSBox key mapper files"), QStringLiteral("*.map;*.txt")},
                  {tr("All"), QStringLiteral("*.*")}},
                 tr("Select key mapper file"));
    });
}

void TDosBoxSetDialog::btEditorClick()
{
    RunGuarded(this, [this] {
        if (PickFile(edEditor, ProgPath(),
                     {{tr("Programs"), QStringLiteral("*.*"), true},
                      {tr("All"), QStringLiteral("*.*")}},
                     tr("Select text editor"))) {
            // Picking an editor enables both edit buttons without the existence check that
            // UpdateEditButtons makes.
            btEditConf->setEnabled(true);
            btEditMapper->setEnabled(true);
        }
    });
}

void TDosBoxSetDialog::btEditConfClick()
{
    // Opens the named file with FEditor, the editor passed to Execute.
    RunGuarded(this, [this] { StartTextEditor(FEditor, edConfFile->text()); });
}

void TDosBoxSetDialog::btEditMapperClick()
{
    RunGuarded(this, [this] { StartTextEditor(FEditor, edMapperFile->text()); });
}
