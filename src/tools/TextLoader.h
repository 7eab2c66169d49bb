#pragma once
// Loading a text for the viewer: reading a file and decoding its bytes by a code page or by its
// byte-order mark, putting the text into a plain text view (a large one through a document
// built on a worker thread), and laying out the view's lines.
//
// Lines are counted as the view shows them, after wrapping. Laying out a huge text takes
// seconds, so a text beyond a few hundred kilobytes is laid out in the background in short
// slices; until that is done the line numbers count each line not yet laid out as one.
#include <QObject>
#include <QString>
#include <QStringList>

class QByteArray;
class QPlainTextEdit;
class QTextBlock;
class QTextDocument;
class QTimer;

// Decodes a viewer file's bytes. Zero bytes are dropped (for UTF-16 the zero characters, so
// that the other characters survive). codePage <= 0 ("Automatic"): a byte-order mark decides
// (EF BB BF UTF-8, FF FE UTF-16LE, FE FF UTF-16BE); without one UTF-8 when the bytes are valid
// UTF-8, else the ANSI code page. Otherwise the code page decodes (1200/1201 UTF-16 LE/BE,
// 65001 strict UTF-8), after that encoding's own mark when the data begin with it.
// False when the decoder refuses the bytes (page not available, invalid UTF-8); data then
// holds the bytes without zeros, and markSize the number of mark bytes at their start.
bool DecodeViewerText(QByteArray& data, int codePage, QString& text, int& markSize);

// A file's text as the viewer shows it.
struct TViewerText {
    QString Text;
    // The page that decoded the text: the one asked for, or the ANSI code page when that one
    // refused the bytes (PageRefused).
    int CodePage = 0;
    bool PageRefused = false;
};

// Reads the file and decodes it with codePage (see DecodeViewerText). False when the file is
// too large for the viewer (2 GiB and more). A file that cannot be read raises EFileError.
bool ReadViewerText(const QString& name, int codePage, TViewerText& result);

// Puts texts into a plain text view and lays out its lines; the lines are those the view shows
// at its current width, laid out anew when that width changes.
class TTextLoader : public QObject {
    Q_OBJECT
public:
    // Belongs to the view.
    explicit TTextLoader(QPlainTextEdit* view);

    // Shows the text in the view; a large text's document is built on a worker thread while
    // the event loop keeps running (user input waits). The view's line layout is not started.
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
    // Texts of at least this many characters are put into their document on a worker thread.
    // Tests lower it to take that path with small files.
    static qsizetype ThreadedFillChars;

signals:
    // SetText gave the view a new document.
    void DocumentReplaced(QTextDocument* document);
    // The background layout has laid out the last line.
    void LayoutFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutStep();

    QPlainTextEdit* FView;
    QTimer* FLayoutTimer;
    int FLayoutBlock = 0;
};
