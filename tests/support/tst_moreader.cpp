// The .mo reader on catalogues that msgfmt built, and on broken and crafted ones.
#include "support/MoReader.h"
#include "TestEnv.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

// Source that initTestCase compiles in both byte orders, with one entry for each lookups case. Two
// entries share the text "Open" and differ only by context. One has no msgctxt, one has an empty
// translation and one is marked fuzzy. The plural entry has three forms chosen by the header's
// rule: 1 gives 0, 2–4 except 12–14 gives 1, and the rest give 2.
const char* const SamplePo = R"po(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

msgctxt "TWindow|"
msgid "Open"
msgstr "Öffnen"

msgctxt "TWindow|menu"
msgid "Open"
msgstr "Öffnen (Menü)"

msgid "No context"
msgstr "Ohne Kontext"

msgctxt "TWindow|"
msgid "Untranslated"
msgstr ""

#, fuzzy
msgctxt "TWindow|"
msgid "Fuzzy"
msgstr "Unscharf"

msgctxt "TWindow|"
msgid "%n file(s)"
msgid_plural "%n file(s)"
msgstr[0] "%n plik"
msgstr[1] "%n pliki"
msgstr[2] "%n plików"

msgctxt "TWindow|"
msgid "Two\nlines"
msgstr "Zwei\nZeilen"
)po";

// Builds the lookup key of an entry as context, a 0x04 byte, then the text, e.g. Key("TWindow|",
// "Open") gives "TWindow|\x04Open". An empty context adds no separator, so Key("", "No context")
// is the bare text and Key("", "") is empty, the key of the header entry.
QByteArray Key(const char* context, const char* text)
{
    QByteArray key(context);
    if (!key.isEmpty())
        key += '\x04';
    return key + text;
}

// A catalogue laid out as msgfmt does it, for contents msgfmt refuses to write.
QByteArray BuildMo(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    // Layout is a 28-byte header, the originals table, the translations table (8 bytes per
    // descriptor in each) and then the strings. With two entries the tables start at 28 and 44 and
    // the strings at 60.
    const quint32 count = quint32(entries.size());
    const quint32 originals = 28;
    const quint32 translations = originals + 8 * count;
    quint32 stringsAt = translations + 8 * count;
    // Words 4 (revision) and 20 (hash size) stay zero, and word 24 points the empty hash table at
    // the start of the strings.
    QByteArray head(28, '\0');
    QByteArray tables(int(16 * count), '\0');
    QByteArray strings;
    const auto put = [](QByteArray& into, qsizetype at, quint32 value) {
        qToLittleEndian(value, into.data() + at);
    };
    // The magic word, the one the "wrong magic" row breaks, written little-endian like every other
    // word here.
    put(head, 0, 0x950412deu);
    put(head, 8, count);
    put(head, 12, originals);
    put(head, 16, translations);
    put(head, 24, stringsAt);
    // Entries are stored in the order given, not sorted, and each string is followed by a NUL that
    // its descriptor length leaves out.
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray* texts[2] = {&entries[i].first, &entries[i].second};
        for (int t = 0; t < 2; ++t) {
            // Slot t * count + i puts the originals (t = 0) first and the translations (t = 1)
            // after them. With count 2, entry 1's translation descriptor lands at tables byte 24,
            // file byte 52. The offset written next is absolute: stringsAt plus the bytes already
            // collected.
            put(tables, (t * count + i) * 8, quint32(texts[t]->size()));
            put(tables, (t * count + i) * 8 + 4, stringsAt + quint32(strings.size()));
            strings += *texts[t];
            strings += '\0';
        }
    }
    return head + tables + strings;
}

// Reads a little-endian word without a bounds check, so callers keep at + 4 within data. The
// patches use it only on the little-endian catalogue.
quint32 Word(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

void SetWord(QByteArray& data, qsizetype at, quint32 value)
{
    qToLittleEndian(value, data.data() + at);
}

using TPatch = std::function<void(QByteArray&)>;

} // namespace

// Lets a TPatch be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(TPatch)

class TestMoReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lookups_data();
    void lookups();
    void pluralRules_data();
    void pluralRules();
    void brokenCatalogues_data();
    void brokenCatalogues();
    void longPluralFormsLine();
    void unreadableFiles();

private:
    // Compiles po with msgfmt and returns the .mo bytes. It returns an empty array when writing,
    // starting or running msgfmt fails, and logs msgfmt's standard error.
    QByteArray Msgfmt(const QByteArray& po, const QStringList& options = {});

    // Holds the .po and .mo files of every Msgfmt call for the lifetime of the test object.
    QTemporaryDir FDir;
    QString FMsgfmt;
    // The same SamplePo catalogue in each byte order; FLittleEndian is also the base that every
    // brokenCatalogues patch edits.
    QByteArray FLittleEndian;
    QByteArray FBigEndian;
    QByteArray FLatin1;
};

