/*
 * Dialog that edits one catalogue entry. The constructor and the two page builders create all
 * widgets and layouts in code and connect their signals, and retranslateUi sets every text.
 * Execute copies the caller's TDosBoxApp into the working copy FDosBoxApp, fills the fields from
 * it, runs the dialog modally and on OK writes the fields back and hands the result to the
 * caller's entry. While the dialog is open, FDosBoxApp also holds the DOSBox options loaded from a
 * configuration file by rgConfigClick, bbEditConfigClick and bbResetClick, and ShowOptions mirrors
 * them into the option controls. The audio page keeps mixer lines as text in a list, the channel
 * and volume controls follow its current line, and an application configuration is copied only
 * when OK is pressed.
 */
#include "dialogs/AppSettingsDlg.h"

#include "dialogs/CheckBoxes.h"
#include "dialogs/DialogKit.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dosbox/DosBoxInstall.h"
#include "dosbox/DosBoxVariants.h"
#include "launcher/Launcher.h"
#include "platform/Drives.h"
#include "support/FileCopy.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"
#include "ui/MsgDialogs.h"
#include "ui/Placement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Designed client size at 96 dots per inch.
constexpr int DesignWidth = 539;
constexpr int DesignHeight = 527;

// Memory sizes offered, in MB. A stored size between two entries is shown and saved as the next
// larger one.
constexpr qint32 MemorySizes[] = {8, 16, 32, 48, 64};
// The size shown for a memory size above the largest of the table.
constexpr int MemoryFallbackIndex = 1;

// Speed is what the entry stores; an item whose Text is a number is shown as written and never
// translated.
struct TCyclesItem {
    qint32 Speed;
    const char* Text; // translated unless it is a number
    bool Translated;
};
// The table order is the cycles box's item order: retranslateUi and ShowOptions address items by
// index here, and the last item must stay the preset.
constexpr TCyclesItem CyclesItems[] = {
    {CyclesAuto, QT_TRANSLATE_NOOP("TAppSettingsDialog", "Set automatically"), true},
    {CyclesMax, QT_TRANSLATE_NOOP("TAppSettingsDialog", "Set to maximum"), true},
    {5000, "5 000", false},
    {10000, "10 000", false},
    {25000, "25 000", false},
    {50000, "50 000", false},
    {CyclesPreset, QT_TRANSLATE_NOOP("TAppSettingsDialog", "Use preset"), true},
};
// The last item; a stored speed that matches no item is shown as this one.
constexpr int CyclesPresetIndex = int(std::size(CyclesItems)) - 1;

// Drive letters offered for the hard drive and the CD: A to Y.
QStringList DriveLetters()
{
    // 'A' to 'Y' inclusive, 25 letters.
    QStringList letters;
    for (char letter = 'A'; letter <= 'Y'; ++letter)
        letters << QString(QLatin1Char(letter));
    return letters;
}

// The letter's item of a letter box; the fallback's item when the letter is not offered.
int LetterIndex(const QComboBox* box, QChar letter, QChar fallback)
{
    // MatchFixedString ignores case, so a stored "c" finds "C"; the fallbacks used, C and D, are
    // always offered.
    const int index = box->findText(QString(letter), Qt::MatchFixedString);
    return index >= 0 ? index : box->findText(QString(fallback));
}

