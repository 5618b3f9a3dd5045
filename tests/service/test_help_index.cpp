// Choosing the help page from the settings file's names, and the places of
// help contexts and parameters, on a tree of data directories made for each test.
#include "service/HelpIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The data directories of the tests, below one temporary root:
//   first/               no help folder
//   second/help/         DRIX_HILFE_2008.html, DRIX_HELP_2008.html, Werkstatt.html,
//                        de-terminal.html, de-parameter-reference.html
//   second/outside.html  beside the help folder, never a help page
//   third/help/          DRIX_HILFE_2008.html, Werkstatt.html (hidden by second)
//   bare/help/           Custom.html only
//   both/help/           DRIX_HILFE_2008.html, DRIX_HELP_2008.html, de-terminal.html,
//                        en-terminal.html, de-index.html
void touch(const QString& path) {
    // Creates missing parent folders, since QFile does not. A failed QVERIFY here leaves touch()
    // only; the calling function goes on, with the failure recorded.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html><body></body></html>");
}

}  // namespace

// The directory tree is built once in initTestCase() and afterwards only read, so the tests do not
// depend on their order. Rows name paths relative to the temporary root, and dir() makes them
// absolute just before use. The pages have no real content: the functions under test are judged by
// which files exist and by the address they return.
class TestHelpIndex : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void helpFileFromSettingsName_data();
    void helpFileFromSettingsName();
    void contextAndParameterPlaces_data();
    void contextAndParameterPlaces();
    void withoutContentsPageThereIsNoPlace();
    void samePageInOtherLanguage_data();
    void samePageInOtherLanguage();

private:
    QString dir(const QString& name) const { return root_.filePath(name); }
    // Removes the whole tree when the test object is destroyed.
    QTemporaryDir root_;
};

void TestHelpIndex::initTestCase() {
    QVERIFY(root_.isValid());
    // No English topic page is created here on purpose of the rows below: "second" stands for an
    // installation where English topics are missing.
    for (const char* page : {"DRIX_HILFE_2008.html", "DRIX_HELP_2008.html", "Werkstatt.html", "de-terminal.html",
                             "de-parameter-reference.html"})
        touch(dir("second/help/") + QLatin1String(page));
    // A real file at the place a path leaving the help folder would reach, so such a path would be
    // found if it were followed.
    touch(dir("second/outside.html"));
    touch(dir("third/help/DRIX_HILFE_2008.html"));
    touch(dir("third/help/Werkstatt.html"));
    touch(dir("bare/help/Custom.html"));
    // The directory exists but has no help folder; the search has to pass over it and go on.
    QDir().mkpath(dir("first"));
    // "de-index.html" has no English counterpart, while the terminal page exists in both
    // languages.
    for (const char* page :
         {"DRIX_HILFE_2008.html", "DRIX_HELP_2008.html", "de-terminal.html", "en-terminal.html", "de-index.html"})
        touch(dir("both/help/") + QLatin1String(page));
}

