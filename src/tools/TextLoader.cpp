#include "tools/TextLoader.h"

#include "support/FileIO.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// One background slice of laying out, in milliseconds.
constexpr int LayoutSliceMs = 20;

constexpr qint64 MaxFileSize = 2147483647;

// A file is read and decoded in pieces of about this size, so that the raw bytes, one piece
// of text and the document are all that is held at once, and a cancelled load ends soon.
constexpr qsizetype ReadChunkBytes = 16 * 1024 * 1024;
constexpr qsizetype SliceBytes = 1024 * 1024;

// A paragraph of a grouped document ends after GroupedLines lines or this many characters.
constexpr qsizetype GroupedBlockChars = 4096;

bool IsUtf16Page(int codePage)
{
    return codePage == 1200 || codePage == 1201;
}

// The length of the encoding's own byte-order mark at the start of data, 0 when none.
int OwnMarkSize(const QByteArray& data, int codePage)
{
    switch (codePage) {
    case 65001:
        return data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    case 1200:
        return data.startsWith("\xFF\xFE") ? 2 : 0;
    case 1201:
        return data.startsWith("\xFE\xFF") ? 2 : 0;
    default:
        return 0;
    }
}

void RemoveZeroBytes(QByteArray& data)
{
    // Most files have none: finding that out costs one memchr.
    if (data.isEmpty() || !std::memchr(data.constData(), 0, size_t(data.size())))
        return;
    data.removeIf([](char ch) { return ch == 0; });
}

bool IsCancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// How a file's bytes are decoded.
struct TEncoding {
    int Page = 0;       // the page that decodes the text after the mark
    int MarkSize = 0;   // bytes of the mark
    bool Refused = false;
    bool Utf16 = false; // zero characters are dropped after decoding, not zero bytes before
};

// The page that stands in for one that refused the bytes: the ANSI page, else Latin-1.
int FallbackPage()
{
    const int ansi = AnsiCodePage();
    return IsCodePageAvailable(ansi) ? ansi : 28591;
}

