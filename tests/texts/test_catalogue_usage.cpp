// Every catalogue entry the program shows must exist in both languages of
// the shipped "DRIX-Texte.ini". The numbers are taken from the sources
// themselves, so a new use of an entry is checked without a list to keep.
#include "core/Shared.h"
#include "texts/Catalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <set>

class TestCatalogueUsage : public QObject {
    Q_OBJECT

    static std::set<int> usedEntries() {
        std::set<int> used;
        const QList<QRegularExpression> patterns = {
            QRegularExpression("\\btext\\((\\d+)\\)"),                                // S.text(74)
            QRegularExpression("\\btext\\(\\w+(?:\\.\\w+)* \\? (\\d+) : (\\d+)\\)"),  // text(on ? 156 : 155)
            QRegularExpression("\\{\"\\w+\", (?:Caption|Hint), (\\d+)\\}"),           // caption tables
            QRegularExpression("\\{(\\d+), \\{\"P"),                                  // basic view headings
        };
        QDirIterator it(QStringLiteral(DRIX_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (const QRegularExpression& re : patterns) {
                for (auto m = re.globalMatch(source); m.hasNext();) {
                    const auto match = m.next();
                    for (int g = 1; g <= match.lastCapturedIndex(); ++g) used.insert(match.captured(g).toInt());
                }
            }
        }
        // Ranges applied in loops: the grid headings and the manual window's labels.
        for (int n = 64; n <= 67; ++n) used.insert(n);
        for (int n = 290; n <= 321; ++n) used.insert(n);
        return used;
    }

private slots:
    void everyUsedEntryExistsInBothLanguages() {
        auto shared = std::make_unique<Shared>();
        const CatalogueLoadResult r = loadCatalogueFile(QStringLiteral(DRIX_DATA_DIR "/DRIX-Texte.ini"), *shared);
        QVERIFY(r.fileFound);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        const std::set<int> used = usedEntries();
        QVERIFY(used.size() > 80);  // the scan found the tables
        QVERIFY(used.count(74) && used.count(193) && used.count(247) && used.count(156));
        for (int n : used) {
            QVERIFY2(n >= 1 && n <= kTextCount, qPrintable(QString::number(n)));
            QVERIFY2(!shared->TextCatalogue[1][n].trimmed().isEmpty(), qPrintable(QStringLiteral("German %1").arg(n)));
            QVERIFY2(!shared->TextCatalogue[2][n].trimmed().isEmpty(), qPrintable(QStringLiteral("English %1").arg(n)));
        }
    }
};

QTEST_GUILESS_MAIN(TestCatalogueUsage)
#include "test_catalogue_usage.moc"
