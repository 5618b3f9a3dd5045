// The shipped help pages in data/help: every help context of the sources has
// its anchor in both languages, every parameter of the description files its
// entry, and every page loads with all its links leading somewhere.
#include "core/Shared.h"
#include "service/HelpIndex.h"
#include "texts/Descriptions.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QTest>

#include <memory>

namespace {

const QString kHelpDir = QStringLiteral(DRIX_DATA_DIR "/help");

// What a page holds, read as XML.
struct Page {
    QString error;                      // empty when the page is well-formed
    QStringList anchors;                // names of <a name="…">, in order
    QStringList links;                  // href of <a> and <link>
    QHash<QString, QString> entryText;  // text from each "par-" anchor to the next
};

Page readPage(const QString& path) {
    Page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = file.errorString();
        return page;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        page.error = QStringLiteral("not UTF-8");
        return page;
    }
    QXmlStreamReader xml(text);
    QString entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == u"a" && attributes.hasAttribute(QLatin1String("name"))) {
                const QString name = attributes.value(QLatin1String("name")).toString();
                page.anchors << name;
                if (name.startsWith(u"par-")) entry = name;
            }
            if ((xml.name() == u"a" || xml.name() == u"link") && attributes.hasAttribute(QLatin1String("href")))
                page.links << attributes.value(QLatin1String("href")).toString();
        } else if (xml.isCharacters() && !entry.isEmpty()) {
            page.entryText[entry] += xml.text();
        }
    }
    if (xml.hasError()) page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

// The anchor names as the help browser's document sees them after loading.
QSet<QString> documentAnchors(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    QSet<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const QString& n : block.charFormat().anchorNames()) names.insert(n);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (const QString& n : it.fragment().charFormat().anchorNames()) names.insert(n);
    }
    return names;
}

QString languageName(int language) {
    return language == 1 ? QStringLiteral("German") : QStringLiteral("English");
}

// Help contexts written as numbers in the sources.
QSet<int> contextsInSources() {
    static const QList<QRegularExpression> patterns = {
        // setProperty("helpContext", 1), setHelpContext(1080), helpContext = 1148
        QRegularExpression(QStringLiteral("help_?context\"?\\s*(?:,|=|\\()\\s*(\\d+)\\b"),
                           QRegularExpression::CaseInsensitiveOption),
        // .mainHelp = 1143, .editorHelp = 1025, kIdleHelp = 1
        QRegularExpression(QStringLiteral("\\b\\w*Help\\s*=\\s*(\\d+)\\b")),
        // helped(entry, 1101, kKeep), helped(entry, kOwnNumber, 1129): the two contexts
        QRegularExpression(QStringLiteral("\\bhelped\\(.*,\\s*(\\w+),\\s*(\\w+)\\)")),
    };
    QSet<int> found;
    QDirIterator it(QStringLiteral(DRIX_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (const QRegularExpression& re : patterns) {
            for (auto m = re.globalMatch(source); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                for (int g = 1; g <= match.lastCapturedIndex(); ++g) {
                    bool isNumber = false;
                    const int context = match.captured(g).toInt(&isNumber);
                    if (isNumber) found.insert(context);
                }
            }
        }
    }
    return found;
}

}  // namespace

class TestHelpPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPageLoads_data();
    void everyPageLoads();
    void everyTopicHasItsPage_data();
    void everyTopicHasItsPage();
    void everyContextHasOneAnchor_data();
    void everyContextHasOneAnchor();
    void contextsOfTheSourcesHaveAnchors();
    void everyParameterHasItsEntry_data();
    void everyParameterHasItsEntry();

private:
    void addLanguageRows();
    QString contents(int language) const { return helpFile(language, {}, {QStringLiteral(DRIX_DATA_DIR)}); }
    // The pages of one language: its contents page and its topic pages.
    QStringList languagePages(int language) const;

    QHash<QString, Page> pages_;  // by file name
    std::unique_ptr<Shared> descriptions_ = std::make_unique<Shared>();
    int rows_[3] = {};
};

void TestHelpPages::initTestCase() {
    const QStringList names = QDir(kHelpDir).entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(names.size() > 30);
    for (const QString& name : names) pages_.insert(name, readPage(QDir(kHelpDir).filePath(name)));
    for (int language : {1, 2}) {
        const char* file = language == 1 ? kGermanDescriptionFile : kEnglishDescriptionFile;
        const DescriptionLoadResult r =
            loadDescriptionFile(QStringLiteral(DRIX_DATA_DIR "/") + QLatin1String(file), language, *descriptions_);
        QVERIFY(r.fileFound && r.error.isEmpty());
        rows_[language] = r.rowsRead;
    }
    QVERIFY(rows_[1] > 150);
}

QStringList TestHelpPages::languagePages(int language) const {
    QStringList result;
    for (HelpTopic topic : helpTopics()) result << QFileInfo(topicPage(contents(language), language, topic)).fileName();
    return result;
}

void TestHelpPages::addLanguageRows() {
    QTest::addColumn<int>("language");
    QTest::newRow("German") << 1;
    QTest::newRow("English") << 2;
}

