#include "tools/TextLoader.h"

#include "support/FileIO.h"
#include "support/TextEncoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

// One background slice of laying out, in milliseconds.
constexpr int LayoutSliceMs = 20;

constexpr qint64 MaxFileSize = 2147483647;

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

} // namespace

// --- Reading ---

bool DecodeViewerText(QByteArray& data, int codePage, QString& text, int& markSize)
{
    text.clear();
    markSize = 0;
    // UTF-16 carries a zero byte in every Latin character: there the zero characters go after
    // decoding instead of the zero bytes before it.
    const bool utf16 = IsUtf16Page(codePage) ||
                       (codePage <= 0 && (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")));
    if (!utf16)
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
            text = Decode8Bit(data);
            return true;
        }
    }
    markSize = OwnMarkSize(data, page);
    const QByteArray body =
        QByteArray::fromRawData(data.constData() + markSize, data.size() - markSize);
    if (!TryDecodeCodePage(body, page, text))
        return false;
    if (utf16)
        text.remove(QChar(0));
    return true;
}

bool ReadViewerText(const QString& name, int codePage, TViewerText& result)
{
    result = TViewerText();
    result.CodePage = codePage;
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
    if (file.size() > MaxFileSize)
        return false;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw readError();
    file.close();

    int markSize = 0;
    if (!DecodeViewerText(data, codePage, result.Text, markSize)) {
        result.PageRefused = true;
        result.CodePage = AnsiCodePage();
        const QByteArray body =
            QByteArray::fromRawData(data.constData() + markSize, data.size() - markSize);
        result.Text = DecodeCodePage(body, result.CodePage);
        if (result.Text.isEmpty() && !body.isEmpty())
            result.Text = QString::fromLatin1(body);
    }
    return true;
}

// --- Filling the view ---

// Filling the view's document with a manual of many megabytes takes seconds; a text document
// may be built on another thread and handed over, so that is where it happens.
qsizetype TTextLoader::ThreadedFillChars = 4 * 1024 * 1024;

TTextLoader::TTextLoader(QPlainTextEdit* view)
    : QObject(view)
    , FView(view)
    , FLayoutTimer(new QTimer(this))
{
    FLayoutTimer->setInterval(0);
    connect(FLayoutTimer, &QTimer::timeout, this, &TTextLoader::LayoutStep);
    FView->viewport()->installEventFilter(this);
}

void TTextLoader::SetText(const QString& text)
{
    if (text.size() < ThreadedFillChars) {
        FView->setPlainText(text);
        return;
    }
    const QTextDocument* current = FView->document();
    const QFont font = current->defaultFont();
    const QTextOption option = current->defaultTextOption();
    const qreal margin = current->documentMargin();
    QThread* const guiThread = thread();
    QTextDocument* filled = nullptr;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        auto* document = new QTextDocument;
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
        document->setDefaultFont(font);
        document->setDefaultTextOption(option);
        document->setDocumentMargin(margin);
        document->setUndoRedoEnabled(false);
        document->setPlainText(text);
        document->moveToThread(guiThread);
        filled = document;
    }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // The window repaints meanwhile; what the user types waits until the text is there.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    // The editor deletes only the document it made itself; an earlier one of ours goes here.
    const QPointer<QTextDocument> previous = FView->document();
    filled->setParent(FView);
    FView->setDocument(filled);
    if (previous && previous->parent() == FView)
        delete previous;
    emit DocumentReplaced(filled);
}

// --- Lines ---

bool TTextLoader::eventFilter(QObject* watched, QEvent* event)
{
    // A new width wraps the lines anew once the view has taken it.
    if (event->type() == QEvent::Resize && watched == FView->viewport())
        StartLayout();
    return QObject::eventFilter(watched, event);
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
    FLayoutTimer->start();
}

void TTextLoader::LayoutStep()
{
    QElapsedTimer clock;
    clock.start();
    QTextBlock block = FView->document()->findBlockByNumber(FLayoutBlock);
    int done = 0;
    while (block.isValid()) {
        EnsureLaidOut(block);
        block = block.next();
        if ((++done & 63) == 0 && clock.elapsed() >= LayoutSliceMs)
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
            lines.append(text.mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}
