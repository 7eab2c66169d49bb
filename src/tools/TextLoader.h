#pragma once
// Loading a text for the viewer: reading a file and decoding its bytes by a code page or by its
// byte-order mark, building the view's document from it (a large file entirely on a worker
// thread, while the window goes on working), writing an edited text back in the encoding it was
// read with, and laying out the view's lines.
//
// Lines are counted as the view shows them, after wrapping. Laying out a huge text takes
// seconds, so a text beyond a few hundred kilobytes is laid out in the background in short
// slices; until that is done the line numbers count each line not yet laid out as one.
//
// A large file's document holds several lines in each paragraph (separated by U+2028, which the
// view shows as line breaks): the editor keeps a layout object for every paragraph, and one per
// line would cost more than the text itself.
#include "support/TextEncoding.h"

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextOption>

#include <atomic>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QTextBlock;
class QTextDocument;
class QThread;
class QTimer;

// Decodes a viewer file's bytes. Zero bytes are dropped (for UTF-16 the zero characters, so
// that the other characters survive). codePage <= 0 ("Automatic"): a byte-order mark decides
// (EF BB BF UTF-8, FF FE UTF-16LE, FE FF UTF-16BE); without one UTF-8 when the bytes are valid
// UTF-8, else the ANSI code page. Otherwise the code page decodes (1200/1201 UTF-16 LE/BE,
// 65001 strict UTF-8), after that encoding's own mark when the data begin with it.
// False when the decoder refuses the bytes (page not available, invalid UTF-8); data then
// holds the bytes without zeros, and markSize the number of mark bytes at their start.
bool DecodeViewerText(QByteArray& data, int codePage, QString& text, int& markSize);

// How a text file was stored, so that it can be written back the same way.
struct TTextFormat {
    // The page that decoded the text (65001 UTF-8, 1200/1201 UTF-16 LE/BE, else a code page).
    int CodePage = 65001;
    // The byte-order mark the file began with; empty when none.
    QByteArray Mark;
    // The file's first line break (CR LF when it has none).
    QString LineEnd = QStringLiteral("\r\n");
};

// A file's text as the viewer shows it.
struct TViewerText {
    QString Text;
    // The page that decoded the text: the one asked for, or the ANSI code page when that one
    // refused the bytes (PageRefused).
    int CodePage = 0;
    bool PageRefused = false;
    TTextFormat Format;
};

// Reads the file and decodes it with codePage (see DecodeViewerText). False when the file is
// too large for the viewer (2 GiB and more). A file that cannot be read raises EFileError.
bool ReadViewerText(const QString& name, int codePage, TViewerText& result);

// The text of a viewer document in the file's format: the document's line and paragraph
// separators become the format's line end, the mark goes first. Characters the format's code
// page cannot hold are counted in loss (and written as "?").
QByteArray EncodeViewerText(const QString& documentText, const TTextFormat& format,
                            TEncodeLoss& loss);

// What a load ended with.
struct TLoadOutcome {
    enum TStatus { lsLoaded, lsTooLarge, lsFailed };
    TStatus Status = lsFailed;
    QString FileName;
    // lsFailed: the message naming the file and the cause.
    QString Error;
    // lsLoaded: as in TViewerText.
    int CodePage = 0;
    bool PageRefused = false;
    TTextFormat Format;
};

// Puts texts into a plain text view and lays out its lines; the lines are those the view shows
// at its current width, laid out anew when that width changes.
class TTextLoader : public QObject {
    Q_OBJECT
public:
    // Belongs to the view.
    explicit TTextLoader(QPlainTextEdit* view);
    // Stops a running load and waits for its thread.
    ~TTextLoader() override;

    // Loads the file into the view with codePage (see DecodeViewerText). The view's previous
    // document goes first. A small file is loaded before the call returns; a large one on a
    // worker thread while the event loop goes on. Loaded tells the end either way; a new load
    // or Cancel drops a running one.
    void Load(const QString& name, int codePage);
    // Drops a running load; its document is thrown away where it is being built.
    void Cancel();
    bool Loading() const { return FLoading; }
    // A worker thread has not ended yet (also one whose load was dropped, or one freeing a
    // text).
    bool Busy() const { return !FWorkers.empty(); }
    // Gives the view an empty document in place of its text, freeing the text's memory (a
    // large text's on a worker thread; Busy until that is done).
    void Release();

    // Shows a text in the view directly (messages in place of a file's text).
    void SetText(const QString& text);

    // Lays out the view's lines from the first in the background.
    void StartLayout();
    // Lays out whatever the background has not laid out yet.
    void FinishLayout();
    bool LayoutPending() const;
    // Lays out one block's lines unless that has been done.
    void EnsureLaidOut(const QTextBlock& block);

    // Displayed lines: the count (an empty last line after a final line break included), the
    // line holding a text position, and the text of a line (all counted from 0).
    int DisplayLineCount() const;
    int LineOfPosition(int position);
    QStringList DisplayLines(int first, int last);
    // The block holding displayed line `line` and the line's number within it; false when the
    // text has no such line. Lays out the blocks up to it.
    bool LocateLine(int line, QTextBlock& block, int& lineInBlock);

    // Texts up to this many characters are laid out at once without being noticed; the view
    // itself only lays out what it shows, and laying out everything costs about 15 µs a line.
    static constexpr int SyncLayoutChars = 256 * 1024;
    // Files of at least this many bytes are loaded on a worker thread. Tests lower it to take
    // that path with small files.
    static qint64 ThreadedLoadBytes;
    // Files of at least this many bytes put GroupedLines lines into each paragraph.
    static qint64 GroupLinesBytes;
    static constexpr int GroupedLines = 32;

signals:
    // The view got a new document.
    void DocumentReplaced(QTextDocument* document);
    // A load has ended (not sent for a dropped one).
    void Loaded(const TLoadOutcome& outcome);
    // The background layout has laid out the last line.
    void LayoutFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TResult;
    void Finish(quint64 request, TResult& result);
    void Install(QTextDocument* document);
    // Gives the view an empty document. The one it showed is freed at once when its text is
    // small; a large one of ours is returned, to be freed on a worker thread.
    std::unique_ptr<QTextDocument> Detach();
    void StartWorker(QThread* worker);
    // Gives blocks that are not laid out the number of lines they hold as their line count.
    void EstimateLineCounts();
    void LayoutStep();

    QPlainTextEdit* FView;
    QTimer* FLayoutTimer;
    int FLayoutBlock = 0;
    bool FEstimatePending = false;
    bool FLoading = false;
    quint64 FRequest = 0;
    std::shared_ptr<std::atomic<bool>> FCancel;
    std::vector<QThread*> FWorkers;
};