// Decides the encoding (see DecodeViewerText); drops the zero bytes of non-UTF-16 data.
TEncoding ResolveEncoding(QByteArray& data, int codePage)
{
    TEncoding encoding;
    encoding.Utf16 =
        IsUtf16Page(codePage) ||
        (codePage <= 0 && (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")));
    if (!encoding.Utf16)
        RemoveZeroBytes(data);

    int page = codePage;
    if (codePage <= 0) {
        if (data.startsWith("\xEF\xBB\xBF"))
            page = 65001;
        else if (data.startsWith("\xFF\xFE"))
            page = 1200;
        else if (data.startsWith("\xFE\xFF"))
            page = 1201;
        else {
            encoding.Page = IsValidUtf8(data) ? 65001 : FallbackPage();
            return encoding;
        }
    }
    encoding.Page = page;
    encoding.MarkSize = OwnMarkSize(data, page);
    bool accepted = true;
    if (page == 65001)
        // Windows' UTF-8 decoder is the strict one: bad bytes reject the whole text.
        accepted = IsValidUtf8(QByteArray::fromRawData(data.constData() + encoding.MarkSize,
                                                       data.size() - encoding.MarkSize));
    else if (!IsUtf16Page(page))
        accepted = IsCodePageAvailable(page);
    if (!accepted) {
        encoding.Refused = true;
        encoding.Page = FallbackPage();
    }
    return encoding;
}

QString DecodeSlice(const char* bytes, qsizetype size, int page)
{
    if (page == 65001)
        return QString::fromUtf8(bytes, size);
    const QString text = DecodeCodePage(QByteArray::fromRawData(bytes, size), page);
    if (text.isEmpty() && size > 0)
        return QString::fromLatin1(bytes, size);
    return text;
}

// Where the slice that starts at `from` ends: after the first line break at or beyond a slice
// size, so that no character's bytes and no shift state are cut (CR and LF stand alone in every
// page offered); UTF-16 at any even offset.
qsizetype SliceEnd(const char* bytes, qsizetype size, qsizetype from, bool utf16)
{
    const qsizetype target = from + SliceBytes;
    if (target >= size)
        return size;
    if (utf16)
        return target;
    const char* const end = bytes + size;
    const char* const found =
        std::find_if(bytes + target, end, [](char ch) { return ch == '\n' || ch == '\r'; });
    return found == end ? size : found - bytes + 1;
}

// Turns decoded text into the document's text: every line break (CR LF, LF, CR) becomes a line
// separator inside a paragraph or the end of one, so that each paragraph holds up to
// linesPerBlock lines; an empty last line after a final line break is always a paragraph of
// its own. Works piece by piece; a CR LF may be cut between two pieces.
class TLineBuilder {
public:
    TLineBuilder(int linesPerBlock, bool dropZeros)
        : FLinesPerBlock(linesPerBlock)
        , FDropZeros(dropZeros)
    {
    }

    void Convert(QStringView in, QString& out)
    {
        out.resize(in.size() + 1);
        QChar* const start = out.data();
        QChar* o = start;
        for (const QChar ch : in) {
            const char16_t unit = ch.unicode();
            if (unit == u'\n' && FAfterCr) {
                FAfterCr = false;
                NoteLineEnd(QStringLiteral("\r\n"));
                continue;
            }
            if (FAfterCr) {
                FAfterCr = false;
                NoteLineEnd(QStringLiteral("\r"));
            }
            if (unit == u'\r' || unit == u'\n' || unit == QChar::ParagraphSeparator) {
                Flush(o);
                FPendingBreak = true;
                FAfterCr = unit == u'\r';
                if (unit == u'\n')
                    NoteLineEnd(QStringLiteral("\n"));
                continue;
            }
            if (unit == 0 && FDropZeros)
                continue;
            Flush(o);
            *o++ = ch;
            ++FBlockChars;
        }
        out.truncate(o - start);
    }

    // The end of the text.
    void Finish(QString& out)
    {
        out.clear();
        if (FAfterCr)
            NoteLineEnd(QStringLiteral("\r"));
        if (FPendingBreak) {
            out = QChar(QChar::ParagraphSeparator);
            FBlockLines.push_back(FLinesInBlock);
            FLinesInBlock = 1;
        }
        FBlockLines.push_back(FLinesInBlock);
    }

    const std::vector<int>& BlockLines() const { return FBlockLines; }
    QString LineEnd() const { return FLineEnd.isEmpty() ? QStringLiteral("\r\n") : FLineEnd; }

private:
    void Flush(QChar*& o)
    {
        if (!FPendingBreak)
            return;
        FPendingBreak = false;
        if (FLinesInBlock >= FLinesPerBlock || FBlockChars >= GroupedBlockChars) {
            *o++ = QChar(QChar::ParagraphSeparator);
            FBlockLines.push_back(FLinesInBlock);
            FLinesInBlock = 1;
            FBlockChars = 0;
        } else {
            *o++ = QChar(QChar::LineSeparator);
            ++FLinesInBlock;
        }
    }

    void NoteLineEnd(const QString& lineEnd)
    {
        if (FLineEnd.isEmpty())
            FLineEnd = lineEnd;
    }

    const int FLinesPerBlock;
    const bool FDropZeros;
    bool FAfterCr = false;
    bool FPendingBreak = false;
    int FLinesInBlock = 1;
    qsizetype FBlockChars = 0;
    QString FLineEnd;
    std::vector<int> FBlockLines;
};

// The first line break of a text; CR LF when it has none.
QString FirstLineEnd(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            return QStringLiteral("\n");
        if (text.at(i) == u'\r')
            return i + 1 < text.size() && text.at(i + 1) == u'\n' ? QStringLiteral("\r\n")
                                                                 : QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

// Reads a whole file; false when it is too large for the viewer or the load was cancelled.
// A file that cannot be read raises EFileError.
bool ReadFileBytes(const QString& name, QByteArray& data, const std::atomic<bool>* cancel)
{
    QFile file(name);
    const auto readError = [&] {
        const QString reason = file.errorString();
        return EFileError(QCoreApplication::translate("TShowTextDialog",
                                                      "Cannot open file \"%1\". %2")
                              .arg(name, reason),
                          name, reason);
    };
    if (!file.open(QIODevice::ReadOnly))
        throw readError();
    const qint64 size = file.size();
    if (size > MaxFileSize)
        return false;
    if (size == 0) {
        // Files of the system report no size and still have contents.
        data = file.readAll();
    } else {
        data.resize(size);
        qint64 done = 0;
        while (done < size) {
            if (IsCancelled(cancel))
                return false;
            const qint64 got =
                file.read(data.data() + done, std::min<qint64>(ReadChunkBytes, size - done));
            if (got <= 0)
                break;
            done += got;
        }
        data.truncate(done);
    }
    if (file.error() != QFileDevice::NoError)
        throw readError();
    return true;
}

// The font and options a new document of the view gets.
struct TDocumentStyle {
    QFont Font;
    QTextOption Option;
    qreal Margin = 4;
};

TDocumentStyle StyleOf(const QTextDocument* document)
{
    return {document->defaultFont(), document->defaultTextOption(), document->documentMargin()};
}

std::unique_ptr<QTextDocument> NewDocument(const TDocumentStyle& style)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(style.Font);
    document->setDefaultTextOption(style.Option);
    document->setDocumentMargin(style.Margin);
    document->setUndoRedoEnabled(false);
    return document;
}

} // namespace

// --- Reading ---

bool DecodeViewerText(QByteArray& data, int codePage, QString& text, int& markSize)
{
    text.clear();
    const TEncoding encoding = ResolveEncoding(data, codePage);
    markSize = encoding.MarkSize;
    if (encoding.Refused)
        return false;
    text = DecodeSlice(data.constData() + markSize, data.size() - markSize, encoding.Page);
    if (encoding.Utf16)
        text.remove(QChar(0));
    return true;
}

bool ReadViewerText(const QString& name, int codePage, TViewerText& result)
{
    result = TViewerText();
    result.CodePage = codePage;
    QByteArray data;
    if (!ReadFileBytes(name, data, nullptr))
        return false;
    const TEncoding encoding = ResolveEncoding(data, codePage);
    result.Text = DecodeSlice(data.constData() + encoding.MarkSize,
                              data.size() - encoding.MarkSize, encoding.Page);
    if (encoding.Utf16)
        result.Text.remove(QChar(0));
    if (encoding.Refused) {
        result.PageRefused = true;
        result.CodePage = AnsiCodePage();
    }
    result.Format.CodePage = encoding.Page;
    result.Format.Mark = data.left(encoding.MarkSize);
    result.Format.LineEnd = FirstLineEnd(result.Text);
    return true;
}

QByteArray EncodeViewerText(const QString& documentText, const TTextFormat& format,
                            TEncodeLoss& loss)
{
    QString text;
    text.reserve(documentText.size() + documentText.size() / 32);
    for (const QChar ch : documentText) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            text += format.LineEnd;
        else
            text += ch;
    }
    return format.Mark + EncodeCodePage(text, format.CodePage, loss);
}

