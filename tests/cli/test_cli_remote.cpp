// drix-cli through a serial device server: Debian's ser2net in front of
// drix-sim's pseudo-terminal, on a loopback port. The rate the search sets
// must reach the drive's terminal (drix-sim answers at its own rate only),
// the parameter list and a program must pass unchanged, and a server that
// goes and comes back must be found again without a restart.
#include "Ser2NetProcess.h"
#include "SimProcess.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
const QList<std::pair<const char*, QStringList>> kTimings = {
    {"ok together", {"--timing", "together"}},
    {"ok later", {"--timing", "later"}},
    {"byte-wise", {"--timing", "bytes"}},
};

struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

QProcessEnvironment environment(const QString& caFile = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DRIX_PORTS");
    env.insert("DRIX_ACCESS_VALUE", "12345678");
    if (!caFile.isEmpty()) env.insert("DRIX_TLS_CA", caFile);
    return env;
}

Run cli(const QStringList& args, const QString& workDir, const QString& caFile = {}) {
    QProcess p;
    p.setProcessEnvironment(environment(caFile));
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(DRIX_CLI_EXE), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// openssl with its arguments; true when it succeeded.
bool openssl(const QStringList& args, const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A certificate authority (ca.pem) and a server certificate it signed for
// 127.0.0.1 (server.key, server.pem), plus an authority that signed nothing
// (stranger.pem).
bool makeCertificates(const QString& dir) {
    QFile ext(dir + "/ext");
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=IP:127.0.0.1\n");
    ext.close();
    const QStringList newKey{"-newkey", "rsa:2048", "-nodes", "-days", "2"};
    return openssl(QStringList{"req", "-x509"} + newKey +
                       QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-subj", "/CN=test authority"},
                   dir) &&
           openssl(QStringList{"req", "-x509"} + newKey +
                       QStringList{"-keyout", "stranger.key", "-out", "stranger.pem", "-subj", "/CN=stranger"},
                   dir) &&
           openssl(QStringList{"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                               "-subj", "/CN=127.0.0.1"},
                   dir) &&
           openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                    "server.pem", "-days", "2", "-extfile", "ext"},
                   dir);
}

// Lines of a --log file sent to the line that hold `text`.
int sent(const QString& logPath, const QByteArray& text) {
    int n = 0;
    for (const QByteArray& line : readAll(logPath).split('\n'))
        if (line.contains("  TX  ") && line.contains(text)) ++n;
    return n;
}
}  // namespace

class TestCliRemote : public QObject {
    Q_OBJECT
    QTemporaryDir work;  // a working directory without data files

private slots:
    void initTestCase() {
        if (!ser2netInstalled()) QSKIP("ser2net is not installed (scripts/deps.sh installs it)");
    }

