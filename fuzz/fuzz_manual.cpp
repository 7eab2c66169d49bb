// Arbitrary bytes as a manual for the text viewer: decoding in every code page the viewer
// offers, the automatic choice and the Unicode forms must not crash and gives text without the
// zero bytes; the viewer's line indicator over one of the texts (chosen by the input) counts
// its lines consistently.
#include "support/CodePages.h"
#include "tools/TextLoader.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_manual: %s\n", what);
        std::abort();
    }
}

QList<int> Pages;
QPlainTextEdit* View = nullptr;
TTextLoader* Loader = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    Pages = {0, 1200, 1201, 65001};
    TCodePageList list;
    if (GetCodePageList(list, QString())) {
        for (const TCodePageItem& item : list) {
            if (!Pages.contains(item.CodePage))
                Pages.append(item.CodePage);
        }
    }
    View = new QPlainTextEdit;
    View->resize(480, 320);
    Loader = new TTextLoader(View);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype chosen = size > 0 ? data[0] % Pages.size() : 0;
    QString shown;
    for (qsizetype i = 0; i < Pages.size(); ++i) {
        QByteArray input = bytes;
        QString text;
        int markSize = -1;
        DecodeViewerText(input, Pages[i], text, markSize);
        // The zero bytes are dropped; UTF-7 alone spells a zero character in other bytes
        // ("+AAA-"), which the viewer shows as it is.
        if (Pages[i] != 65000 && text.contains(QChar(0)))
            std::fprintf(stderr, "fuzz_manual: code page %d\n", Pages[i]);
        Check(Pages[i] == 65000 || !text.contains(QChar(0)), "a zero character in the text");
        Check(markSize == 0 || markSize == 2 || markSize == 3, "a mark of no known size");
        if (i == chosen)
            shown = text;
    }

    Loader->SetText(shown);
    Loader->FinishLayout();
    const int lines = Loader->DisplayLineCount();
    QTextDocument* document = View->document();
    Check(lines >= document->blockCount(), "fewer lines than paragraphs");
    const int end = document->characterCount() - 1;
    int previous = 0;
    for (int step = 0; step <= 8; ++step) {
        const int line = Loader->LineOfPosition(int(qint64(end) * step / 8));
        Check(line >= previous && line < lines, "a position outside the lines, or going back");
        previous = line;
    }
    Check(previous == lines - 1, "the end of the text is not on the last line");
    const QStringList first = Loader->DisplayLines(0, qMin(lines - 1, 3));
    Check(first.size() == qMin(lines, 4), "lines missing from the display");
    return 0;
}