// --- Loading ---

qint64 TTextLoader::ThreadedLoadBytes = 256 * 1024;
qint64 TTextLoader::GroupLinesBytes = 2 * 1024 * 1024;

struct TTextLoader::TResult {
    TLoadOutcome Outcome;
    std::unique_ptr<QTextDocument> Document;
};

namespace {

// Builds the document of a file; runs on any thread. Returns no document when the load was
// cancelled.
void BuildDocument(const QString& name, int codePage, const TDocumentStyle& style,
                   int linesPerBlock, const std::atomic<bool>* cancel, TLoadOutcome& outcome,
                   std::unique_ptr<QTextDocument>& document)
{
    outcome.FileName = name;
    QByteArray data;
    try {
        if (!ReadFileBytes(name, data, cancel)) {
            if (!IsCancelled(cancel))
                outcome.Status = TLoadOutcome::lsTooLarge;
            return;
        }
    } catch (const EFileError& error) {
        outcome.Status = TLoadOutcome::lsFailed;
        outcome.Error = error.Message();
        return;
    }
    const TEncoding encoding = ResolveEncoding(data, codePage);

    auto built = NewDocument(style);
    QTextCursor cursor(built.get());
    TLineBuilder lines(linesPerBlock, encoding.Utf16);
    QString piece;
    const char* const body = data.constData() + encoding.MarkSize;
    const qsizetype size = data.size() - encoding.MarkSize;
    for (qsizetype from = 0; from < size;) {
        if (IsCancelled(cancel))
            return;
        const qsizetype to = SliceEnd(body, size, from, encoding.Utf16);
        lines.Convert(DecodeSlice(body + from, to - from, encoding.Page), piece);
        if (!piece.isEmpty())
            cursor.insertText(piece);
        from = to;
    }
    lines.Finish(piece);
    if (!piece.isEmpty())
        cursor.insertText(piece);
    outcome.Format.CodePage = encoding.Page;
    outcome.Format.Mark = data.left(encoding.MarkSize);
    outcome.Format.LineEnd = lines.LineEnd();
    data = QByteArray();

    // A paragraph's user state holds its number of lines, the line count it is given until it
    // is laid out.
    if (linesPerBlock > 1) {
        const std::vector<int>& counts = lines.BlockLines();
        size_t i = 0;
        for (QTextBlock block = built->firstBlock(); block.isValid() && i < counts.size();
             block = block.next())
            block.setUserState(counts[i++]);
    }
    // The view gives every paragraph its layout object when it takes the document; made here,
    // that is no longer the window's work.
    for (QTextBlock block = built->firstBlock(); block.isValid(); block = block.next()) {
        if (IsCancelled(cancel))
            return;
        block.layout();
    }
    outcome.Status = TLoadOutcome::lsLoaded;
    outcome.PageRefused = encoding.Refused;
    outcome.CodePage = encoding.Refused ? AnsiCodePage() : codePage;
    document = std::move(built);
}

// Frees a document on the thread it belongs to, and gives the memory of a large one back to the
// system: glibc keeps freed memory for the process otherwise, and a closed viewer would go on
// holding hundreds of megabytes.
void FreeDocument(std::unique_ptr<QTextDocument>& document)
{
    if (!document)
        return;
    const bool large = document->characterCount() > TTextLoader::SyncLayoutChars;
    document.reset();
#ifdef __GLIBC__
    if (large)
        malloc_trim(0);
#else
    Q_UNUSED(large);
#endif
}

} // namespace