QByteArray TestMoReader::Msgfmt(const QByteArray& po, const QStringList& options)
{
    // The counter gives each call its own file names (c1, c2, …), so catalogues built in one run
    // do not overwrite each other.
    static int serial = 0;
    const QString name = FDir.filePath(QStringLiteral("c%1").arg(++serial));
    if (!TestEnv::WriteFile(name + QStringLiteral(".po"), po))
        return {};
    QProcess process;
    // Caller options go first, then the output and the input. waitForFinished uses Qt's default
    // timeout and returns false if msgfmt never started; both count as failure.
    process.start(FMsgfmt, options + QStringList{QStringLiteral("-o"), name + QStringLiteral(".mo"),
                                                 name + QStringLiteral(".po")});
    if (!process.waitForFinished() || process.exitCode() != 0) {
        qWarning() << process.readAllStandardError();
        return {};
    }
    return TestEnv::ReadFile(name + QStringLiteral(".mo"));
}

void TestMoReader::initTestCase()
{
    QVERIFY(FDir.isValid());
    FMsgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    // Without msgfmt no test has its catalogues, so the whole case stops here.
    QVERIFY2(!FMsgfmt.isEmpty(), "msgfmt (gettext) is needed to build the catalogues");
    FLittleEndian = Msgfmt(SamplePo, {QStringLiteral("--endianness=little")});
    FBigEndian = Msgfmt(SamplePo, {QStringLiteral("--endianness=big")});
    QVERIFY(!FLittleEndian.isEmpty() && !FBigEndian.isEmpty());
    // Identical outputs would mean the byte-order option was ignored, and the BE rows would only
    // repeat the LE ones.
    QVERIFY(FLittleEndian != FBigEndian);
    // Converted with toLatin1 so "Größe" is written as single ISO-8859-1 bytes that match the
    // declared charset. The lookup row then checks that the reader converts from that charset
    // rather than from UTF-8.
    const QByteArray latin1Po = QStringLiteral(
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
        "msgid \"Size\"\nmsgstr \"Größe\"\n").toLatin1();
    FLatin1 = Msgfmt(latin1Po);
    QVERIFY(!FLatin1.isEmpty());
}

void TestMoReader::lookups_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("key");
    // n is -1 for lookups without a count; on the plural entry, -1 gives the first form.
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected"); // null: not translated

    const struct {
        const char* name;
        // A pointer to member, so the same rows are added once per byte order, each reading the
        // matching field of this object.
        QByteArray TestMoReader::*file;
    } files[] = {{"LE", &TestMoReader::FLittleEndian}, {"BE", &TestMoReader::FBigEndian}};
    for (const auto& f : files) {
        const QByteArray& file = this->*(f.file);
        // Prefixes each row name with LE or BE; the pointer is dereferenced so the columns can be
        // streamed into the row.
        const auto row = [&](const char* what) {
            return &QTest::addRow("%s %s", f.name, what);
        };
        *row("context") << file << Key("TWindow|", "Open") << qint64(-1) << QStringLiteral("Öffnen");
        *row("disambiguation") << file << Key("TWindow|menu", "Open") << qint64(-1)
                               << QStringLiteral("Öffnen (Menü)");
        *row("no context") << file << Key("", "No context") << qint64(-1)
                           << QStringLiteral("Ohne Kontext");
        *row("context missing") << file << Key("", "Open") << qint64(-1) << QString();
        *row("other context") << file << Key("TOther|", "Open") << qint64(-1) << QString();
        *row("untranslated") << file << Key("TWindow|", "Untranslated") << qint64(-1) << QString();
        *row("fuzzy left out") << file << Key("TWindow|", "Fuzzy") << qint64(-1) << QString();
        *row("line break") << file << Key("TWindow|", "Two\nlines") << qint64(-1)
                           << QStringLiteral("Zwei\nZeilen");
        *row("header is no text") << file << QByteArray() << qint64(-1) << QString();
        // The catalogue's own rule picks the form: 1, 2-4 (not 12-14), the rest.
        const struct {
            qint64 n;
            const char* form;
        } plurals[] = {{-1, "%n plik"}, {1, "%n plik"}, {3, "%n pliki"}, {22, "%n pliki"},
                       {12, "%n plików"}, {5, "%n plików"}, {0, "%n plików"}};
        // Traced through the rule: 22 has n%10 = 2 and n%100 = 22, so form 1. 12 has n%10 = 2 but
        // n%100 = 12, so form 2. 0 falls through to form 2.
        for (const auto& p : plurals)
            QTest::addRow("%s plural n=%lld", f.name, p.n)
                << file << Key("TWindow|", "%n file(s)") << p.n << QString::fromUtf8(p.form);
    }
    // Built with msgfmt's default byte order, so this row is added once rather than once per file.
    QTest::newRow("ISO-8859-1 catalogue") << FLatin1 << Key("", "Size") << qint64(-1)
                                          << QStringLiteral("Größe");
}