void TestHelpPages::everyPageLoads_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : pages_.keys()) QTest::newRow(qPrintable(name)) << name;
}

// Well-formed, every anchor name once, every link to an existing file and
// anchor inside the help folder, and the browser's document sees the same anchors.
void TestHelpPages::everyPageLoads() {
    QFETCH(QString, name);
    const Page& page = pages_[name];
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    QCOMPARE(QSet<QString>(page.anchors.begin(), page.anchors.end()).size(), page.anchors.size());
    for (const QString& link : page.links) {
        const QUrl url(link);
        QVERIFY2(url.isRelative() && !link.contains(u'/'), qPrintable(link));
        const QString target = url.path().isEmpty() ? name : url.path();
        QVERIFY2(QFileInfo::exists(QDir(kHelpDir).filePath(target)), qPrintable(link));
        if (url.hasFragment()) {
            QVERIFY2(pages_.contains(target), qPrintable(link));
            QVERIFY2(pages_[target].anchors.contains(url.fragment()), qPrintable(link));
        }
    }
    const QSet<QString> seen = documentAnchors(QDir(kHelpDir).filePath(name));
    QCOMPARE(seen, QSet<QString>(page.anchors.begin(), page.anchors.end()));
}

void TestHelpPages::everyTopicHasItsPage_data() {
    addLanguageRows();
}

void TestHelpPages::everyTopicHasItsPage() {
    QFETCH(int, language);
    QVERIFY(!contents(language).isEmpty());
    QCOMPARE(QFileInfo(contents(language)).fileName(),
             QLatin1String(language == 1 ? "DRIX_HILFE_2008.html" : "DRIX_HELP_2008.html"));
    for (const QString& name : languagePages(language)) QVERIFY2(pages_.contains(name), qPrintable(name));
    // Every page of the folder belongs to one language's set.
    for (const QString& name : pages_.keys())
        QVERIFY2(languagePages(1).contains(name) || languagePages(2).contains(name), qPrintable(name));
}

void TestHelpPages::everyContextHasOneAnchor_data() {
    addLanguageRows();
}

// Each context of the table has exactly one anchor among the language's
// pages, on the page that contextUrl names; no page has an anchor for a
// context the table does not know.
void TestHelpPages::everyContextHasOneAnchor() {
    QFETCH(int, language);
    const QList<int> contexts = helpContexts();
    QVERIFY(contexts.contains(1) && contexts.contains(1000) && contexts.contains(1148));
    QHash<QString, QStringList> pagesOfAnchor;
    for (const QString& name : languagePages(language))
        for (const QString& anchor : pages_[name].anchors)
            if (anchor.startsWith(u"ctx-")) pagesOfAnchor[anchor] << name;
    for (int context : contexts) {
        const QString anchor = QStringLiteral("ctx-%1").arg(context);
        const QUrl url = contextUrl(contents(language), language, context);
        QCOMPARE(url.fragment(), anchor);
        QCOMPARE(pagesOfAnchor.value(anchor), QStringList{QFileInfo(url.toLocalFile()).fileName()});
    }
    for (auto it = pagesOfAnchor.cbegin(); it != pagesOfAnchor.cend(); ++it)
        QVERIFY2(contexts.contains(it.key().mid(4).toInt()), qPrintable(it.key()));
}

void TestHelpPages::contextsOfTheSourcesHaveAnchors() {
    const QSet<int> used = contextsInSources();
    QVERIFY(used.contains(1));  // the main window's, set at start-up
    const QList<int> contexts = helpContexts();
    for (int context : used) {
        if (context == 0) continue;  // none: the contents page
        QVERIFY2(contexts.contains(context), qPrintable(QString::number(context)));
    }
}

void TestHelpPages::everyParameterHasItsEntry_data() {
    addLanguageRows();
}

// The entry is found by the parameter's number, or by its name when it has
// none; it carries the description of that language's file, and a numbered
// parameter is also a help context (the editor makes it one).
void TestHelpPages::everyParameterHasItsEntry() {
    QFETCH(int, language);
    const QString reference =
        QFileInfo(topicPage(contents(language), language, HelpTopic::ParameterReference)).fileName();
    const Page& page = pages_[reference];
    for (int r = 1; r <= rows_[language]; ++r) {
        const ParameterRow& row = descriptions_->ParameterDescriptions[language][r];
        bool isNumber = false;
        const int number = row.Key.mid(1).toInt(&isNumber);
        isNumber = isNumber && row.Key.startsWith(u'P');
        QString anchor = QStringLiteral("par-") + row.Key;
        if (isNumber) {
            const QUrl url = parameterUrl(contents(language), language, number);
            QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), reference);
            anchor = url.fragment();
            QVERIFY2(number == 0 || helpContexts().contains(number), qPrintable(row.Key));
        }
        QVERIFY2(page.anchors.contains(anchor), qPrintable(languageName(language) + u' ' + row.Key));
        QVERIFY2(page.entryText.value(anchor).contains(row.Description),
                 qPrintable(languageName(language) + u' ' + row.Key + u' ' + row.Description));
    }
}

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