TTextLoader::TTextLoader(QPlainTextEdit* view)
    : QObject(view)
    , FView(view)
    , FLayoutTimer(new QTimer(this))
{
    FLayoutTimer->setInterval(0);
    connect(FLayoutTimer, &QTimer::timeout, this, &TTextLoader::LayoutStep);
    FView->viewport()->installEventFilter(this);
}

TTextLoader::~TTextLoader()
{
    Cancel();
    for (QThread* worker : FWorkers) {
        worker->wait();
        delete worker;
    }
}

void TTextLoader::Load(const QString& name, int codePage)
{
    Cancel();
    const qint64 size = QFileInfo(name).size();
    const int linesPerBlock = size >= GroupLinesBytes ? GroupedLines : 1;
    const TDocumentStyle style = StyleOf(FView->document());
    const quint64 request = ++FRequest;
    FLoading = true;
    if (size < ThreadedLoadBytes) {
        Release();
        TResult result;
        BuildDocument(name, codePage, style, linesPerBlock, nullptr, result.Outcome,
                      result.Document);
        Finish(request, result);
        return;
    }

    // The window goes on working meanwhile: no part of the load runs on its thread. The
    // previous text is freed there first, so that its document and the new one are never
    // held at once.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    FCancel = cancel;
    QThread* const guiThread = thread();
    auto previous = std::make_shared<std::unique_ptr<QTextDocument>>(Detach());
    QThread* worker = QThread::create([this, name, codePage, style, linesPerBlock, cancel,
                                       request, guiThread, previous] {
        FreeDocument(*previous);
        auto result = std::make_shared<TResult>();
        BuildDocument(name, codePage, style, linesPerBlock, cancel.get(), result->Outcome,
                      result->Document);
        if (cancel->load()) {
            // Thrown away here, where it was built.
            FreeDocument(result->Document);
            return;
        }
        if (result->Document)
            result->Document->moveToThread(guiThread);
        // The destructor waits for this thread, so the loader is still there.
        QMetaObject::invokeMethod(
            this, [this, request, result] { Finish(request, *result); },
            Qt::QueuedConnection);
    });
    if (*previous)
        (*previous)->moveToThread(worker);
    StartWorker(worker);
}

void TTextLoader::StartWorker(QThread* worker)
{
    FWorkers.push_back(worker);
    connect(worker, &QThread::finished, this, [this, worker] {
        FWorkers.erase(std::remove(FWorkers.begin(), FWorkers.end(), worker), FWorkers.end());
        worker->deleteLater();
    });
    worker->start();
}

void TTextLoader::Cancel()
{
    if (FCancel)
        FCancel->store(true);
    FCancel.reset();
    // A result already on its way is dropped when it arrives.
    ++FRequest;
    FLoading = false;
}

void TTextLoader::Finish(quint64 request, TResult& result)
{
    if (request != FRequest)
        return;
    FCancel.reset();
    FLoading = false;
    if (result.Document)
        Install(result.Document.release());
    emit Loaded(result.Outcome);
}

void TTextLoader::Install(QTextDocument* document)
{
    // The editor deletes only the document it made itself; an earlier one of ours goes here.
    const QPointer<QTextDocument> previous = FView->document();
    document->setParent(FView);
    FView->setDocument(document);
    if (previous && previous->parent() == FView)
        delete previous;
    EstimateLineCounts();
    emit DocumentReplaced(document);
}

std::unique_ptr<QTextDocument> TTextLoader::Detach()
{
    FLayoutTimer->stop();
    QTextDocument* const shown = FView->document();
    if (shown->isEmpty())
        return {};
    // The editor deletes only the document it made itself: one of ours is handed over.
    std::unique_ptr<QTextDocument> detached;
    if (shown->parent() == FView) {
        detached.reset(shown);
        shown->setParent(nullptr);
    }
    Install(NewDocument(StyleOf(shown)).release());
    if (detached && detached->characterCount() <= SyncLayoutChars)
        detached.reset();
    return detached;
}