void TestMoReader::lookups()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, key);
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    TMoCatalogue catalogue;
    // Each row loads a fresh catalogue, so rows share no state.
    QVERIFY(catalogue.LoadFromData(file));
    const QString text = catalogue.Lookup(key, n);
    // QCOMPARE treats a null and an empty QString as equal, so this line keeps "not translated"
    // (null) apart from an empty translation.
    QCOMPARE(text.isNull(), expected.isNull());
    QCOMPARE(text, expected);
}

void TestMoReader::pluralRules_data()
{
    // The columns are the rule text, whether Parse accepts it, FormCount afterwards, and the
    // expected FormIndex for n = 0, 1, 2 … in order.
    QTest::addColumn<QString>("forms");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("formCount");
    QTest::addColumn<QList<int>>("indexForN"); // the form for n = 0, 1, 2 …

    const QString russian = QStringLiteral(
        "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
        "(n%100<10 || n%100>=20) ? 1 : 2);");
    // The expected forms for n = 0 … 29 come from the same formula written in C++. They cover 1
    // and 21 (form 0), 11 (form 2) and 12–14 (form 2).
    QList<int> russianForms(30);
    for (int n = 0; n < 30; ++n)
        russianForms[n] = (n % 10 == 1 && n % 100 != 11) ? 0
            : (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) ? 1 : 2;

    QTest::newRow("English") << QStringLiteral("nplurals=2; plural=(n != 1);") << true << 2
                             << QList<int>{1, 0, 1, 1};
    QTest::newRow("French") << QStringLiteral("nplurals=2; plural=(n > 1);") << true << 2
                            << QList<int>{0, 0, 1};
    QTest::newRow("one form") << QStringLiteral(" nplurals = 1 ; plural = 0 ; ") << true << 1
                              << QList<int>{0, 0, 0};
    QTest::newRow("Russian") << russian << true << 3 << russianForms;
    QTest::newRow("Arabic, chained conditionals")
        << QStringLiteral("nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : "
                          "n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;")
        << true << 6 << QList<int>{0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4};
    // The middle operand is itself a conditional: n = 0 takes the outer else (2), n = 1 gives 0
    // and n ≥ 2 gives 1.
    QTest::newRow("conditional nested in the middle")
        << QStringLiteral("nplurals=3; plural=n ? n == 1 ? 0 : 1 : 2;") << true << 3
        << QList<int>{2, 0, 1, 1};
    QTest::newRow("not") << QStringLiteral("nplurals=2; plural=!(n == 1);") << true << 2
                         << QList<int>{1, 0, 1};
    // Traced: 1 + n*2 - 3%2 is 2n, so n = 0, 1, 2 give 0, 2, 4. n = 3 gives 6, past the five
    // forms, hence 0.
    QTest::newRow("precedence") << QStringLiteral("nplurals=5; plural=1 + n * 2 - 3 % 2;")
                                << true << 5 << QList<int>{0, 2, 4, 0};
    // Both operations by zero yield 0, so the sum is 0 for every n.
    QTest::newRow("division by zero gives 0")
        << QStringLiteral("nplurals=2; plural=n / 0 + n % 0;") << true << 2 << QList<int>{0, 0};
    QTest::newRow("index beyond the forms gives 0")
        << QStringLiteral("nplurals=2; plural=n;") << true << 2 << QList<int>{0, 1, 0, 0};
    // 499 opening and 499 closing parentheses around n are accepted, while the 600 of tooLong
    // below are refused.
    const QString nested = QString(499, u'(') + u'n' + QString(499, u')');
    QTest::newRow("deep parentheses within the limit")
        << QStringLiteral("nplurals=2; plural=") + nested + u';' << true << 2
        << QList<int>{0, 1, 0};

    // Refused rules leave the English rule in place.
    const QList<int> english{1, 0, 1};
    // Each string is both the row name and the rule. Each one lacks a part, or has a bad count (0,
    // 101, not a number), unbalanced parentheses, a split or incomplete conditional, an unknown
    // operator or name, or a number too large.
    const char* const refused[] = {
        "plural=(n != 1);", "nplurals=2;", "nplurals=0; plural=0;", "nplurals=101; plural=0;",
        "nplurals=x; plural=0;", "nplurals=2; plural=;", "nplurals=2; plural=n +;",
        "nplurals=2; plural=(n;", "nplurals=2; plural=n);", "nplurals=2; plural=n ? 1;",
        "nplurals=2; plural=1 : 2;", "nplurals=2; plural=n n;", "nplurals=2; plural=n = 1;",
        "nplurals=2; plural=x;", "nplurals=2; plural=(n ? 1) : 0;", "nplurals=2; plural=!;",
        "nplurals=2; plural=99999999999999999999;"};
    for (const char* forms : refused)
        QTest::newRow(forms) << QString::fromLatin1(forms) << false << 2 << english;
    const QString tooLong = QString(600, u'(') + u'n' + QString(600, u')');
    QTest::newRow("longer than the limit")
        << QStringLiteral("nplurals=2; plural=") + tooLong + u';' << false << 2 << english;
}