    // The search starts at 19200; the drive listens at 57600 only, so the
    // rate changes must reach its terminal through the server.
    void searchSetsTheRemoteRate_data() {
        QTest::addColumn<QStringList>("timing");
        for (const auto& [timing, options] : kTimings) QTest::addRow("%s", timing) << options;
    }
    void searchSetsTheRemoteRate() {
        QFETCH(QStringList, timing);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), timing + QStringList{"--baud", "57600", "--drives", "1"});
        Ser2NetProcess server(tmp.path(), sim.link, Ser2NetProcess::Rfc2217);
        QVERIFY(server.process.state() == QProcess::Running);
        const Run r = cli({"scan", "--port", server.url()}, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.out.endsWith("\t57600\tRS-232\t1\n"), r.out.constData());
    }

    // The list read through the server is the list read from the terminal
    // itself, through RFC 2217 and through a raw port at the server's rate.
    void listAsOverTheCable_data() {
        QTest::addColumn<QStringList>("timing");
        QTest::addColumn<int>("kind");
        for (const auto& [timing, options] : kTimings) {
            QTest::addRow("rfc2217, %s", timing) << options << int(Ser2NetProcess::Rfc2217);
            QTest::addRow("raw tcp, %s", timing) << options << int(Ser2NetProcess::RawTcp);
        }
    }
    void listAsOverTheCable() {
        QFETCH(QStringList, timing);
        QFETCH(int, kind);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), timing + QStringList{"--baud", "57600", "--drives", "1"});
        Ser2NetProcess server(tmp.path(), sim.link, Ser2NetProcess::Kind(kind), 57600);
        const QStringList line{"--baud", "57600", "--address", "1", "--format", "json", "--full"};
        const Run remote = cli(QStringList{"params", "--port", server.url()} + line, work.path());
        QVERIFY2(remote.exitCode == 0, remote.err.constData());
        server.kill();  // the terminal is free again for the cable
        const Run direct = cli(QStringList{"params", "--port", sim.link} + line, work.path());
        QVERIFY2(direct.exitCode == 0, direct.err.constData());
        const QJsonArray rows = QJsonDocument::fromJson(remote.out).array();
        QVERIFY(rows.size() > 100);
        QCOMPARE(rows, QJsonDocument::fromJson(direct.out).array());
    }

    // A raw port runs at the server's rate: the search tries that rate once
    // and no other, and says when nothing answers there.
    void rawPortSearchesItsRateOnly() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--baud", "19200", "--drives", "1"});
        Ser2NetProcess server(tmp.path(), sim.link, Ser2NetProcess::RawTcp, 57600);
        const QString log = tmp.filePath("log.txt");
        const Run r = cli({"scan", "--port", server.url(), "--log", log}, work.path());
        QCOMPARE(r.exitCode, 3);
        // The first probe and its short repeat, at one rate; every rate would be 16.
        QCOMPARE(sent(log, "#*quit"), 2);
    }

    // A program written through the server is what the drive stores, and
    // reads back identical.
    void programRoundTrip_data() {
        QTest::addColumn<QStringList>("timing");
        for (const auto& [timing, options] : kTimings) QTest::addRow("%s", timing) << options;
    }
    void programRoundTrip() {
        QFETCH(QStringList, timing);
        QTemporaryDir tmp;
        QDir().mkpath(tmp.filePath("eeprom"));
        SimProcess sim(tmp.path(), timing + QStringList{"--baud", "38400", "--drives", "1", "--eeprom-dir",
                                                        tmp.filePath("eeprom")});
        Ser2NetProcess server(tmp.path(), sim.link, Ser2NetProcess::Rfc2217);
        QByteArrayList program{"L1 ON", "W=100", "D=2000", "E", "L2 OFF", "IF I3=1 GT 1", "GS 2", "END"};
        for (int i = 1; i <= 40; ++i) program << "W=" + QByteArray::number(i);
        QFile in(tmp.filePath("in.prg"));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(program.join("\r\n") + "\r\n");
        in.close();
        const QStringList line{"--port", server.url(), "--baud", "38400", "--address", "1"};
        Run r = cli(QStringList{"program", "write", in.fileName()} + line, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(eepromProgram(tmp.filePath("eeprom"), 1), program);
        r = cli(QStringList{"program", "read", tmp.filePath("out.prg")} + line, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(readAll(tmp.filePath("out.prg")), program.join("\r\n") + "\r\n");
    }

    // Over TLS the server's certificate is checked: signed by the authority
    // named, the drive is read; by any other, the connection is refused and
    // the user learns why.
    void tlsChecksTheServer() {
        QTemporaryDir tmp;
        if (!makeCertificates(tmp.path())) QSKIP("openssl could not make the test certificates");
        SimProcess sim(tmp.path(), {"--baud", "19200", "--drives", "1"});
        Ser2NetProcess server(tmp.path(), sim.link, Ser2NetProcess::Rfc2217Tls, 9600, tmp.filePath("server.key"),
                              tmp.filePath("server.pem"));
        const QStringList line{"--port", server.url(), "--baud", "19200", "--address", "1"};
        Run r = cli(QStringList{"get", "P1010"} + line, work.path(), tmp.filePath("ca.pem"));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.out, QByteArray("1000 mA\n"));

        r = cli(QStringList{"get", "P1010"} + line, work.path(), tmp.filePath("stranger.pem"));
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains("Cannot reach COM") && r.err.contains("certificate was not accepted"),
                 r.err.constData());
    }

    // The server killed and started again on the same port: status --watch
    // says the drive is gone, then that it answers again, and goes on.
    void serverRestarted_data() {
        QTest::addColumn<QStringList>("timing");
        QTest::addRow("ok together") << kTimings[0].second;
        QTest::addRow("byte-wise") << kTimings[2].second;
    }
    void serverRestarted() {
        QFETCH(QStringList, timing);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), timing + QStringList{"--baud", "19200", "--drives", "1", "--inputs", "5"});
        Ser2NetProcess server(tmp.path(), sim.link, Ser2NetProcess::Rfc2217);
        QProcess watch;
        watch.setProcessEnvironment(environment());
        watch.setWorkingDirectory(work.path());
        watch.start(QStringLiteral(DRIX_CLI_EXE),
                    {"status", "--port", server.url(), "--baud", "19200", "--address", "1", "--watch"});
        QByteArray out, err;
        const auto said = [&](const QByteArray& text) {
            out += watch.readAllStandardOutput();
            err += watch.readAllStandardError();
            return err.contains(text);
        };
        const auto printed = [&](const QByteArray& text) {
            said({});
            return int(out.count(text));
        };
        QTRY_VERIFY_WITH_TIMEOUT(printed("I3=1") >= 1, 20000);
        server.kill();
        QTRY_VERIFY_WITH_TIMEOUT(said("does not answer"), 20000);
        QVERIFY(server.start());
        const int before = printed("I3=1");
        QTRY_VERIFY_WITH_TIMEOUT(said("answers again"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(printed("I3=1") >= before + 2, 20000);
        ::kill(pid_t(watch.processId()), SIGINT);
        QVERIFY(watch.waitForFinished(20000));
        said({});
        QVERIFY2(watch.exitCode() == 0, err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliRemote)
#include "test_cli_remote.moc"