void TTextLoader::Release()
{
    std::unique_ptr<QTextDocument> detached = Detach();
    if (!detached)
        return;
    // Freeing a large text takes a while: not on the window's thread.
    auto owned = std::make_shared<std::unique_ptr<QTextDocument>>(std::move(detached));
    QThread* worker = QThread::create([owned] { FreeDocument(*owned); });
    (*owned)->moveToThread(worker);
    StartWorker(worker);
}

void TTextLoader::SetText(const QString& text)
{
    Release();
    FView->setPlainText(text);
}

// --- Lines ---

bool TTextLoader::eventFilter(QObject* watched, QEvent* event)
{
    // A new width wraps the lines anew once the view has taken it.
    if (event->type() == QEvent::Resize && watched == FView->viewport())
        StartLayout();
    return QObject::eventFilter(watched, event);
}

void TTextLoader::EstimateLineCounts()
{
    QTextDocument* document = FView->document();
    bool changed = false;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const int lines = block.userState();
        if (lines > 1 && block.layout()->lineCount() == 0 && block.lineCount() != lines) {
            block.setLineCount(lines);
            changed = true;
        }
    }
    // The editor sizes its scroll bars by the line count.
    if (changed) {
        auto* layout = document->documentLayout();
        emit layout->documentSizeChanged(layout->documentSize());
    }
}

void TTextLoader::EnsureLaidOut(const QTextBlock& block)
{
    if (!block.isValid() || block.layout()->lineCount() > 0)
        return;
    // The view's own layout does it, so the lines are the ones the user sees.
    FView->document()->documentLayout()->blockBoundingRect(block);
}

bool TTextLoader::LocateLine(int line, QTextBlock& block, int& lineInBlock)
{
    if (line < 0)
        return false;
    for (QTextBlock b = FView->document()->firstBlock(); b.isValid(); b = b.next()) {
        EnsureLaidOut(b);
        const int first = b.firstLineNumber();
        if (line < first + b.lineCount()) {
            block = b;
            lineInBlock = line - first;
            return true;
        }
    }
    return false;
}

void TTextLoader::StartLayout()
{
    FLayoutBlock = 0;
    // The view resets every line count when it lays out anew; they are estimated again once
    // it has.
    FEstimatePending = true;
    FLayoutTimer->start();
}

void TTextLoader::LayoutStep()
{
    if (FEstimatePending) {
        FEstimatePending = false;
        EstimateLineCounts();
    }
    QElapsedTimer clock;
    clock.start();
    QTextBlock block = FView->document()->findBlockByNumber(FLayoutBlock);
    while (block.isValid()) {
        EnsureLaidOut(block);
        block = block.next();
        // A paragraph of a large text holds many lines: the clock is read after each.
        if (clock.elapsed() >= LayoutSliceMs)
            break;
    }
    if (block.isValid()) {
        FLayoutBlock = block.blockNumber();
        return;
    }
    FLayoutTimer->stop();
    emit LayoutFinished();
}

void TTextLoader::FinishLayout()
{
    for (QTextBlock b = FView->document()->firstBlock(); b.isValid(); b = b.next())
        EnsureLaidOut(b);
    FLayoutTimer->stop();
    FEstimatePending = false;
}

bool TTextLoader::LayoutPending() const
{
    return FLayoutTimer->isActive();
}

int TTextLoader::DisplayLineCount() const
{
    return FView->document()->lineCount();
}

int TTextLoader::LineOfPosition(int position)
{
    QTextDocument* document = FView->document();
    QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        block = document->lastBlock();
    EnsureLaidOut(block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

QStringList TTextLoader::DisplayLines(int first, int last)
{
    FinishLayout();
    QStringList lines;
    if (first > last)
        return lines;
    for (QTextBlock block = FView->document()->findBlockByLineNumber(first); block.isValid();
         block = block.next()) {
        const int firstLine = block.firstLineNumber();
        if (firstLine > last)
            break;
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const int number = firstLine + i;
            if (number < first)
                continue;
            if (number > last)
                break;
            const QTextLine line = layout->lineAt(i);
            QString shown = text.mid(line.textStart(), line.textLength());
            // A line that ends inside a paragraph carries the separator.
            if (shown.endsWith(QChar(QChar::LineSeparator)))
                shown.chop(1);
            lines.append(shown);
        }
    }
    return lines;
}