// The name from the settings is reduced to a page name and looked for in each directory's help
// folder in order. If it is found nowhere, the default page of the language is looked for, and if
// that is missing too, the result is empty.
void TestHelpIndex::helpFileFromSettingsName_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("settingsName");
    QTest::addColumn<QStringList>("dataDirs");
    QTest::addColumn<QString>("expected");  // below the root; empty: none

    const QStringList all = {"first", "second", "third"};
    QTest::newRow("German default") << 1 << "DRIX_HILFE_2008.hlp" << all << "second/help/DRIX_HILFE_2008.html";
    QTest::newRow("English default") << 2 << "DRIX_HELP_2008.hlp" << all << "second/help/DRIX_HELP_2008.html";
    QTest::newRow("main window's upper-case name")
        << 1 << "DRIX_HILFE_2008.HLP" << all << "second/help/DRIX_HILFE_2008.html";
    QTest::newRow("not read yet: default of the language") << 2 << "" << all << "second/help/DRIX_HELP_2008.html";
    QTest::newRow("replaced name") << 1 << "Werkstatt.hlp" << all << "second/help/Werkstatt.html";
    // The match ignores case, but the path returned has the spelling of the file on disk.
    QTest::newRow("replaced name, other case") << 2 << "WERKSTATT.HLP" << all << "second/help/Werkstatt.html";
    QTest::newRow("replaced name without extension") << 1 << "Werkstatt" << all << "second/help/Werkstatt.html";
    // Backslashes separate folders here on every platform, also where the system itself treats
    // them as ordinary characters.
    QTest::newRow("Windows path: only the file name counts")
        << 1 << "C:\\Programme\\DRIX\\Werkstatt.hlp" << all << "second/help/Werkstatt.html";
    // The order is turned round compared with the other rows: both directories hold the page, and
    // now "third" wins.
    QTest::newRow("first directory holding the page wins")
        << 1 << "Werkstatt.hlp" << QStringList{"third", "second"} << "third/help/Werkstatt.html";
    QTest::newRow("missing page: default of German") << 1 << "Fehlt.hlp" << all << "second/help/DRIX_HILFE_2008.html";
    QTest::newRow("missing page: default of English") << 2 << "Missing.hlp" << all << "second/help/DRIX_HELP_2008.html";
    // Followed literally, this would lead from second/help to the existing second/outside.html.
    // Just "outside" is looked for, is not found inside a help folder, and the default page is
    // used.
    QTest::newRow("relative path cannot leave the help folder")
        << 1 << "../outside.hlp" << all << "second/help/DRIX_HILFE_2008.html";
    QTest::newRow("absolute path cannot leave the help folder")
        << 1 << dir("second/outside.hlp") << all << "second/help/DRIX_HILFE_2008.html";
    QTest::newRow("dot name") << 1 << ".." << all << "second/help/DRIX_HILFE_2008.html";
    // A named page that exists is enough; the default page need not be there.
    QTest::newRow("replaced page without the default")
        << 1 << "Custom.hlp" << QStringList{"bare"} << "bare/help/Custom.html";
    // "bare" does have a help folder, but with neither the named page nor the German default in
    // it.
    QTest::newRow("neither page anywhere") << 1 << "Fehlt.hlp" << QStringList{"first", "bare"} << "";
    QTest::newRow("no data directories") << 2 << "DRIX_HELP_2008.hlp" << QStringList{} << "";
}

void TestHelpIndex::helpFileFromSettingsName() {
    QFETCH(int, language);
    QFETCH(QString, settingsName);
    QFETCH(QStringList, dataDirs);
    QFETCH(QString, expected);
    QStringList dirs;
    for (const QString& d : dataDirs) dirs << dir(d);
    // An empty expectation must stay empty: passed through dir() it would become the path of the
    // root itself.
    const QString expectedPath = expected.isEmpty() ? QString() : QFileInfo(dir(expected)).absoluteFilePath();
    QCOMPARE(helpFile(language, settingsName, dirs), expectedPath);
}

// A place is a page plus an anchor built from the number: 1010 as a context gives "ctx-1010", 1054
// as a parameter gives "par-1054". Parameter places lie on a page of their own beside the contents
// page. Where there is no anchor or no such page, the contents page without an anchor is expected.
void TestHelpIndex::contextAndParameterPlaces_data() {
    QTest::addColumn<QString>("contents");  // below the root
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("isParameter");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("page");  // below the root
    QTest::addColumn<QString>("fragment");

    const QString de = "second/help/DRIX_HILFE_2008.html";
    const QString en = "second/help/DRIX_HELP_2008.html";
    QTest::newRow("main window") << de << 1 << false << 1 << de << "ctx-1";
    // Main window help stays on whichever contents page was chosen, also under another file name.
    QTest::newRow("main window under a replaced name")
        << "second/help/Werkstatt.html" << 1 << false << 1 << "second/help/Werkstatt.html"
        << "ctx-1";
    QTest::newRow("parameter context") << de << 1 << false << 1010 << "second/help/de-parameter-reference.html"
                                       << "ctx-1010";
    QTest::newRow("parameter 0 shown only") << de << 1 << false << 1000 << "second/help/de-parameter-reference.html"
                                            << "ctx-1000";
    QTest::newRow("context 0 is none") << de << 1 << false << 0 << de << "";
    QTest::newRow("context without anchor") << de << 1 << false << 4711 << de << "";
    QTest::newRow("negative context") << de << 1 << false << -1 << de << "";
    // The anchor is dropped along with the missing page, as "ctx-1010" belongs to the parameter
    // page and not to the contents page.
    QTest::newRow("English topic page missing") << en << 2 << false << 1010 << en << "";
    QTest::newRow("parameter entry") << de << 1 << true << 1054 << "second/help/de-parameter-reference.html"
                                     << "par-1054";
    QTest::newRow("parameter entry, English page missing") << en << 2 << true << 1054 << en << "";
}

