// The shipped Par-dt.ini and Par-engl.ini against the simulated controller's
// parameter table: every parameter it lists must find its own row the way the
// parameter list looks rows up (by key or third field, first match; status
// words take the row after the last matched one), with a description in both
// languages.
#include "texts/Descriptions.h"
#include "texts/TextLines.h"
#include "ParameterTable.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {

// Loads both description files once into one Shared and checks them from three sides: raw bytes
// line by line, German rows against English rows, and the rows against the simulated controller's
// table. initTestCase fills s_ and rows_, which the row tests depend on; Qt Test runs it first and
// skips the rest when it fails. The byte check opens the files again itself, since loading hides
// some faults.
QString dataFile(const char* name) {
    return QStringLiteral(DRIX_DATA_DIR "/") + QLatin1String(name);
}

// A number of 0 or more gives "P" plus the number, so 1010 becomes "P1010"; a negative number
// marks a parameter keyed by its name.
QString expectedKey(const SimParameter& p) {
    return p.number >= 0 ? QStringLiteral("P%1").arg(p.number) : p.name;
}

// First catalogue row whose Key or Unit equals the name, as the record step searches; 200 when none.
int findRow(const Shared& s, const QString& name) {
    // Stopping at 199 makes a match in row 200 look the same as no match.
    for (int r = 1; r < 200; ++r) {
        const ParameterRow& row = s.ParameterDescriptions[1][r];
        if (row.Key == name || row.Unit == name) return r;
    }
    return 200;
}

}

class TestDescriptionFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void linesAreWellFormed_data();
    void linesAreWellFormed();
    void bothLanguagesDescribeTheSameRows();
    void everySimulatedParameterFindsItsRow();

private:
    std::unique_ptr<Shared> s_ = std::make_unique<Shared>();
    int rows_ = 0;
};

void TestDescriptionFiles::initTestCase() {
    const DescriptionLoadResult de = loadDescriptionFile(dataFile(kGermanDescriptionFile), 1, *s_);
    const DescriptionLoadResult en = loadDescriptionFile(dataFile(kEnglishDescriptionFile), 2, *s_);
    QVERIFY(de.fileFound && en.fileFound);
    QVERIFY2(de.error.isEmpty(), qPrintable(de.error));
    QVERIFY2(en.error.isEmpty(), qPrintable(en.error));
    // rows_ comes from the German file but bounds the loop over both languages, so the counts must
    // agree.
    QCOMPARE(de.rowsRead, en.rowsRead);
    rows_ = de.rowsRead;
    QVERIFY(rows_ < 200);  // row 200 is what names found nowhere show: empty
}

void TestDescriptionFiles::linesAreWellFormed_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("Par-dt.ini") << dataFile(kGermanDescriptionFile);
    QTest::newRow("Par-engl.ini") << dataFile(kEnglishDescriptionFile);
}

// The loader takes a line without a comma and cuts long fields without reporting an error, so such
// faults have to be looked for in the bytes.
void TestDescriptionFiles::linesAreWellFormed() {
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    const QList<QByteArray> lines = textfile::splitLines(bytes);
    // Index 0 is the heading. An empty line between rows fails the colon count; the loader would
    // end the data there and drop the rows below.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        QVERIFY2(line.count(':') == 1 && line.count(',') == 1, line.constData());
        const int colon = line.indexOf(':');
        const int comma = line.indexOf(',');
        QVERIFY2(colon > 0 && comma > colon, line.constData());
        // In "Motorstrom:P1010,mA" the colon is at 10 and the comma at 16, giving field lengths of
        // 10, 5 and 19 - 16 - 1 = 2.
        QVERIFY2(colon <= kDescriptionFieldLength, line.constData());
        QVERIFY2(comma - colon - 1 <= kDescriptionFieldLength, line.constData());
        QVERIFY2(line.size() - comma - 1 <= kDescriptionFieldLength, line.constData());
    }
}

void TestDescriptionFiles::bothLanguagesDescribeTheSameRows() {
    for (int r = 1; r <= rows_; ++r) {
        const ParameterRow& de = s_->ParameterDescriptions[1][r];
        const ParameterRow& en = s_->ParameterDescriptions[2][r];
        QCOMPARE(de.Key, en.Key);
        QCOMPARE(de.Unit, en.Unit);
        QVERIFY2(!de.Description.isEmpty() && !en.Description.isEmpty(), qPrintable(de.Key));
    }
    QVERIFY(s_->ParameterDescriptions[1][200].Description.isEmpty());
    QVERIFY(s_->ParameterDescriptions[2][200].Description.isEmpty());
}

// Table order matters: a listed parameter found in row 12 sets next to 13, a listed status word
// after it takes row 13 and moves next to 14. Unlisted parameters are looked up by name and leave
// next alone.
void TestDescriptionFiles::everySimulatedParameterFindsItsRow() {
    int next = 1;  // catalogue row a status word takes
    for (const SimParameter& p : simParameterTable()) {
        int row = 0;
        if (p.listed && p.kind == SimParameter::StatusWord) {
            row = next;
        } else {
            row = findRow(*s_, p.name);
            QVERIFY2(row < 200, qPrintable(QStringLiteral("%1 has no row").arg(p.name)));
        }
        // Finding a row is not enough: an earlier row whose Unit equals the name would win the
        // search and show a foreign description.
        QVERIFY2(s_->ParameterDescriptions[1][row].Key == expectedKey(p),
                 qPrintable(QStringLiteral("%1 finds row %2 (%3)")
                                .arg(p.name)
                                .arg(row)
                                .arg(s_->ParameterDescriptions[1][row].Key)));
        QVERIFY(!s_->ParameterDescriptions[1][row].Description.isEmpty());
        QVERIFY(!s_->ParameterDescriptions[2][row].Description.isEmpty());
        if (p.listed) next = std::min(row + 1, 200);
    }
}

QTEST_GUILESS_MAIN(TestDescriptionFiles)
#include "test_description_files.moc"
