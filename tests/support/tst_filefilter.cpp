// Filter texts of the form "caption|patterns|caption|patterns" turned into Qt's name filters.
#include "support/FileFilter.h"

#include <QtTest>

// Data-driven test of QtNameFilters: QtTest runs qtNameFilters once for each row that
// qtNameFilters_data adds.
class TestFileFilter : public QObject {
    Q_OBJECT

private slots:
    void qtNameFilters_data();
    void qtNameFilters();
};

// Each row pairs a filter text with the exact list expected. Captions and pattern groups alternate
// in the text, and each complete pair becomes "caption (patterns)", with the ';' separators shown
// as blanks.
void TestFileFilter::qtNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("every file") << QStringLiteral("All|*.*") << QStringList{"All (*)"};
    QTest::newRow("pairs in order")
        << QStringLiteral("Executables|*.exe;*.com|Batch files|*.bat|All|*.*")
        << QStringList{"Executables (*.exe *.com)", "Batch files (*.bat)", "All (*)"};
    // Only the whole pattern "*.*" means every file.
    QTest::newRow("other wildcards kept")
        << QStringLiteral("Backups|*.*.bak;README.*;*.")
        << QStringList{"Backups (*.*.bak README.* *.)"};
    // Example: " *.map ;; *.txt;" splits at ';' into " *.map ", "", " *.txt" and "". Trimming them
    // and dropping the empty ones leaves "*.map *.txt".
    QTest::newRow("blanks and empty patterns dropped")
        << QStringLiteral("Mapper files| *.map ;; *.txt;")
        << QStringList{"Mapper files (*.map *.txt)"};
    QTest::newRow("padded every-file pattern") << QStringLiteral("All| *.* ")
                                               << QStringList{"All (*)"};
    QTest::newRow("caption with blanks and umlauts")
        << QStringLiteral("DOSBox-Konfigurationsdateien für Spiele|*.conf")
        << QStringList{"DOSBox-Konfigurationsdateien für Spiele (*.conf)"};
    // The trailing caption "Texts" has no pattern group after it, so only the complete pair before
    // it yields an entry. The row "caption alone" is the same case with nothing left over.
    QTest::newRow("caption without patterns at the end left out")
        << QStringLiteral("All|*.*|Texts") << QStringList{"All (*)"};
    QTest::newRow("empty text") << QString() << QStringList();
    QTest::newRow("caption alone") << QStringLiteral("All") << QStringList();
}

void TestFileFilter::qtNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    // QCOMPARE on a QStringList checks the count, the order and the text of every entry at once.
    QCOMPARE(QtNameFilters(filter), expected);
}

QTEST_APPLESS_MAIN(TestFileFilter)
#include "tst_filefilter.moc"
