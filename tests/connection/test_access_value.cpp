// The installation's access value: where it is looked for and which contents
// are accepted. Messages never repeat the value.
#include "connection/AccessValue.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Runs the access value loader against throwaway folders, so neither the tester's own settings nor
// an installed copy decides a result. Before each test function and data row, init() points the
// working folder, HOME and the environment at empty places, and cleanup() puts them back and
// deletes the files the search could find. Some tests hand one file straight to
// loadAccessValueFile() to check its format. The others plant several candidates with different
// digits and call loadAccessValue(), so the returned value tells which source won. Failures are
// checked through the result's ok, value, error and source fields.
class TestAccessValue : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileContent_data();
    void fileContent();
    void missingFile();
    void searchOrder();
    void environmentValueOverridesFiles_data();
    void environmentValueOverridesFiles();
    void namedFileMissingIsAnError();
    void nothingConfigured();
    void shippedFileIsValid();
    void configFolders_data();
    void configFolders();

private:
    // Both folders last as long as the test object, not one test, so a file left in a searched
    // place would be found by the next test.
    QTemporaryDir work_;
    QTemporaryDir home_;
    QString oldCwd_;
    QByteArray oldHome_;
};

void TestAccessValue::init() {
    oldCwd_ = QDir::currentPath();
    oldHome_ = qgetenv("HOME");
    // The search looks in the working folder, so this has to be an empty one under the test's
    // control. A failure here keeps the test function from running.
    QVERIFY(QDir::setCurrent(work_.path()));
    qputenv("HOME", home_.path().toLocal8Bit());
    // With this set, the user's folder would be taken from it and the HOME set above would not
    // count.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("DRIX_ACCESS_VALUE");
    qunsetenv("DRIX_ACCESS_FILE");
}

void TestAccessValue::cleanup() {
    QDir::setCurrent(oldCwd_);
    qputenv("HOME", oldHome_);
    qunsetenv("DRIX_ACCESS_VALUE");
    qunsetenv("DRIX_ACCESS_FILE");
    // Only names the search looks for need removing. Files such as value.conf or elsewhere.conf
    // may stay, as they are read only when a test names them.
    QFile::remove(work_.filePath(QString::fromLatin1(kAccessFileName)));
    QDir(home_.filePath(QStringLiteral(".config"))).removeRecursively();
}

void TestAccessValue::fileContent_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::newRow("LF") << QByteArray("AccessValue=12345678\n") << true;
    QTest::newRow("CR LF") << QByteArray("AccessValue=12345678\r\n") << true;
    QTest::newRow("no line end") << QByteArray("AccessValue=12345678") << true;
    // The value is text, not a number: it must come back as 00000001, with its zeros.
    QTest::newRow("leading zeros") << QByteArray("AccessValue=00000001\n") << true;
    QTest::newRow("seven digits") << QByteArray("AccessValue=1234567\n") << false;
    // A ninth digit refuses the file; the value is not cut to 12345678.
    QTest::newRow("nine digits") << QByteArray("AccessValue=123456789\n") << false;
    QTest::newRow("letter") << QByteArray("AccessValue=1234567a\n") << false;
    // "-1234567" is eight characters long, so a check of the length alone would let it through.
    QTest::newRow("sign") << QByteArray("AccessValue=-1234567\n") << false;
    QTest::newRow("blank after the key") << QByteArray("AccessValue= 12345678\n") << false;
    QTest::newRow("trailing blank") << QByteArray("AccessValue=12345678 \n") << false;
    QTest::newRow("other key") << QByteArray("Access=12345678\n") << false;
    QTest::newRow("key in other case") << QByteArray("accessvalue=12345678\n") << false;
    // A valid first line does not save the file: anything after its line end refuses it, even an
    // empty line as in the next row.
    QTest::newRow("second line") << QByteArray("AccessValue=12345678\nAccessValue=87654321\n") << false;
    QTest::newRow("empty line after") << QByteArray("AccessValue=12345678\n\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestAccessValue::fileContent() {
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    const QString path = work_.filePath(QStringLiteral("value.conf"));
    writeFile(path, content);
    const AccessValueResult r = loadAccessValueFile(path);
    QCOMPARE(r.ok, ok);
    if (ok) {
        // "AccessValue=" takes positions 0 to 11, so the eight digits start at 12; a line end must
        // not be part of the value.
        QCOMPARE(r.value, content.mid(12, 8));
        QVERIFY(r.error.isEmpty());
    } else {
        QVERIFY(r.value.isEmpty());
        // Which file, and what a connection does without it.
        QVERIFY(r.error.contains(path));
        QVERIFY2(r.error.contains(QStringLiteral("P1716 is not written")), qPrintable(r.error));
        // Whatever digits stood in the file are not repeated.
        static const QRegularExpression digits(QStringLiteral("\\d{7,}"));
        // Seven or more, so that the row with seven digits is covered too, while the four digits
        // of P1716 in the message do not match.
        QVERIFY(!r.error.contains(digits));
    }
}

