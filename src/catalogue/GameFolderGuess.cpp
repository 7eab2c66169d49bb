/*
 * Guesses a catalogue entry from a dropped or imported game folder or from dropped files.
 * GuessGame sorts the dropped paths into one folder, DOS programs and CD images, and hands the
 * folder, or the folder of the dropped files, to GuessGameFolder. That function scans breadth
 * first within an entry limit and a depth limit. ChooseProgram then picks the program whose
 * compacted name is closest to the folder's, and SortByLevel puts images, manuals and icons
 * shallowest first before ManualRank and the icon loop pick one of each. Names are compared
 * through Compact, which folds the text with FoldForSearch and keeps only letters and digits.
 */
#include "catalogue/GameFolderGuess.h"

#include "catalogue/AppSettings.h"
#include "catalogue/EntrySearch.h"
#include "platform/Platform.h"
#include "support/PathUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <deque>

namespace {

// The lower-case extension after the last dot, or empty when there is no dot or the dot lies in a
// folder name: "a.b/play" gives "" because the dot at index 1 comes before the slash at 3, while
// ".ico" gives "ico".
QString Ext(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return dot > slash ? name.mid(dot + 1).toLower() : QString();
}

// The file name without its folder and extension. A leading dot is not cut, because only dot > 0
// cuts, so "dir/.x" stays ".x"; a path without "/" is taken whole, since -1 + 1 is 0.
QString BaseName(const QString& path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Letters and digits only, folded: "Monkey_Island 2" and "MONKEY2" compare as words do.
QString Compact(const QString& text)
{
    QString out;
    for (const QChar c : FoldForSearch(text))
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// Length of the longest common substring, by dynamic programming over two rows; "keen4e" against
// "keen4" gives 5. It takes size(a) times size(b) steps.
int LongestCommonRun(const QString& a, const QString& b)
{
    int best = 0;
    std::vector<int> previous(size_t(b.size()) + 1, 0);
    std::vector<int> current(size_t(b.size()) + 1, 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // A mismatch ends the run, and a match extends the run that ends one letter earlier in
            // both strings; column 0 is never written and stays 0.
            current[size_t(j)] = a[i - 1] == b[j - 1] ? previous[size_t(j - 1)] + 1 : 0;
            best = std::max(best, current[size_t(j)]);
        }
        // The row just filled becomes the previous one, and the old row is overwritten entry by
        // entry in the next pass.
        std::swap(previous, current);
    }
    return best;
}

// Tested on the lower-cased base name: "INSTALL", "Setup2" and "installer" count, as do exactly
// "instal" and "uninstal", but "uninstall" does not.
bool IsInstaller(const QString& program)
{
    const QString base = BaseName(program).toLower();
    return base.startsWith(QLatin1String("install")) || base.startsWith(QLatin1String("setup"))
           || base == QLatin1String("instal") || base == QLatin1String("uninstal");
}

// .exe ranks 0, .com 1 and anything else (.bat) 2; the lower rank wins in ChooseProgram.
int ExtRank(const QString& program)
{
    const QString ext = Ext(program);
    return ext == QLatin1String("exe") ? 0 : ext == QLatin1String("com") ? 1 : 2;
}

// Folder levels below the scanned root, counted on "/" only: "PLAY.EXE" is 0 and "SUB/PLAY.EXE" is
// 1.
int Depth(const QString& relative)
{
    return int(relative.count(QLatin1Char('/')));
}

// Candidates are chosen by extension alone; ManualRank decides whether one of them names the
// manual.
bool IsManualFile(const QString& name)
{
    static const QStringList exts{QStringLiteral("txt"), QStringLiteral("doc"),
                                  QStringLiteral("htm"), QStringLiteral("html"),
                                  QStringLiteral("pdf")};
    return exts.contains(Ext(name));
}

// How well a file names the game's manual: 0 not at all, higher is better.
int ManualRank(const QString& relative, const QString& gameName)
{
    // Both sides are compacted, so "MONKEY_MANUAL.TXT" contains "manual" and the game "Monkey
    // Island" compares as "monkeyisland".
    const QString base = Compact(BaseName(relative));
    const QString game = Compact(gameName);
    // Checked from the best rank down, so a file that fits several gets the highest. A base of at
    // least four letters that begins the game name also counts as 2, as "monk" does for "Monkey
    // Island".
    int rank = 0;
    if (base.contains(QLatin1String("manual")) || base.contains(QLatin1String("handbuch")))
        rank = 3;
    else if (!game.isEmpty() && (base.contains(game) || (base.size() >= 4 && game.startsWith(base))))
        rank = 2;
    else if (base.contains(QLatin1String("readme")))
        rank = 1;
    return rank;
}

// The files one scan found, sorted into kinds by extension, with paths relative to the root;
// Incomplete and Cancelled tell why a scan stopped early.
struct TScan {
    QStringList Programs; // relative, "/" separated
    QStringList Images;
    QStringList Manuals;
    QStringList Icons;
    bool Incomplete = false;
    bool Cancelled = false;
};

// Breadth first, so that the upper levels are complete when the limit stops the scan.
// Linked folders are not entered: a link to a parent would never end.
TScan ScanFolder(const QString& folder, const std::atomic<bool>* cancel)
{
    TScan scan;
    const QString root = QDir(folder).absolutePath();
    // Queue of folders still to list, as a path relative to the root and a level, starting with
    // the root itself at level 0.
    std::deque<std::pair<QString, int>> pending{{QString(), 0}};
    // Counts every file and folder listed, across all folders, against GuessMaxEntries.
    int seen = 0;
    while (!pending.empty()) {
        const auto [relative, depth] = pending.front();
        pending.pop_front();
        // Cancel is checked before each folder and every 64 entries within one, so one large
        // folder cannot hold it up for long.
        if (cancel && cancel->load()) {
            scan.Cancelled = true;
            return scan;
        }
        const QString path = relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
        // Hidden and system files are listed too.
        QDirIterator it(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                  | QDir::System);
        while (it.hasNext()) {
            // The 5001st entry stops the scan, and what was gathered so far is returned, marked
            // Incomplete.
            if (++seen > GuessMaxEntries) {
                scan.Incomplete = true;
                return scan;
            }
            // (seen & 63) == 0 holds on every 64th entry.
            if (cancel && (seen & 63) == 0 && cancel->load()) {
                scan.Cancelled = true;
                return scan;
            }
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString name = relative.isEmpty() ? info.fileName()
                                                    : relative + QLatin1Char('/') + info.fileName();
            if (info.isDir()) {
                if (info.isSymLink())
                    continue;
                // With GuessMaxDepth 3, folders down to level 3 are listed, so their files can
                // have a Depth of up to 3.
                if (depth + 1 <= GuessMaxDepth)
                    pending.push_back({name, depth + 1});
                continue;
            }
            // Each file counts as one kind at most, in this order, and other files are ignored.
            if (IsDosProgramFile(name))
                scan.Programs << name;
            else if (IsCdImageFile(name))
                scan.Images << name;
            else if (IsManualFile(name))
                scan.Manuals << name;
            else if (Ext(name) == QLatin1String("ico"))
                scan.Icons << name;
        }
    }
    return scan;
}

// The name of the folder itself, taken from its absolute path so that a relative path such as "."
// still gives a real name.
QString FolderName(const QString& folder)
{
    return QFileInfo(QDir(folder).absolutePath()).fileName();
}

// Shallower first, then in name order: a stable choice whatever order the disk lists.
void SortByLevel(QStringList& files)
{
    // Names that are equal apart from case keep the order the disk listed them in, since the sort
    // is stable.
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int da = Depth(a);
        const int db = Depth(b);
        return da != db ? da < db : a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

// Separators become "/" first, so that a dot in a Windows folder name is not taken for the
// extension.
bool IsDosProgramFile(const QString& fileName)
{
    const QString ext = Ext(QDir::fromNativeSeparators(fileName));
    return ext == QLatin1String("exe") || ext == QLatin1String("com") || ext == QLatin1String("bat");
}

bool IsCdImageFile(const QString& fileName)
{
    const QString ext = Ext(QDir::fromNativeSeparators(fileName));
    return ext == QLatin1String("iso") || ext == QLatin1String("cue");
}

QString GameNameFromFolder(const QString& folderName)
{
    static const QRegularExpression roman(QStringLiteral("^(?=[ivxl]+$)x{0,3}(ix|iv|v?i{0,3})$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString title = folderName.simplified();
    // A blank means the name was typed as a title: "monkey island 2" stays in lower case.
    if (title.contains(QLatin1Char(' ')))
        return title;
    QString text = title;
    // Underscores and dots become blanks, so "KEEN_4" gives the words "KEEN" and "4", and the
    // result is "Keen 4".
    text.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('.'), QLatin1Char(' '));
    QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words) {
        if (roman.match(word).hasMatch()) {
            word = word.toUpper();
            continue;
        }
        if (word != word.toLower() && word != word.toUpper())
            continue; // "McKenzie", "SimCity" are written as meant
        // "X-WING" is first lowered to "x-wing", then its first letter and the letter after the
        // hyphen are raised.
        word = word.toLower();
        // A capital at the start and after a hyphen: "X-Wing".
        for (qsizetype i = 0; i < word.size(); ++i)
            if (i == 0 || word[i - 1] == QLatin1Char('-'))
                word[i] = word[i].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

QString ChooseProgram(const QStringList& programs, const QString& folderName)
{
    // Installers are left out unless they are all there is.
    QStringList candidates;
    for (const QString& program : programs)
        if (!IsInstaller(program))
            candidates << program;
    if (candidates.isEmpty())
        candidates = programs;
    if (candidates.isEmpty())
        return {};
    // The only one at the top needs no comparing.
    QStringList top;
    for (const QString& program : std::as_const(candidates))
        if (Depth(program) == 0)
            top << program;
    // A single program on the top level wins outright, even when a deeper one matches the folder
    // name better.
    if (top.size() == 1)
        return top.first();
    // The folder name is compacted once; each comparison compacts both program names again.
    const QString folder = Compact(folderName);
    struct TRank {
        bool Same;
        int Run;
        int Ext;
        int Depth;
    };
    const auto rank = [&folder](const QString& program) {
        const QString base = Compact(BaseName(program));
        return TRank{base == folder, LongestCommonRun(base, folder), ExtRank(program),
                     Depth(program)};
    };
    // A strict less-than for min_element. It prefers an exact name match, then a longer common
    // run, then a shallower program, then .exe over .com over .bat, then case-insensitive name
    // order. For the folder "Keen4", "KEEN4E.EXE" (run 5) beats "KEEN.EXE" (run 4).
    const auto better = [&rank](const QString& a, const QString& b) {
        const TRank ra = rank(a);
        const TRank rb = rank(b);
        if (ra.Same != rb.Same)
            return ra.Same;
        // A common run of one letter is chance.
        const int runA = ra.Run >= 2 ? ra.Run : 0;
        const int runB = rb.Run >= 2 ? rb.Run : 0;
        if (runA != runB)
            return runA > runB;
        if (ra.Depth != rb.Depth)
            return ra.Depth < rb.Depth;
        if (ra.Ext != rb.Ext)
            return ra.Ext < rb.Ext;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    // Because ties end in name order, the pick does not depend on the order the scan found the
    // files in.
    return *std::min_element(candidates.begin(), candidates.end(), better);
}

TGameGuess GuessGameFolder(const QString& folder, const std::atomic<bool>* cancel)
{
    TGameGuess guess;
    // Opened, not judged by its permission bits: a folder the scan cannot list would pass for
    // one without a program.
    if (!QFileInfo(folder).isDir() || !Platform::CanListFolder(folder)) {
        guess.Result = TGameGuess::grUnreadable;
        return guess;
    }
    // Folder takes native separators and a trailing delimiter, as the entry stores drive C:.
    const QString root = QDir(folder).absolutePath();
    guess.Folder = AddTrailingDelimiter(QDir::toNativeSeparators(root));
    // Name and Folder are set before the scan, so a cancelled or empty result still carries them.
    guess.Name = GameNameFromFolder(FolderName(root));

    TScan scan = ScanFolder(root, cancel);
    if (scan.Cancelled) {
        guess.Result = TGameGuess::grCancelled;
        return guess;
    }
    // A scan cut at the limit still gives a result, and Incomplete is passed on with whatever
    // follows.
    guess.Incomplete = scan.Incomplete;
    const QString program = ChooseProgram(scan.Programs, FolderName(root));
    // CD images alone are enough for a result; Program is then derived from an empty choice.
    if (program.isEmpty() && scan.Images.isEmpty()) {
        guess.Result = TGameGuess::grNoProgram;
        return guess;
    }
    guess.Program = DosProgramPath(program);
    const auto full = [&root](const QString& relative) {
        return QDir::toNativeSeparators(root + QLatin1Char('/') + relative);
    };
    // Images in level and then name order, so one at the top comes before deeper ones.
    SortByLevel(scan.Images);
    for (const QString& image : std::as_const(scan.Images))
        guess.CdImages << full(image);

    SortByLevel(scan.Manuals);
    // Only a rank above 0 picks a manual, and a later file must beat the best so far, not equal
    // it: in the level-sorted list the shallowest file of the best rank wins.
    int bestRank = 0;
    for (const QString& manual : std::as_const(scan.Manuals)) {
        const int rank = ManualRank(manual, guess.Name);
        if (rank > bestRank) {
            bestRank = rank;
            guess.Manual = full(manual);
        }
    }

    SortByLevel(scan.Icons);
    if (!scan.Icons.isEmpty()) {
        // The icon named like the program or the game, else the first one on the upper levels.
        QString icon = scan.Icons.first();
        // Compared compacted: an icon whose base equals the program's or the game's compacted name
        // is taken; a nonempty program name is required for the first test.
        const QString programName = Compact(BaseName(program));
        const QString game = Compact(guess.Name);
        for (const QString& candidate : std::as_const(scan.Icons)) {
            const QString base = Compact(BaseName(candidate));
            if ((!programName.isEmpty() && base == programName) || base == game) {
                icon = candidate;
                break;
            }
        }
        guess.Icon = full(icon);
    }
    guess.Result = TGameGuess::grFound;
    return guess;
}

TGameGuess GuessGame(const QStringList& paths, const std::atomic<bool>* cancel)
{
    TGameGuess guess;
    QStringList folders;
    QStringList programs;
    QStringList images;
    // Any path that is none of the three ends the guess at once with the default grNotDosFiles; an
    // empty list also ends with it below.
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            folders << info.absoluteFilePath();
        else if (info.isFile() && IsDosProgramFile(path))
            programs << info.absoluteFilePath();
        else if (info.isFile() && IsCdImageFile(path))
            images << info.absoluteFilePath();
        else
            return guess; // grNotDosFiles
    }
    // Allowed are one folder with nothing beside it, or files only.
    if (folders.size() > 1 || (!folders.isEmpty() && !(programs.isEmpty() && images.isEmpty()))) {
        guess.Result = TGameGuess::grSeveralFolders;
        return guess;
    }
    if (folders.size() == 1)
        return GuessGameFolder(folders.first(), cancel);
    if (programs.isEmpty() && images.isEmpty())
        return guess;

    // Files: their folder is the game's, the files themselves are what the user meant.
    const QString root =
        QFileInfo(programs.isEmpty() ? images.first() : programs.first()).absolutePath();
    // The folder of the first dropped program, or else of the first image, is scanned as the game
    // folder.
    guess = GuessGameFolder(root, cancel);
    // grNoProgram is not final here: the dropped files still make an entry, so the scan's own
    // finds are cleared and replaced below.
    if (guess.Result == TGameGuess::grUnreadable || guess.Result == TGameGuess::grCancelled)
        return guess;
    if (guess.Result == TGameGuess::grNoProgram) {
        // Nothing more than what was dropped: still a start for the entry.
        guess.Program.clear();
        guess.CdImages.clear();
    }
    // Only dropped programs in that root folder are candidates, by file name; the first dropped
    // program is always among them.
    if (!programs.isEmpty()) {
        QStringList inRoot;
        for (const QString& program : std::as_const(programs))
            if (QFileInfo(program).absolutePath() == root)
                inRoot << QFileInfo(program).fileName();
        guess.Program = DosProgramPath(ChooseProgram(inRoot, FolderName(root)));
    }
    // Dropped images replace the scan's, in drop order and as full paths, from any folder.
    if (!images.isEmpty()) {
        guess.CdImages.clear();
        for (const QString& image : std::as_const(images))
            guess.CdImages << QDir::toNativeSeparators(image);
    }
    // Found also when only the dropped files remain after a grNoProgram scan.
    guess.Result = TGameGuess::grFound;
    return guess;
}

QStringList GameSubfolders(const QString& folder, QStringList* links)
{
    QStringList folders;
    const QString root = QDir(folder).absolutePath();
    // Folders only, in name order with case ignored, without "." and "..".
    const QFileInfoList entries = QDir(root).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries) {
        if (!info.isSymLink())
            folders << info.absoluteFilePath();
        else if (links)
            *links << info.absoluteFilePath();
    }
    return folders;
}