void TestHelpIndex::contextAndParameterPlaces() {
    QFETCH(QString, contents);
    QFETCH(int, language);
    QFETCH(bool, isParameter);
    QFETCH(int, number);
    QFETCH(QString, page);
    QFETCH(QString, fragment);
    const QString contentsPath = dir(contents);
    const QUrl url =
        isParameter ? parameterUrl(contentsPath, language, number) : contextUrl(contentsPath, language, number);
    // Page and anchor are compared separately: toLocalFile() leaves the fragment out, and both
    // paths are made absolute so that they are compared in the same form.
    QCOMPARE(QFileInfo(url.toLocalFile()).absoluteFilePath(), QFileInfo(dir(page)).absoluteFilePath());
    QCOMPARE(url.fragment(), fragment);
}

void TestHelpIndex::withoutContentsPageThereIsNoPlace() {
    QVERIFY(contextUrl({}, 1, 1).isEmpty());
    // Context 0 normally means the contents page itself; without one, even that gives an empty
    // address.
    QVERIFY(contextUrl({}, 1, 0).isEmpty());
    QVERIFY(parameterUrl({}, 2, 1010).isEmpty());
    QVERIFY(topicPage({}, 1, HelpTopic::Terminal).isEmpty());
}

// An open help window follows a language switch: the same topic and anchor
// where the other language has the page, else its contents page.
void TestHelpIndex::samePageInOtherLanguage_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expectedFragment");
    // The anchor is carried over without looking into the page: the test pages contain no anchors,
    // and "ctx-5" is still expected.
    QTest::newRow("German topic to English") << "both/help/de-terminal.html"
                                             << "ctx-5" << 2 << "both/help/en-terminal.html"
                                             << "ctx-5";
    QTest::newRow("English topic to German") << "both/help/en-terminal.html"
                                             << "" << 1 << "both/help/de-terminal.html"
                                             << "";
    QTest::newRow("topic missing in English") << "both/help/de-index.html"
                                              << "" << 2 << "both/help/DRIX_HELP_2008.html"
                                              << "";
    // The two contents pages differ in more than a language prefix, so they cannot be matched the
    // way "de-terminal" and "en-terminal" are.
    QTest::newRow("contents to contents") << "both/help/DRIX_HILFE_2008.html"
                                          << "" << 2 << "both/help/DRIX_HELP_2008.html"
                                          << "";
    // The page shown is not in a help folder. The contents page is opened instead, and "top" is
    // dropped because it belonged to the other page.
    QTest::newRow("page of no help") << "second/outside.html"
                                     << "top" << 1 << "both/help/DRIX_HILFE_2008.html"
                                     << "";
}

void TestHelpIndex::samePageInOtherLanguage() {
    QFETCH(QString, shown);
    QFETCH(QString, fragment);
    QFETCH(int, language);
    QFETCH(QString, page);
    QFETCH(QString, expectedFragment);
    QUrl url = QUrl::fromLocalFile(dir(shown));
    // An empty but non-null fragment would still add a "#" to the address, so none is set for rows
    // without an anchor.
    if (!fragment.isEmpty()) url.setFragment(fragment);
    // The contents page passed in is that of the target language, not of the page being shown; it
    // also tells which folder to look in and serves as the fallback.
    const QString contents = dir(language == 1 ? "both/help/DRIX_HILFE_2008.html" : "both/help/DRIX_HELP_2008.html");
    const QUrl result = samePageInLanguage(url, contents, language);
    QCOMPARE(QFileInfo(result.toLocalFile()).absoluteFilePath(), QFileInfo(dir(page)).absoluteFilePath());
    QCOMPARE(result.fragment(), expectedFragment);
    // Without a contents page the result is empty, even for the rows whose counterpart page
    // exists.
    QVERIFY(samePageInLanguage(url, QString(), language).isEmpty());
}

QTEST_GUILESS_MAIN(TestHelpIndex)
#include "test_help_index.moc"