void TestAccessValue::missingFile() {
    const AccessValueResult r = loadAccessValueFile(work_.filePath(QStringLiteral("fehlt.conf")));
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("fehlt.conf")));
}

void TestAccessValue::searchOrder() {
    // Files are added from the weakest place to the strongest and the earlier ones stay, so each
    // new value shows that its place goes before those already filled.
    writeFile(home_.filePath(QStringLiteral(".config/drix/access.conf")), "AccessValue=33333333\n");
    AccessValueResult r = loadAccessValue();
    QVERIFY(r.ok);
    QCOMPARE(r.value, QByteArray("33333333"));

    writeFile(work_.filePath(QString::fromLatin1(kAccessFileName)), "AccessValue=22222222\n");
    r = loadAccessValue();
    QCOMPARE(r.value, QByteArray("22222222"));

    const QString named = work_.filePath(QStringLiteral("elsewhere.conf"));
    writeFile(named, "AccessValue=11111111\n");
    qputenv("DRIX_ACCESS_FILE", named.toLocal8Bit());
    r = loadAccessValue();
    QCOMPARE(r.value, QByteArray("11111111"));
    QCOMPARE(r.source, named);
}

void TestAccessValue::environmentValueOverridesFiles_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("valid") << QByteArray("44444444") << true;
    QTest::newRow("too short") << QByteArray("4444") << false;
    QTest::newRow("not digits") << QByteArray("4444444x") << false;
    // A variable that is set but empty is an error as well, not a reason to turn to the files.
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestAccessValue::environmentValueOverridesFiles() {
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    // A valid file lies ready, so falling back to it after a bad variable would show as 22222222.
    writeFile(work_.filePath(QString::fromLatin1(kAccessFileName)), "AccessValue=22222222\n");
    qputenv("DRIX_ACCESS_VALUE", value);
    const AccessValueResult r = loadAccessValue();
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.value, ok ? value : QByteArray());
    QCOMPARE(r.source, QStringLiteral("DRIX_ACCESS_VALUE"));
    // Every string contains the empty one, so the empty row has to be exempt from this check.
    if (!ok) QVERIFY(!r.error.contains(QString::fromLatin1(value)) || value.isEmpty());
}

void TestAccessValue::namedFileMissingIsAnError() {
    // This good file must not stand in for the missing one that the variable names.
    writeFile(work_.filePath(QString::fromLatin1(kAccessFileName)), "AccessValue=22222222\n");
    qputenv("DRIX_ACCESS_FILE", work_.filePath(QStringLiteral("fehlt.conf")).toLocal8Bit());
    const AccessValueResult r = loadAccessValue();
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("fehlt.conf")));
}

void TestAccessValue::nothingConfigured() {
    // The empty list leaves no installed folder to search, and the working and user folders hold
    // no file.
    const AccessValueResult r = loadAccessValue(QStringList());
    QVERIFY(!r.ok);
    QVERIFY(r.value.isEmpty());
    QVERIFY(r.error.contains(QString::fromLatin1(kAccessFileName)));
}