void TestMoReader::pluralRules()
{
    QFETCH(QString, forms);
    QFETCH(bool, ok);
    QFETCH(int, formCount);
    QFETCH(QList<int>, indexForN);
    TPluralRule rule;
    // Parse runs on a fresh rule, so FormCount and FormIndex afterwards show either the parsed
    // rule or the default one.
    QCOMPARE(rule.Parse(forms), ok);
    QCOMPARE(rule.FormCount(), formCount);
    for (int n = 0; n < indexForN.size(); ++n)
        QCOMPARE(rule.FormIndex(std::uint64_t(n)), indexForN[n]);
}

void TestMoReader::brokenCatalogues_data()
{
    // Each row edits a copy of FLittleEndian in place and states whether LoadFromData must still
    // succeed.
    QTest::addColumn<TPatch>("patch");
    QTest::addColumn<bool>("loads");

    // Header words: 8 count, 12 originals table, 16 translations table, 20 hash size, 24 hash
    // table. A descriptor is a length and an offset.
    QTest::newRow("unchanged") << TPatch([](QByteArray&) {}) << true;
    QTest::newRow("empty file") << TPatch([](QByteArray& d) { d.clear(); }) << false;
    // 20 bytes ends before the 28-byte header is complete.
    QTest::newRow("cut in the header") << TPatch([](QByteArray& d) { d.truncate(20); }) << false;
    QTest::newRow("cut in the tables") << TPatch([](QByteArray& d) { d.truncate(40); }) << false;
    QTest::newRow("cut in the last string")
        << TPatch([](QByteArray& d) { d.chop(4); }) << false;
    QTest::newRow("wrong magic") << TPatch([](QByteArray& d) { d[0] = 'x'; }) << false;
    // Word 4 holds the revision; 0x20000 puts 2 into its upper 16 bits, while the unchanged file's
    // value loads.
    QTest::newRow("major revision 2") << TPatch([](QByteArray& d) { SetWord(d, 4, 0x20000); })
                                      << false;
    // Tables for 0xffffffff entries cannot fit in a file of this size.
    QTest::newRow("absurd count")
        << TPatch([](QByteArray& d) { SetWord(d, 8, 0xffffffffu); }) << false;
    // A table starting exactly at the file's end has no room for its first descriptor.
    QTest::newRow("originals table past the end")
        << TPatch([](QByteArray& d) { SetWord(d, 12, quint32(d.size())); }) << false;
    // 0xfffffff8 plus the table's size passes 2^32, so a sum kept in 32 bits would wrap to a small
    // value. The load must still fail.
    QTest::newRow("translations table near 4 GiB")
        << TPatch([](QByteArray& d) { SetWord(d, 16, 0xfffffff8u); }) << false;
    // Word(d, 12) + 4 is the offset field of the first original's descriptor.
    QTest::newRow("string offset past the end")
        << TPatch([](QByteArray& d) { SetWord(d, Word(d, 12) + 4, 0xfffffff0u); }) << false;
    // Word(d, 16) + 8 is the length field of the second translation's descriptor.
    QTest::newRow("string length past the end")
        << TPatch([](QByteArray& d) { SetWord(d, Word(d, 16) + 8, 0xffffffffu); }) << false;
    QTest::newRow("string ending one byte beyond the file")
        << TPatch([](QByteArray& d) {
               const qsizetype at = Word(d, 16) + 8;
               // The length is chosen so that offset + length = size + 1. With offset 500 in a
               // 600-byte file, the length becomes 101.
               SetWord(d, at, quint32(d.size()) - Word(d, at + 4) + 1);
           })
        << false;
    // The hash table is never consulted: its values do not matter.
    QTest::newRow("zero hash size") << TPatch([](QByteArray& d) { SetWord(d, 20, 0); }) << true;
    // Both hash words point far beyond the file, yet the load succeeds.
    QTest::newRow("hash table past the end")
        << TPatch([](QByteArray& d) {
               SetWord(d, 20, 0xffffffffu);
               SetWord(d, 24, 0xfffffff0u);
           })
        << true;
}