template <class TWidget>
TWidget* MakeWidget(QWidget* parent, const char* name)
{
    // Owned by parent; the object name lets it be found by name among the dialog's children.
    auto* widget = new TWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A drop-down list as wide as its longest item, also after a language switch.
QComboBox* MakeList(QWidget* parent, const char* name)
{
    auto* box = MakeWidget<QComboBox>(parent, name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

} // namespace

// One "volume (drive)" item per drive; this exact text is what the entry stores as its CD path and
// what Execute searches for.
QStringList DriveListItems(const QList<TDriveProperties>& drives)
{
    QStringList items;
    for (const TDriveProperties& drive : drives)
        items << drive.VolName + QStringLiteral(" (") + drive.DriveName + QLatin1Char(')');
    return items;
}

// Rounds to the nearest multiple of 5, with halves going up: 47 gives 49 / 5 * 5 = 45, 48 gives
// 50, and 100 stays 100.
int RoundVolume(int position)
{
    return (position + 2) / 5 * 5;
}

// A name no entry has yet, case ignored, made by appending " (n)" from 2 up: "Keen" gives "Keen
// (2)", or "Keen (3)" when that is taken, and "Keen (2)" is first cut back to "Keen". An empty
// name is returned as it is.
QString DuplicateName(const QString& name, const TAppList& apps)
{
    if (name.isEmpty())
        return name;
    // "Keen (2)" is counted on from "Keen".
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    const QRegularExpressionMatch match = numbered.match(name);
    const QString base = match.hasMatch() ? match.captured(1) : name;
    const auto taken = [&apps](const QString& candidate) {
        return std::any_of(apps.begin(), apps.end(), [&candidate](const auto& app) {
            return app->AppName.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    // Ends because the list is finite: one of its size plus one numbers is free.
    for (int number = 2;; ++number) {
        const QString candidate = base + QStringLiteral(" (%1)").arg(number);
        if (!taken(candidate))
            return candidate;
    }
}

TAppSettingsDialog::TAppSettingsDialog(const TBasicSettings* settings, TShellDirDialog* dirDialog,
                                       TSelectFromListDialog* listEditor, QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
    , FSettings(settings)
    , FDirDialog(dirDialog)
    , FListEditor(listEditor)
{
    setObjectName(QStringLiteral("AppSettingsDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Name, category and icon.
    imgIcon = MakeWidget<QLabel>(this, "imgIcon");
    // A 32-pixel box scaled to the monitor; the picture is stretched to fill it.
    imgIcon->setFixedSize(ScaleToMonitor(32, this), ScaleToMonitor(32, this));
    imgIcon->setScaledContents(true);
    edAppName = MakeEdit(this, "edAppName");
    lbAppName = MakeLabel(this, "lbAppName", edAppName);
    cbCategory = MakeWidget<QComboBox>(this, "cbCategory");
    // Editable so that a new category can be typed; NoInsert keeps the typed text out of the list,
    // and Execute reads it with currentText.
    cbCategory->setEditable(true);
    cbCategory->setInsertPolicy(QComboBox::NoInsert);
    lbCategory = MakeLabel(this, "lbCategory", cbCategory);
    auto* top = new QGridLayout;
    top->addWidget(imgIcon, 0, 0, 2, 1, Qt::AlignTop);
    top->addWidget(lbAppName, 0, 1);
    top->addWidget(edAppName, 0, 2);
    top->addWidget(lbCategory, 1, 1);
    top->addWidget(cbCategory, 1, 2);
    top->setColumnStretch(2, 1);
    top->setColumnMinimumWidth(0, ScaleToMonitor(40, this));

    // The hard drive.
    gbHardDrive = MakeWidget<QGroupBox>(this, "gbHardDrive");
    cbHardDrive = MakeList(gbHardDrive, "cbHardDrive");
    cbHardDrive->addItems(DriveLetters());
    // Letters C and D until Execute sets the entry's.
    cbHardDrive->setCurrentText(QStringLiteral("C"));
    lbArrow = MakeLabel(gbHardDrive, "lbArrow");
    lbArrow->setText(QStringLiteral("=>"));
    edAppPath = MakeEdit(gbHardDrive, "edAppPath");
    btPath = MakeToolButton(gbHardDrive, "btPath", QStyle::SP_DirOpenIcon);
    auto* hardDrive = new QHBoxLayout(gbHardDrive);
    hardDrive->addWidget(cbHardDrive);
    hardDrive->addWidget(lbArrow);
    hardDrive->addWidget(edAppPath, 1);
    hardDrive->addWidget(btPath);

    // The CD drive.
    gbCdDrive = new TCheckGroupBox(this);
    gbCdDrive->setObjectName(QStringLiteral("gbCdDrive"));
    cbCdRomDrive = MakeList(gbCdDrive, "cbCdRomDrive");
    cbCdRomDrive->addItems(DriveLetters());
    cbCdRomDrive->setCurrentText(QStringLiteral("D"));
    rbDrive = MakeWidget<QRadioButton>(gbCdDrive, "rbDrive");
    rbIsoIMage = MakeWidget<QRadioButton>(gbCdDrive, "rbIsoIMage");
    // Execute sets the entry's mode through SetCdMode.
    rbIsoIMage->setChecked(true);
    cbDrive = MakeWidget<QComboBox>(gbCdDrive, "cbDrive");
    // The drive list is not sized to its items: it is at least 12 characters wide and stretched by
    // the layout.
    cbDrive->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbDrive->setMinimumContentsLength(12);
    btRebuild = MakeToolButton(gbCdDrive, "btRebuild", QStyle::SP_BrowserReload);
    edIsoFile = MakeEdit(gbCdDrive, "edIsoFile");
    btIsoFile = MakeToolButton(gbCdDrive, "btIsoFile", QStyle::SP_DialogOpenButton);
    auto* cdMode = new QHBoxLayout;
    cdMode->addWidget(cbCdRomDrive);
    cdMode->addWidget(rbDrive);
    cdMode->addWidget(rbIsoIMage);
    cdMode->addStretch(1);
    auto* cdSource = new QHBoxLayout;
    cdSource->addWidget(cbDrive, 1);
    cdSource->addWidget(btRebuild);
    cdSource->addWidget(edIsoFile, 1);
    cdSource->addWidget(btIsoFile);
    auto* cdDrive = new QVBoxLayout(gbCdDrive);
    cdDrive->addLayout(cdMode);
    cdDrive->addLayout(cdSource);

    // The configuration choice.
    rgConfig = MakeWidget<QGroupBox>(this, "rgConfig");
    rbGlobal = MakeWidget<QRadioButton>(rgConfig, "rbGlobal");
    rbAppSpecific = MakeWidget<QRadioButton>(rgConfig, "rbAppSpecific");
    rbGlobal->setChecked(true);
    // The group makes the two configuration buttons exclusive; the code reads the buttons
    // themselves, not the ids.
    rgConfigButtons = new QButtonGroup(this);
    rgConfigButtons->addButton(rbGlobal, 0);
    rgConfigButtons->addButton(rbAppSpecific, 1);
    auto* config = new QVBoxLayout(rgConfig);
    config->addWidget(rbGlobal);
    config->addWidget(rbAppSpecific);
    config->addStretch(1);
    auto* mounts = new QHBoxLayout;
    mounts->addWidget(gbCdDrive, 1);
    mounts->addWidget(rgConfig);

    // The DOSBox options.
    gbOptions = MakeWidget<QGroupBox>(this, "gbOptions");
    cxFullScreen = MakeWidget<QCheckBox>(gbOptions, "cxFullScreen");
    cxAutoEnd = MakeWidget<QCheckBox>(gbOptions, "cxAutoEnd");
    cxAutoClose = MakeWidget<QCheckBox>(gbOptions, "cxAutoClose");
    cbMemSize = MakeList(gbOptions, "cbMemSize");
    // Each item carries its size as data, but OK reads the size from MemorySizes by index.
    for (const qint32 size : MemorySizes)
        cbMemSize->addItem(QString::number(size) + QStringLiteral(" MB"), size);
    lbMemSize = MakeLabel(gbOptions, "lbMemSize", cbMemSize);
    cbCycles = MakeList(gbOptions, "cbCycles");
    for (const TCyclesItem& item : CyclesItems)
        cbCycles->addItem(QLatin1String(item.Text), item.Speed);
    lbCycles = MakeLabel(gbOptions, "lbCycles", cbCycles);
    bbReset = MakeWidget<QPushButton>(gbOptions, "bbReset");
    bbEditConfig = MakeWidget<QPushButton>(gbOptions, "bbEditConfig");
    auto* options = new QGridLayout(gbOptions);
    options->addWidget(cxFullScreen, 0, 0);
    options->addWidget(cxAutoEnd, 1, 0);
    options->addWidget(cxAutoClose, 2, 0);
    options->addWidget(lbMemSize, 0, 1);
    options->addWidget(cbMemSize, 0, 2);
    options->addWidget(lbCycles, 1, 1);
    options->addWidget(cbCycles, 1, 2);
    auto* optionButtons = new QHBoxLayout;
    optionButtons->addStretch(1);
    optionButtons->addWidget(bbReset);
    optionButtons->addWidget(bbEditConfig);
    options->addLayout(optionButtons, 2, 1, 1, 2);
    options->setColumnStretch(0, 1);

    // The pages.
    pcSettings = MakeWidget<QTabWidget>(this, "pcSettings");
    tsGeneral = BuildGeneralPage();
    paAudio = BuildAudioPage();
    // Tab texts are set by retranslateUi.
    pcSettings->addTab(tsGeneral, QString());
    pcSettings->addTab(paAudio, QString());

    btbOK = MakeWidget<QPushButton>(this, "btbOK");
    // As the default button, OK is pressed by Enter in a field.
    btbOK->setDefault(true);
    btbCancel = MakeWidget<QPushButton>(this, "btbCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btbOK);
    buttons->addWidget(btbCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gbHardDrive);
    layout->addLayout(mounts);
    layout->addWidget(gbOptions);
    layout->addWidget(pcSettings, 1);
    layout->addLayout(buttons);

    connect(btbOK, &QPushButton::clicked, this, &TAppSettingsDialog::btbOKClick);
    connect(btbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btPath, &QToolButton::clicked, this, &TAppSettingsDialog::btPathClick);
    connect(btRebuild, &QToolButton::clicked, this, &TAppSettingsDialog::btRebuildClick);
    connect(btIsoFile, &QToolButton::clicked, this, &TAppSettingsDialog::btIsoFileClick);
    // activated fires only on the user's choice, not on setCurrentIndex, so Execute setting the
    // letter does not rewrite the commands.
    connect(cbHardDrive, &QComboBox::activated, this, &TAppSettingsDialog::cbHardDriveCloseUp);
    connect(rbDrive, &QRadioButton::clicked, this, &TAppSettingsDialog::rbDriveClick);
    connect(rbIsoIMage, &QRadioButton::clicked, this, &TAppSettingsDialog::rbIsoIMageClick);
    // The choice changes with either button; one handler looks at the new state.
    connect(rbAppSpecific, &QRadioButton::toggled, this, &TAppSettingsDialog::rgConfigClick);
    connect(bbEditConfig, &QPushButton::clicked, this, &TAppSettingsDialog::bbEditConfigClick);
    connect(bbReset, &QPushButton::clicked, this, &TAppSettingsDialog::bbResetClick);
    connect(cxAutoEnd, &QCheckBox::clicked, this, &TAppSettingsDialog::cxAutoEndClick);

    // Creation: the drive list is built once here and on request.
    UpdateDriveList();
    LastDrive.clear();
    // Texts are set before sizing, so the minimum size hint counts them.
    retranslateUi();
    resize(std::max(ScaleToMonitor(DesignWidth, this), minimumSizeHint().width()),
           std::max(ScaleToMonitor(DesignHeight, this), minimumSizeHint().height()));
}

TAppSettingsDialog::~TAppSettingsDialog() = default;

// The first item, "Default installation", carries empty data. Each configured program follows,
// plus current if it is not in the list, so an entry's DOSBox stays selectable.
void TAppSettingsDialog::FillDosBoxList(const QString& current)
{
    cbDosBox->clear();
    cbDosBox->addItem(tr("Default installation"), QString());
    QStringList programs = FSettings ? FSettings->DosBoxList : QStringList();
    if (!current.isEmpty() && !programs.contains(current))
        programs << current;
    const TDosBoxProbeCache cache;
    for (const QString& program : programs) {
        // What is known already; the entry dialog never waits for a DOSBox to answer.
        const auto known = cache.Find(program);
        // Each item is labelled "not found" for a missing file, with the cached description when
        // one is known, or by the path alone.
        const QString what = !FileExists(program) ? tr("not found")
                             : known              ? known->Description()
                                                  : QString();
        cbDosBox->addItem(what.isEmpty() ? program : what + QStringLiteral(" – ") + program,
                          program);
    }
    // findData gives -1 for no match, which shows as the default item 0.
    cbDosBox->setCurrentIndex(std::max(cbDosBox->findData(current), 0));
}

QWidget* TAppSettingsDialog::BuildGeneralPage()
{
    auto* page = MakeWidget<QWidget>(pcSettings, "tsGeneral");
    edExeFile = MakeEdit(page, "edExeFile");
    lbExeFile = MakeLabel(page, "lbExeFile", edExeFile);
    btExeFile = MakeToolButton(page, "btExeFile", QStyle::SP_DialogOpenButton);
    edParam = MakeEdit(page, "edParam");
    lbParam = MakeLabel(page, "lbParam", edParam);
    edCommands = MakeEdit(page, "edCommands");
    lbCommands = MakeLabel(page, "lbCommands", edCommands);
    btCommands = MakeToolButton(page, "btCommands", QStyle::SP_FileDialogDetailedView);
    edIconFile = MakeEdit(page, "edIconFile");
    lbIconFile = MakeLabel(page, "lbIconFile", edIconFile);
    btIconFile = MakeToolButton(page, "btIconFile", QStyle::SP_DialogOpenButton);
    edMapperFile = MakeEdit(page, "edMapperFile");
    lbMapperFile = MakeLabel(page, "lbMapperFile", edMapperFile);
    btMapper = MakeToolButton(page, "btMapper", QStyle::SP_DialogOpenButton);
    edManFile = MakeEdit(page, "edManFile");
    lbManFile = MakeLabel(page, "lbManFile", edManFile);
    btManFile = MakeToolButton(page, "btManFile", QStyle::SP_DialogOpenButton);
    edDescription = MakeEdit(page, "edDescription");
    lbDescription = MakeLabel(page, "lbDescription", edDescription);
    cbDosBox = MakeWidget<QComboBox>(page, "cbDosBox");
    lbDosBox = MakeLabel(page, "lbDosBox", cbDosBox);

    auto* grid = new QGridLayout(page);
    // A row without a button lets its field span the button's column too.
    const auto addRow = [grid](int row, QLabel* label, QLineEdit* edit, QToolButton* button) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1, 1, button ? 1 : 2);
        if (button)
            grid->addWidget(button, row, 2);
    };
    addRow(0, lbExeFile, edExeFile, btExeFile);
    addRow(1, lbParam, edParam, nullptr);
    addRow(2, lbCommands, edCommands, btCommands);
    addRow(3, lbIconFile, edIconFile, btIconFile);
    addRow(4, lbMapperFile, edMapperFile, btMapper);
    addRow(5, lbManFile, edManFile, btManFile);
    addRow(6, lbDescription, edDescription, nullptr);
    grid->addWidget(lbDosBox, 7, 0);
    grid->addWidget(cbDosBox, 7, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row 8 is empty and takes the spare height, keeping the rows at the top.
    grid->setRowStretch(8, 1);

    connect(btExeFile, &QToolButton::clicked, this, &TAppSettingsDialog::btExeFileClick);
    connect(btCommands, &QToolButton::clicked, this, &TAppSettingsDialog::btCommandsClick);
    connect(btIconFile, &QToolButton::clicked, this, &TAppSettingsDialog::btIconFileClick);
    connect(btMapper, &QToolButton::clicked, this, &TAppSettingsDialog::btMapperClick);
    connect(btManFile, &QToolButton::clicked, this, &TAppSettingsDialog::btManFileClick);
    return page;
}

QWidget* TAppSettingsDialog::BuildAudioPage()
{
    auto* page = MakeWidget<QWidget>(pcSettings, "paAudio");
    cbChannels = MakeList(page, "cbChannels");
    // Items in MixerChannelList order; the last channel is the fallback in ResetMixerControls and
    // ShowMixerItem.
    for (int i = 0; i < MixerChannelCount; ++i)
        cbChannels->addItem(QLatin1String(MixerChannelList[i].Name));
    cbChannels->setCurrentIndex(0);
    lbChannels = MakeLabel(page, "lbChannels", cbChannels);

    gbVolume = MakeWidget<QGroupBox>(page, "gbVolume");
    // Both sliders run 0 to 100 in steps of 5 and start at 50; only the page step differs (25
    // left, 10 right).
    const auto makeSlider = [this](const char* name, int pageStep) {
        auto* slider = MakeWidget<QSlider>(gbVolume, name);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setSingleStep(5);
        slider->setPageStep(pageStep);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(10);
        slider->setValue(50);
        return slider;
    };
    tbLeft = makeSlider("tbLeft", 25);
    tbRight = makeSlider("tbRight", 10);
    lbLeft = MakeLabel(gbVolume, "lbLeft", tbLeft);
    lbRight = MakeLabel(gbVolume, "lbRight", tbRight);
    lbLeftMin = MakeLabel(gbVolume, "lbLeftMin");
    lbLeftMax = MakeLabel(gbVolume, "lbLeftMax");
    lbRightMin = MakeLabel(gbVolume, "lbRightMin");
    lbRightMax = MakeLabel(gbVolume, "lbRightMax");
    cbConnect = MakeWidget<QCheckBox>(gbVolume, "cbConnect");
    cbConnect->setChecked(true);
    auto* volume = new QGridLayout(gbVolume);
    volume->addWidget(lbLeft, 0, 0);
    volume->addWidget(lbLeftMin, 0, 1);
    volume->addWidget(tbLeft, 0, 2);
    volume->addWidget(lbLeftMax, 0, 3);
    volume->addWidget(lbRight, 1, 0);
    volume->addWidget(lbRightMin, 1, 1);
    volume->addWidget(tbRight, 1, 2);
    volume->addWidget(lbRightMax, 1, 3);
    volume->addWidget(cbConnect, 2, 0, 1, 4);
    volume->setColumnStretch(2, 1);

    bbAddMixer = MakeWidget<QPushButton>(page, "bbAddMixer");
    bbRemMixer = MakeWidget<QPushButton>(page, "bbRemMixer");
    lbMixerSettings = MakeWidget<QListWidget>(page, "lbMixerSettings");
    lbMixerSettings->setSelectionMode(QAbstractItemView::SingleSelection);
    bbUp = MakeToolButton(page, "bbUp", QStyle::SP_ArrowUp);
    bbDown = MakeToolButton(page, "bbDown", QStyle::SP_ArrowDown);
    bbClearMixer = MakeToolButton(page, "bbClearMixer", QStyle::SP_TrashIcon);

    auto* channel = new QHBoxLayout;
    channel->addWidget(lbChannels);
    channel->addWidget(cbChannels, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(channel);
    left->addWidget(gbVolume);
    left->addStretch(1);
    auto* addRemove = new QVBoxLayout;
    // Spacing as tall as the channel box lines the Add button up with the volume group.
    addRemove->addSpacing(cbChannels->sizeHint().height());
    addRemove->addWidget(bbAddMixer);
    addRemove->addWidget(bbRemMixer);
    addRemove->addStretch(1);
    auto* order = new QVBoxLayout;
    order->addWidget(bbUp);
    order->addWidget(bbDown);
    order->addStretch(1);
    order->addWidget(bbClearMixer);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 3);
    layout->addLayout(addRemove);
    layout->addWidget(lbMixerSettings, 2);
    layout->addLayout(order);

    // With Connect checked each slider sets the other; setValue with an equal value emits nothing,
    // so the pair does not loop.
    connect(tbLeft, &QSlider::valueChanged, this, &TAppSettingsDialog::tbLeftChange);
    connect(tbRight, &QSlider::valueChanged, this, &TAppSettingsDialog::tbRightChange);
    connect(lbMixerSettings, &QListWidget::itemClicked, this,
            &TAppSettingsDialog::lbMixerSettingsClick);
    // The controls follow the line chosen with the keyboard too; the list's own changes while
    // lines are added, moved or removed block this and show the line themselves.
    connect(lbMixerSettings, &QListWidget::currentRowChanged, this,
            &TAppSettingsDialog::ShowMixerItem);
    connect(bbAddMixer, &QPushButton::clicked, this, &TAppSettingsDialog::bbAddMixerClick);
    connect(bbRemMixer, &QPushButton::clicked, this, &TAppSettingsDialog::bbRemMixerClick);
    connect(bbClearMixer, &QToolButton::clicked, this, &TAppSettingsDialog::bbClearMixerClick);
    connect(bbUp, &QToolButton::clicked, this, &TAppSettingsDialog::bbUpClick);
    connect(bbDown, &QToolButton::clicked, this, &TAppSettingsDialog::bbDownClick);
    return page;
}

void TAppSettingsDialog::retranslateUi()
{
    // The title depends on FKind, so Execute calls this again after setting it.
    setWindowTitle(FKind == TEntryKind::New ? tr("New DOS application")
                                            : tr("Edit settings for DOS application"));
    lbAppName->setText(tr("Name:"));
    lbCategory->setText(tr("Category:"));
    gbHardDrive->setTitle(tr("Mount drive to path:"));
    SetHint(btPath, tr("Select path to be mounted"));
    gbCdDrive->SetCaption(tr("Mount CD drive:"));
    rbDrive->setText(tr("to physical drive"));
    rbIsoIMage->setText(tr("to ISO image"));
    SetHint(btRebuild, tr("Rebuild the list of CD drives"));
    SetHint(btIsoFile, tr("Select ISO image"));
    rgConfig->setTitle(tr("Select configuration"));
    rbGlobal->setText(tr("Global"));
    rbAppSpecific->setText(tr("Application specific"));
    gbOptions->setTitle(tr("Options:"));
    cxFullScreen->setText(tr("Full screen"));
    cxAutoEnd->setText(tr("Close DOSBox automatically at end of execution"));
    cxAutoClose->setText(tr("Close also Tarvik application automatically"));
    lbMemSize->setText(tr("Memory size:"));
    lbCycles->setText(tr("Instructions per ms:"));
    // Only the translated cycle items get new text; the numbers stay.
    for (int i = 0; i < int(std::size(CyclesItems)); ++i) {
        if (CyclesItems[i].Translated)
            cbCycles->setItemText(i, tr(CyclesItems[i].Text));
    }
    bbReset->setText(tr("Default options"));
    bbEditConfig->setText(tr("Edit configuration"));
    pcSettings->setTabText(0, tr("General settings"));
    pcSettings->setTabText(1, tr("Audio mixer"));
    btbOK->setText(tr("OK"));
    btbCancel->setText(tr("Cancel"));

    lbExeFile->setText(tr("Application to be started:"));
    SetHint(btExeFile, tr("Select executable to run on startup"));
    lbParam->setText(tr("Parameters:"));
    lbCommands->setText(tr("Additional commands on startup:"));
    SetHint(btCommands, tr("Edit commands"));
    lbIconFile->setText(tr("Icon file:"));
    SetHint(btIconFile, tr("Select icon"));
    lbMapperFile->setText(tr("Mapper file:"));
    SetHint(btMapper, tr("Select mapper file"));
    lbManFile->setText(tr("Manual:"));
    SetHint(btManFile, tr("Select manual"));
    lbDescription->setText(tr("Description:"));
    lbDosBox->setText(tr("DOSBox:"));
    // cbDosBox is empty until FillDosBoxList first runs.
    if (cbDosBox->count() > 0)
        cbDosBox->setItemText(0, tr("Default installation"));

    lbChannels->setText(tr("Channel:"));
    for (int i = 0; i < MixerChannelCount; ++i)
        cbChannels->setItemText(i, tr(MixerChannelList[i].Name));
    gbVolume->setTitle(tr("Volume control:"));
    lbLeft->setText(tr("Left:"));
    lbRight->setText(tr("Right:"));
    for (QLabel* label : {lbLeftMin, lbRightMin})
        label->setText(QStringLiteral("0"));
    for (QLabel* label : {lbLeftMax, lbRightMax})
        label->setText(tr("100%"));
    cbConnect->setText(tr("Connect sliders"));
    bbAddMixer->setText(tr("Add"));
    bbAddMixer->setToolTip(tr("Add channel"));
    bbRemMixer->setText(tr("Remove"));
    bbRemMixer->setToolTip(tr("Remove selected channel"));
    SetHint(bbUp, tr("Move selected channel up"));
    SetHint(bbDown, tr("Move selected channel down"));
    SetHint(bbClearMixer, tr("Remove all channels"));

    // A list keeps the minimum width of its first texts; the new ones must not be cut.
    for (QComboBox* box : {cbCycles, cbChannels}) {
        box->setMinimumWidth(0);
        box->setMinimumWidth(box->sizeHint().width());
    }
}

// --- Helpers ---------------------------------------------------------------------------------

TShellDirDialog* TAppSettingsDialog::DirDialog()
{
    // Created on first use when the caller passed none, with this dialog as its parent.
    if (!FDirDialog)
        FDirDialog = new TShellDirDialog(this);
    return FDirDialog;
}

TSelectFromListDialog* TAppSettingsDialog::ListEditor()
{
    if (!FListEditor)
        FListEditor = new TSelectFromListDialog(this);
    return FListEditor;
}

QString TAppSettingsDialog::AppFolder() const
{
    return AddTrailingDelimiter(edAppPath->text());
}

QString TAppSettingsDialog::AppConfigFile() const
{
    // Without a folder there is no application configuration: never a file in the current
    // folder.
    const QString folder = AppFolder();
    // The configuration file named AppConfigName in the mounted folder.
    return folder.isEmpty() ? QString() : folder + AppConfigName;
}

bool TAppSettingsDialog::AppConfigChosen() const
{
    return rbAppSpecific->isChecked();
}

QString TAppSettingsDialog::OptionsConfigFile() const
{
    // The application's own file only when it is chosen and exists; otherwise empty.
    const QString own = AppConfigChosen() ? AppConfigFile() : QString();
    return FileExists(own) ? own : QString();
}

void TAppSettingsDialog::ShowIcon()
{
    // Nothing is shown until Execute has made NewIcons.
    if (NewIcons)
        imgIcon->setPixmap(NewIcons->LargeImage());
}

// --- Drives ----------------------------------------------------------------------------------

void TAppSettingsDialog::UpdateDriveList()
{
    QList<TDriveProperties> drives;
    // Only CD-ROM drives are listed.
    GetDriveList(drives, DriveTypeBit(dtCdRom));
    // The chosen drive's text is found again after the rebuild; when it is gone, the first item is
    // chosen.
    const QString chosen = cbDrive->currentText();
    cbDrive->clear();
    cbDrive->addItems(DriveListItems(drives));
    // The entry's drive is not lost because its disc is out or its drive is missing now.
    if (!FEntryCdDrive.isEmpty() && cbDrive->findText(FEntryCdDrive) < 0)
        cbDrive->addItem(FEntryCdDrive);
    if (cbDrive->count() > 0)
        cbDrive->setCurrentIndex(std::max(cbDrive->findText(chosen), 0));
}

void TAppSettingsDialog::ShowCdMode(bool iso)
{
    // Physical-drive mode with no drive listed falls back to ISO with a message, and the radio
    // buttons are set to match.
    if (!iso && cbDrive->count() == 0) {
        ErrorDialog(this, tr("No physical CD drives available!"));
        iso = true;
    }
    SetCdMode(iso);
}

void TAppSettingsDialog::SetCdMode(bool iso)
{
    // Shows only the controls of one mode and checks its radio button, without any message, so
    // Execute can show a stored entry with it.
    cbDrive->setVisible(!iso);
    btRebuild->setVisible(!iso);
    edIsoFile->setVisible(iso);
    btIsoFile->setVisible(iso);
    (iso ? rbIsoIMage : rbDrive)->setChecked(true);
}

void TAppSettingsDialog::btRebuildClick()
{
    RunGuarded(this, [this] { UpdateDriveList(); });
}

void TAppSettingsDialog::rbDriveClick()
{
    // Reacts only while the dialog is shown.
    if (isVisible())
        RunGuarded(this, [this] { ShowCdMode(false); });
}

void TAppSettingsDialog::rbIsoIMageClick()
{
    if (isVisible())
        RunGuarded(this, [this] { ShowCdMode(true); });
}

void TAppSettingsDialog::cbHardDriveCloseUp(int index)
{
    // Rewrites drive references in the startup commands with the new letter: with LastDrive "C"
    // and a new "E", "c:\keen" becomes "E:\keen", since case is ignored in the search.
    const QString letter = cbHardDrive->itemText(index);
    if (!LastDrive.isEmpty()) {
        QString commands = edCommands->text();
        commands.replace(LastDrive + QLatin1Char(':'), letter + QLatin1Char(':'),
                         Qt::CaseInsensitive);
        edCommands->setText(commands);
    }
    LastDrive = letter;
}

// --- Options ---------------------------------------------------------------------------------

void TAppSettingsDialog::ShowOptions()
{
    const TDosBoxApp& app = *FDosBoxApp;
    cxFullScreen->setChecked(app.FullScreen);
    cxAutoEnd->setChecked(app.AutoEnd);
    // Auto close shows checked only with auto end on, and can only be used then.
    cxAutoClose->setChecked(app.AutoEnd && app.AutoClose);
    cxAutoClose->setEnabled(app.AutoEnd);
    edMapperFile->setText(app.AppMapper);

    // The first size at least the stored one: 24 shows 32, and a size above 64 shows item 1 (16
    // MB).
    int memory = MemoryFallbackIndex;
    for (int i = 0; i < int(std::size(MemorySizes)); ++i) {
        if (MemorySizes[i] >= app.MemSize) {
            memory = i;
            break;
        }
    }
    cbMemSize->setCurrentIndex(memory);

    // A speed that no item has is shown as "Use preset".
    int cycles = CyclesPresetIndex;
    for (int i = 0; i < int(std::size(CyclesItems)); ++i) {
        if (CyclesItems[i].Speed == app.Speed) {
            cycles = i;
            break;
        }
    }
    cbCycles->setCurrentIndex(cycles);
}

void TAppSettingsDialog::rgConfigClick()
{
    // Only the user's own choice loads options; filling the dialog does not.
    if (!isVisible() || !FDosBoxApp)
        return;
    RunGuarded(this, [this] {
        // A missing application configuration is copied on OK only: Cancel leaves no file.
        FCopyAppConfig = AppConfigChosen();
        // Editing is offered only for the application configuration.
        bbEditConfig->setEnabled(AppConfigChosen());
        // The options shown are reloaded from the chosen configuration, which is empty for the
        // global choice or a missing file.
        FDosBoxApp->LoadConfig(OptionsConfigFile());
        ShowOptions();
    });
}

void TAppSettingsDialog::bbEditConfigClick()
{
    RunGuarded(this, [this] {
        const QString file = AppConfigFile();
        if (!FileExists(file)) {
            if (!ConfirmDialog(this, tr("No application specific configuration found!\r\n"
                                  "Copy global configuration to application path?"))) {
                // The user said no to the copy: OK does not make it either.
                FCopyAppConfig = false;
                return;
            }
            // The copy starts from the selected DOSBox's own configuration when InstalledConfig
            // gives one, and otherwise from the entry's configuration.
            const QString installed = InstalledConfig();
            if (installed.isEmpty())
                FDosBoxApp->CopyConfig(file);
            else
                CopyFileTS(installed, file, -1, 262144);
        }
        StartTextEditor(FSettings ? FSettings->TextEditor : QString(), file);
        // The editor runs on its own: what it saves later is read at the next load.
        FDosBoxApp->LoadConfig(file);
        ShowOptions();
    });
}

void TAppSettingsDialog::bbResetClick()
{
    RunGuarded(this, [this] {
        FDosBoxApp->LoadConfig(OptionsConfigFile());
        // Reloaded options plus the default end behaviour: auto end on, auto close off.
        FDosBoxApp->AutoEnd = true;
        FDosBoxApp->AutoClose = false;
        ShowOptions();
    });
}

void TAppSettingsDialog::cxAutoEndClick()
{
    // Written into the working copy at once, so ShowOptions can enable or clear Auto close.
    FDosBoxApp->AutoEnd = cxAutoEnd->isChecked();
    ShowOptions();
}

// --- Pickers ---------------------------------------------------------------------------------

void TAppSettingsDialog::btPathClick()
{
    RunGuarded(this, [this] {
        const QString root = FSettings ? FSettings->RootPath : QString();
        // Starts at the nearest existing parent of the typed path, or else at the root path
        // setting.
        QString dir = GetExistingParentPath(edAppPath->text(), root);
        if (dir.isEmpty())
            dir = root;
        // TryFormat puts the drive letter into the %s.
        const QString title = TryFormat(tr("Select path to be mounted as drive %s"),
                                        {cbHardDrive->currentText()});
        if (DirDialog()->Execute(title, false, true, false, root, dir))
            edAppPath->setText(dir);
    });
}

void TAppSettingsDialog::btExeFileClick()
{
    RunGuarded(this, [this] {
        const QString folder = edAppPath->text();
        // Starts in the folder of the stored program, under the mounted path, after turning its
        // DOS form back into a native path.
        const QString start =
            edExeFile->text().isEmpty()
                ? folder
                : AddPath(folder, ExtractFilePath(NativeProgramPath(edExeFile->text())));
        const QStringList files =
            RunFilePicker(this, tr("Select executable for startup"), start,
                          {{tr("DOS programs"), QStringLiteral("*.exe;*.com;*.bat")},
                           {tr("Executables"), QStringLiteral("*.exe;*.com")},
                           {tr("Batch files"), QStringLiteral("*.bat")},
                           {tr("All"), QStringLiteral("*.*")}});
        if (files.isEmpty())
            return;
        // A program outside the mounted folder is refused, since it would not lie on the mounted
        // drive.
        if (IsSubPath(folder, files.first())) {
            // Stored as DOS reads it: SUB\PLAY.EXE.
            edExeFile->setText(DosProgramPath(MakeRelativePath(folder, files.first())));
        } else {
            ErrorDialog(this, TryFormat(tr("The executable file must be located beneath the root "
                                     "path:\r\n%s\r\nPlease try again!"),
                                  {folder}));
        }
    });
}

void TAppSettingsDialog::btIconFileClick()
{
    RunGuarded(this, [this] {
        const QString root = FSettings ? FSettings->RootPath : QString();
        const QString start = edIconFile->text().isEmpty()
                                  ? edAppPath->text()
                                  : GetExistingParentPath(edIconFile->text(), root);
        const QStringList files =
            RunFilePicker(this, tr("Select file with icon for this application"), start,
                          {{tr("Image"), QStringLiteral("*.ico;*.bmp;*.png")},
                           {tr("Executables"), QStringLiteral("*.exe;*.dll")},
                           {tr("All"), QStringLiteral("*.*")}});
        if (files.isEmpty())
            return;
        edIconFile->setText(files.first());
        // Loaded into NewIcons at once so the dialog shows it; on OK the picture cache is told to
        // forget this file.
        NewIcons->LoadFromFile(files.first());
        ShowIcon();
    });
}

void TAppSettingsDialog::btIsoFileClick()
{
    RunGuarded(this, [this] {
        QString start = edAppPath->text();
        if (!edIsoFile->text().isEmpty()) {
            // The folder of the first image named in the field.
            QString rest = edIsoFile->text();
            // ReadNxtQuotedStr takes the first, possibly quoted, name from a copy, so the field is
            // left as it is.
            start = ExtractFilePath(ReadNxtQuotedStr(rest, QLatin1Char(' '), QLatin1Char('"')));
        }
        const QString title = TryFormat(tr("Select iso image to be mounted as drive %s"),
                                        {cbCdRomDrive->currentText()});
        // Every picked file goes through QuoteIfSpace and is followed by a blank.
        const QStringList files = RunFilePicker(
            this, title, start, {{tr("ISO images"), QStringLiteral("*.iso;*.cue")}}, true);
        if (files.isEmpty())
            return;
        QString text;
        for (const QString& file : files)
            text += QuoteIfSpace(file) + QLatin1Char(' ');
        edIsoFile->setText(text);
    });
}

void TAppSettingsDialog::btManFileClick()
{
    RunGuarded(this, [this] {
        // Starts in the manual's folder, or in the mounted folder when there is no manual.
        const QString start = edManFile->text().isEmpty() ? edAppPath->text()
                                                          : ExtractFilePath(edManFile->text());
        const QStringList files =
            RunFilePicker(this, tr("Select manual for this application"), start,
                          {{tr("Text files"), QStringLiteral("*.txt")},
                           {tr("HTML files"), QStringLiteral("*.htm;*.html")},
                           {tr("PDF files"), QStringLiteral("*.pdf")},
                           {tr("All"), QStringLiteral("*.*")}});
        if (!files.isEmpty())
            edManFile->setText(files.first());
    });
}

void TAppSettingsDialog::btMapperClick()
{
    RunGuarded(this, [this] {
        QString start = ExtractFilePath(edMapperFile->text());
        // With no mapper yet it starts in the application folder when that configuration is
        // chosen, and otherwise in the folder of the entry's configuration file.
        if (start.isEmpty()) {
            start = AppConfigChosen() ? edAppPath->text()
                                      : ExtractFilePath(FDosBoxApp->ConfigFile());
        }
        const QStringList files =
            RunFilePicker(this, tr("Select key mapper file"), start,
                          {{tr("DOSBox key mapper files"), QStringLiteral("*.map;*.txt")},
                           {tr("All"), QStringLiteral("*.*")}});
        if (!files.isEmpty())
            edMapperFile->setText(files.first());
    });
}

void TAppSettingsDialog::btCommandsClick()
{
    RunGuarded(this, [this] {
        // The one-line command field is edited as a list and written back only on OK in the list
        // editor.
        QStringList commands = FromDelimitedText(edCommands->text());
        QString chosen;
        if (ListEditor()->Execute(CursorPos(), tr("Edit startup commands"),
                                  tr("List of commands"), QString(), soEdit | soOrder, 1,
                                  TTextChange::tcNone, QString(), commands, chosen, true)
            == TModalResult::mrOk)
            edCommands->setText(ToDelimitedText(commands));
    });
}

// --- Audio page ------------------------------------------------------------------------------

void TAppSettingsDialog::ResetMixerControls()
{
    // Back to the last channel with connected sliders at 50.
    cbChannels->setCurrentIndex(MixerChannelCount - 1);
    cbConnect->setChecked(true);
    tbLeft->setValue(50);
    tbRight->setValue(50);
}

void TAppSettingsDialog::ShowMixerItem(int index)
{
    if (index >= 0 && index < lbMixerSettings->count()) {
        QString rest = lbMixerSettings->item(index)->text();
        // A line reads "keyword left:right"; an unknown keyword shows the last channel, and
        // missing numbers read as 100.
        const QString keyword = ReadNxtStr(rest, QLatin1Char(' ')).trimmed();
        int channel = MixerChannelCount - 1;
        for (int i = 0; i < MixerChannelCount; ++i) {
            if (keyword.compare(QLatin1String(MixerChannelList[i].Keyword), Qt::CaseInsensitive)
                == 0) {
                channel = i;
                break;
            }
        }
        cbChannels->setCurrentIndex(channel);
        const qint64 left = ReadNxtInt(rest, QLatin1Char(':'), 100);
        const qint64 right = ReadNxtInt(rest, QLatin1Char(':'), 100);
        // Connect is set before the sliders: otherwise, with it still checked, setting left would
        // drag right along and "30:70" would show "70:70".
        cbConnect->setChecked(left == right);
        tbLeft->setValue(int(std::clamp<qint64>(left, 0, 100)));
        tbRight->setValue(int(std::clamp<qint64>(right, 0, 100)));
        // Setting the same row emits no currentRowChanged, so this call does not trigger itself.
        lbMixerSettings->setCurrentRow(index);
    } else {
        ResetMixerControls();
        lbMixerSettings->setCurrentRow(-1);
    }
}

void TAppSettingsDialog::tbLeftChange(int value)
{
    if (cbConnect->isChecked())
        tbRight->setValue(value);
}

void TAppSettingsDialog::tbRightChange(int value)
{
    if (cbConnect->isChecked())
        tbLeft->setValue(value);
}

void TAppSettingsDialog::lbMixerSettingsClick()
{
    ShowMixerItem(lbMixerSettings->currentRow());
}

void TAppSettingsDialog::bbAddMixerClick()
{
    // Volumes are rounded to multiples of 5: sliders at 47 and 48 store "45:50".
    const int channel = std::max(cbChannels->currentIndex(), 0);
    const QString line = QLatin1String(MixerChannelList[channel].Keyword) + QLatin1Char(' ')
                         + QString::number(RoundVolume(tbLeft->value())) + QLatin1Char(':')
                         + QString::number(RoundVolume(tbRight->value()));
    // The controls already show the new line (before rounding): they stay as they are.
    const QSignalBlocker quiet(lbMixerSettings);
    lbMixerSettings->addItem(line);
    lbMixerSettings->setCurrentRow(lbMixerSettings->count() - 1);
}

void TAppSettingsDialog::bbRemMixerClick()
{
    const int row = lbMixerSettings->currentRow();
    if (row < 0)
        return;
    {
        const QSignalBlocker quiet(lbMixerSettings);
        delete lbMixerSettings->takeItem(row);
    }
    // Then the line now at the same row is shown, or the new last one; -1 on an empty list resets
    // the controls.
    ShowMixerItem(std::min(row, lbMixerSettings->count() - 1));
}

void TAppSettingsDialog::bbClearMixerClick()
{
    if (!ConfirmDialog(this, tr("Remove all mixer settings?")))
        return;
    {
        const QSignalBlocker quiet(lbMixerSettings);
        lbMixerSettings->clear();
    }
    ShowMixerItem(-1);
}

void TAppSettingsDialog::MoveMixerLine(int step)
{
    const int row = lbMixerSettings->currentRow();
    const int target = row + step;
    // Nothing happens without a current line or at either end of the list.
    if (row < 0 || target < 0 || target >= lbMixerSettings->count())
        return;
    // The line moves with the controls showing it.
    const QSignalBlocker quiet(lbMixerSettings);
    // takeItem hands the item over and insertItem gives it back to the list, so it is not deleted.
    QListWidgetItem* item = lbMixerSettings->takeItem(row);
    lbMixerSettings->insertItem(target, item);
    lbMixerSettings->setCurrentRow(target);
}

void TAppSettingsDialog::bbUpClick()
{
    MoveMixerLine(-1);
}

void TAppSettingsDialog::bbDownClick()
{
    MoveMixerLine(1);
}

QStringList TAppSettingsDialog::MixerLines() const
{
    QStringList lines;
    for (int i = 0; i < lbMixerSettings->count(); ++i)
        lines << lbMixerSettings->item(i)->text();
    return lines;
}

// --- OK and Execute --------------------------------------------------------------------------

bool TAppSettingsDialog::CheckEntry()
{
    // Shows the message, moves the focus to the field at fault and returns false, so each check is
    // one return.
    const auto refuse = [this](QWidget* field, const QString& message) {
        ErrorDialog(this, message);
        field->setFocus();
        return false;
    };
    if (edAppName->text().trimmed().isEmpty())
        return refuse(edAppName, tr("The application needs a name."));
    // Only a checked CD group needs an image or a drive.
    if (gbCdDrive->Checked()) {
        const QString letter = cbCdRomDrive->currentText();
        if (rbIsoIMage->isChecked() && edIsoFile->text().trimmed().isEmpty()) {
            return refuse(edIsoFile, tr("Select the ISO image to be mounted as CD drive %1, or "
                                        "clear \"Mount CD drive\".")
                                         .arg(letter));
        }
        if (rbDrive->isChecked() && cbDrive->currentText().isEmpty()) {
            return refuse(cbDrive, tr("Select the physical drive to be mounted as CD drive %1, "
                                      "or clear \"Mount CD drive\".")
                                       .arg(letter));
        }
    }
    return true;
}

QString TAppSettingsDialog::InstalledConfig() const
{
    // The entry's own configuration starts as that of the DOSBox it runs with: Staging's and
    // DOSBox-X's keys are not 0.74's.
    QString program = cbDosBox->currentData().toString();
    // Empty data means the default installation, which is taken from the settings.
    if (program.isEmpty() && FSettings)
        program = DefaultDosBoxProgram(*FSettings);
    // A missing one is made by the program as it makes it on a start. A program not asked
    // before is asked now: its variant decides where its configuration is.
    if (!FileExists(program))
        return {};
    // Only a known variant whose rules have PassPrimaryConf unset gets a primary configuration
    // created and returned; otherwise the result is empty and callers copy the entry's own
    // configuration.
    if (const TDosBoxInstallation known = TDosBoxProbeCache().Detect(program);
        known.Known() && !VariantRules(known).PassPrimaryConf)
        return CreatePrimaryConfig(known);
    return {};
}

void TAppSettingsDialog::CopyMissingAppConfig()
{
    // Without a folder or a configuration there is nothing to copy; Run then asks.
    const QString file = AppConfigFile();
    // Copies only when rgConfigClick chose the application configuration in this run, it is still
    // chosen, the folder exists and no file is there yet; a refusal in bbEditConfigClick has
    // already cleared FCopyAppConfig.
    if (!FCopyAppConfig || !AppConfigChosen() || !DirectoryExists(edAppPath->text())
        || FileExists(file))
        return;
    // Only now: asking may start the program, and it may write its configuration.
    const QString installed = InstalledConfig();
    // Otherwise the entry's configuration file is the source; a source that does not exist copies
    // nothing.
    const QString source = installed.isEmpty() ? FDosBoxApp->ConfigFile() : installed;
    if (FileExists(source))
        CopyFileTS(source, file, -1, 262144);
}

void TAppSettingsDialog::btbOKClick()
{
    // A failed copy keeps the dialog open with the message.
    RunGuarded(this, [this] {
        // A refused entry keeps the dialog open with the focus on the field at fault.
        if (!CheckEntry())
            return;
        CopyMissingAppConfig();
        accept();
    });
}

// --- Execute ---------------------------------------------------------------------------------

bool TAppSettingsDialog::Execute(const QStringList& Categories, TDosBoxApp& DosBoxApp,
                                 const QString& DefaultCategory, TEntryKind Kind)
{
    // FKind must be set before retranslateUi, which uses it for the title.
    FKind = Kind;
    retranslateUi();
    QStringList categories = Categories;
    // Sorted with case ignored for the box; the caller's list is left as it is.
    std::sort(categories.begin(), categories.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    cbCategory->clear();
    cbCategory->addItems(categories);

    // All edits go to this copy; the caller's entry changes only on OK.
    FDosBoxApp = std::make_unique<TDosBoxApp>(DosBoxApp);
    // No configuration is copied unless the user changes the choice in this run.
    FCopyAppConfig = false;
    const TDosBoxApp& app = *FDosBoxApp;
    edAppName->setText(app.AppName);
    // An entry without a category shows an empty box. On OK, an empty text or the default
    // category's name, case ignored, is stored as no category.
    const int category =
        app.Category.isEmpty() ? -1 : cbCategory->findText(app.Category, Qt::MatchFixedString);
    cbCategory->setCurrentIndex(category);
    // A category the list lacks is still the entry's: it stays in the box.
    if (category < 0)
        cbCategory->setEditText(app.Category);
    edAppPath->setText(app.AppPath);
    cbHardDrive->setCurrentIndex(LetterIndex(cbHardDrive, app.HardDrv, QLatin1Char('C')));
    // LastDrive starts at the entry's letter, so a later change rewrites that letter in its
    // commands.
    LastDrive = cbHardDrive->currentText();
    cbCdRomDrive->setCurrentIndex(LetterIndex(cbCdRomDrive, app.CdDrv, QLatin1Char('D')));
    // The entry's CD setting is shown as it is, also when no drive shows its disc now.
    FEntryCdDrive = app.IsoImage ? QString() : app.CdPath;
    // Rebuilt with FEntryCdDrive set, so the entry's missing drive is still an item.
    UpdateDriveList();
    // SetCdMode rather than ShowCdMode: showing a stored entry never warns or changes its mode.
    SetCdMode(app.IsoImage);
    // Nothing to mount is no CD mount: a new entry, or one stored with an empty image list.
    gbCdDrive->SetChecked(app.MountCd && !app.CdPath.trimmed().isEmpty());
    if (app.IsoImage) {
        edIsoFile->setText(app.CdPath);
    } else {
        edIsoFile->clear();
        // The drive is found because UpdateDriveList added it when missing; an empty CdPath
        // matches no item and leaves none current.
        cbDrive->setCurrentIndex(cbDrive->findText(app.CdPath));
    }
    edExeFile->setText(app.AppFile);
    edParam->setText(app.Parameters);
    edCommands->setText(app.Commands);
    edIconFile->setText(app.IconFile);
    edMapperFile->setText(app.AppMapper);
    edManFile->setText(app.ManFile);
    edDescription->setText(app.Description);
    FillDosBoxList(app.DosBox);
    {
        // Signals are blocked while filling; ShowMixerItem(0) then shows the first line, or resets
        // the controls for an empty list.
        const QSignalBlocker quiet(lbMixerSettings);
        lbMixerSettings->clear();
        lbMixerSettings->addItems(FromDelimitedText(app.MixerChannels));
    }
    ShowMixerItem(0);
    // The options are shown from the copy as given: rgConfigClick does nothing while the dialog is
    // hidden, so checking the radio button next loads no file.
    ShowOptions();
    (app.AppConfig ? rbAppSpecific : rbGlobal)->setChecked(true);

    // Edit configuration appears only when the configured text editor exists, and is enabled for
    // the application configuration.
    bbEditConfig->setVisible(FSettings && FileExists(FSettings->TextEditor));
    bbEditConfig->setEnabled(app.AppConfig);

    // A fresh icon holder for each run: from the picture cache when there is one, otherwise an
    // .ico holder with no picture.
    NewIcons = FPictures ? std::make_unique<TAppIcons>(FPictures->Of(app.IconFile))
                         : std::make_unique<TAppIcons>(TImgType::imIco, nullptr);
    ShowIcon();

    pcSettings->setCurrentIndex(0);
    // A hidden dialog remembers its focus: without this the button that closed it last time
    // would take the first keys typed (Space or Enter pressing OK or Cancel).
    edAppName->setFocus(Qt::OtherFocusReason);
    edAppName->selectAll();
    // Centred once; later openings come back where and as large as the user left it. Centring
    // again would place it by a frame that the window system reports only while it is shown.
    if (!FPlaced) {
        CenterOnScreen(this);
        FPlaced = true;
    }
    // Blocks until OK (accept after CheckEntry and the configuration copy) or Cancel.
    const bool confirmed = exec() == QDialog::Accepted;

    if (confirmed) {
        TDosBoxApp& result = *FDosBoxApp;
        result.AppName = edAppName->text();
        result.Category = cbCategory->currentText();
        if (result.Category.compare(DefaultCategory, Qt::CaseInsensitive) == 0)
            result.Category.clear();
        result.AppPath = edAppPath->text();
        // The letter boxes always have a current item here, because LetterIndex's fallbacks are
        // always offered, so at(0) reads a letter.
        result.HardDrv = cbHardDrive->currentText().at(0);
        result.CdDrv = cbCdRomDrive->currentText().at(0);
        result.MountCd = gbCdDrive->Checked();
        result.IsoImage = rbIsoIMage->isChecked();
        result.CdPath = result.IsoImage ? edIsoFile->text() : cbDrive->currentText();
        result.AppFile = edExeFile->text();
        result.Parameters = edParam->text();
        result.Commands = edCommands->text();
        result.IconFile = edIconFile->text();
        result.AppMapper = edMapperFile->text();
        result.ManFile = edManFile->text();
        result.Description = edDescription->text();
        result.DosBox = cbDosBox->currentData().toString();
        result.MixerChannels = ToDelimitedText(MixerLines());
        result.FullScreen = cxFullScreen->isChecked();
        result.AutoEnd = cxAutoEnd->isChecked();
        result.AutoClose = cxAutoClose->isChecked();
        // Sizes and speeds are read back from the tables by index; max with 0 covers a box with no
        // current item.
        result.MemSize = MemorySizes[std::max(cbMemSize->currentIndex(), 0)];
        result.Speed = CyclesItems[std::max(cbCycles->currentIndex(), 0)].Speed;
        result.AppConfig = rbAppSpecific->isChecked();
        // The file may have changed since its pictures were read.
        if (FPictures && !result.IconFile.isEmpty())
            FPictures->Forget(result.IconFile);
        // The caller's entry takes the edited copy through Assign.
        DosBoxApp.Assign(result);
    }
    // The copy and the icons are dropped after OK and after Cancel; the next Execute builds them
    // anew.
    FDosBoxApp.reset();
    NewIcons.reset();
    return confirmed;
}