void TestAccessValue::shippedFileIsValid() {
    const AccessValueResult r = loadAccessValueFile(QStringLiteral(DRIX_DATA_DIR "/drix-access.conf"));
    // On failure the loader's own message is printed, which tells why the file was refused.
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.value.size(), 8);
}

// The working folder, then the user's folder (below XDG_CONFIG_HOME when it
// is set), then the installed folder: the first file found is used, and a
// broken one there is an error, never passed over for a good one later.
void TestAccessValue::configFolders_data() {
    QTest::addColumn<QByteArray>("inWork");
    QTest::addColumn<QByteArray>("inUser");
    QTest::addColumn<QByteArray>("inInstalled");
    QTest::addColumn<bool>("xdg");
    QTest::addColumn<QByteArray>("expected");  // empty: an error naming the first file
    // A key into the paths map of configFolders(): the file that must be the source, whether it is
    // accepted or refused.
    QTest::addColumn<QString>("named");

    const QByteArray good1 = "AccessValue=11111111\n", good2 = "AccessValue=22222222\n",
                     good3 = "AccessValue=33333333\n", broken = "AccessValue=12\n";
    QTest::newRow("installed only") << QByteArray() << QByteArray() << good3 << false << QByteArray("33333333")
                                    << "installed";
    QTest::newRow("user before installed")
        << QByteArray() << good2 << good3 << false << QByteArray("22222222") << "home";
    QTest::newRow("user below XDG_CONFIG_HOME")
        << QByteArray() << good2 << good3 << true << QByteArray("22222222") << "xdg";
    QTest::newRow("work before user") << good1 << good2 << good3 << false << QByteArray("11111111") << "work";
    // The installed file would give 33333333, but the two digits in the user's file end the search
    // with an error.
    QTest::newRow("broken user file, good installed")
        << QByteArray() << broken << good3 << false << QByteArray() << "home";
    QTest::newRow("broken work file, good user") << broken << good2 << good3 << true << QByteArray() << "work";
}

void TestAccessValue::configFolders() {
    QFETCH(QByteArray, inWork);
    QFETCH(QByteArray, inUser);
    QFETCH(QByteArray, inInstalled);
    QFETCH(bool, xdg);
    QFETCH(QByteArray, expected);
    QFETCH(QString, named);

    QTemporaryDir installed, xdgHome;
    if (xdg) qputenv("XDG_CONFIG_HOME", xdgHome.path().toLocal8Bit());
    const QString userDir =
        xdg ? xdgHome.filePath(QStringLiteral("drix")) : home_.filePath(QStringLiteral(".config/drix"));
    const QString name = QString::fromLatin1(kAccessFileName);
    // "home" and "xdg" lead to the same path, since userDir already follows the row's flag.
    const QMap<QString, QString> paths{{"work", work_.filePath(name)},
                                       {"home", userDir + '/' + name},
                                       {"xdg", userDir + '/' + name},
                                       {"installed", installed.filePath(name)}};
    // Empty content means that the file is absent, not that it exists and is empty.
    if (!inWork.isEmpty()) writeFile(paths["work"], inWork);
    if (!inUser.isEmpty()) writeFile(userDir + '/' + name, inUser);
    if (!inInstalled.isEmpty()) writeFile(paths["installed"], inInstalled);

    const AccessValueResult r = loadAccessValue(QStringList{installed.path()});
    // Cleared before the checks, because a failing QCOMPARE leaves the function at once and
    // cleanup() does not unset this variable.
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(r.ok, !expected.isEmpty());
    QCOMPARE(r.value, expected);
    // Canonical paths make a relative source or a linked temporary folder compare equal to the
    // expected file.
    QCOMPARE(QFileInfo(r.source).canonicalFilePath(), QFileInfo(paths[named]).canonicalFilePath());
    if (expected.isEmpty()) QVERIFY2(r.error.contains(QFileInfo(paths[named]).absoluteFilePath()), qPrintable(r.error));
}

// No window is needed, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestAccessValue)
#include "test_access_value.moc"