void TestMoReader::brokenCatalogues()
{
    QFETCH(TPatch, patch);
    QFETCH(bool, loads);
    // Works on a copy, so FLittleEndian stays intact for the other rows and for the reuse check.
    QByteArray data = FLittleEndian;
    patch(data);
    TMoCatalogue catalogue;
    QCOMPARE(catalogue.LoadFromData(data), loads);
    if (loads) {
        // A catalogue that loads must still answer from its data, not just report success.
        QCOMPARE(catalogue.Lookup(Key("TWindow|", "Open")), QStringLiteral("Öffnen"));
    } else {
        // Missing: English texts.
        QVERIFY(catalogue.IsEmpty());
        QVERIFY(catalogue.Lookup(Key("TWindow|", "Open")).isNull());
    }
    // A failed load after a good one leaves nothing of the old catalogue.
    TMoCatalogue reused;
    // Loading the big-endian file first means the second load also switches byte order on the same
    // object.
    QVERIFY(reused.LoadFromData(FBigEndian));
    QCOMPARE(reused.LoadFromData(data), loads);
    QCOMPARE(reused.IsEmpty(), !loads);
}

void TestMoReader::longPluralFormsLine()
{
    // Some readers parse the rule recursively and overflow the stack on a line like this one.
    const QByteArray depth(200000, '(');
    // The header holds 200000 parentheses on each side of n, far past the 499 that pluralRules
    // accepts.
    const QByteArray header = "Content-Type: text/plain; charset=UTF-8\n"
                              "Plural-Forms: nplurals=3; plural="
        + depth + "n" + QByteArray(200000, ')') + ";\n";
    // A plural original is the context and 0x04, then the singular and plural texts joined by a
    // NUL. The translation joins its three forms the same way.
    const QByteArray original = QByteArray("C\x04%n item") + '\0' + "%n items";
    const QByteArray forms = QByteArray("%n Stück") + '\0' + "%n Stücke" + '\0' + "%n Stücken";
    // Built by hand, with the header as the entry whose original is empty.
    const QByteArray mo = BuildMo({{QByteArray(), header}, {original, forms}});
    TMoCatalogue catalogue;
    QVERIFY(catalogue.LoadFromData(mo));
    // The header text is still available even though its rule is refused.
    QVERIFY(catalogue.Header().startsWith(QLatin1String("Content-Type")));
    // The unusable rule is replaced by the English one.
    QCOMPARE(catalogue.PluralRule().FormCount(), 2);
    // Under the English rule, n = 1 gives form 0 and n = 7 gives form 1, so the third form is
    // never reached.
    QCOMPARE(catalogue.Lookup("C\x04%n item", 1), QStringLiteral("%n Stück"));
    QCOMPARE(catalogue.Lookup("C\x04%n item", 7), QStringLiteral("%n Stücke"));
}

void TestMoReader::unreadableFiles()
{
    TMoCatalogue catalogue;
    // A missing file and a directory both fail to load.
    QVERIFY(!catalogue.LoadFromFile(FDir.filePath(QStringLiteral("missing.mo"))));
    QVERIFY(!catalogue.LoadFromFile(FDir.path()));

    // A file beyond the size limit is not read into memory as a whole.
    const QString big = FDir.filePath(QStringLiteral("big.mo"));
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(FLittleEndian) == FLittleEndian.size());
    // resize pads the file with zero bytes past the limit. A valid catalogue still sits at its
    // start, so only the size can rule the load out.
    QVERIFY(file.resize(TMoCatalogue::MaxFileSize + 1));
    file.close();
    QVERIFY(!catalogue.LoadFromFile(big));

    const QString good = FDir.filePath(QStringLiteral("good.mo"));
    QVERIFY(TestEnv::WriteFile(good, FLittleEndian));
    QVERIFY(catalogue.LoadFromFile(good));
    // Expects the five translated, non-fuzzy entries of SamplePo; the header, the empty
    // translation and the fuzzy entry are not counted.
    QCOMPARE(catalogue.Count(), qsizetype(5));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestMoReader)
#include "tst_moreader.moc"
