// drix-cli against the drix-sim executable over pseudo-terminals: what it
// prints, its exit codes, what reaches the line from files that break the
// rules, and that it stands without widgets.
#include "SmuggledParameterFile.h"
#include "SimProcess.h"
#include "TestFiles.h"
#include "cli/CliText.h"
#include "cli/ParameterOutput.h"
#include "connection/AccessValue.h"
#include "texts/DataFiles.h"
#include "util/FileErrorText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {
// The simulator's timings of the "ok" that follows a value line or a
// listing: together with it, some milliseconds later, and every reply byte
// by byte. Each case that matters runs under all three.
const QList<std::pair<const char*, QStringList>> kTimings = {
    {"ok together", {"--ack-gap", "0"}},
    {"ok late", {"--ack-gap", "25"}},
    {"byte-wise", {"--byte-by-byte"}},
};

// Lines of a --log file sent (TX) or received (RX) that hold `text`.
int logged(const QString& logPath, const char* direction, const QByteArray& text) {
    int n = 0;
    for (const QByteArray& line : readAll(logPath).split('\n'))
        if (line.contains(QByteArray("  ") + direction + "  ") && line.contains(text)) ++n;
    return n;
}

struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

QProcessEnvironment cliEnvironment(const QString& portPath, const QMap<QString, QString>& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DRIX_PORTS", "COM9=" + portPath);
    env.insert("DRIX_ACCESS_VALUE", "12345678");
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        if (it.value().isNull())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    return env;
}

Run cli(const QString& portPath, const QStringList& args, const QString& workDir,
        const QMap<QString, QString>& extraEnv = {}) {
    QProcess p;
    p.setProcessEnvironment(cliEnvironment(portPath, extraEnv));
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(DRIX_CLI_EXE), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// drix-cli running on its own, to be interrupted.
struct RunningCli {
    QProcess p;
    QByteArray out, err;
    RunningCli(const QString& portPath, const QStringList& args, const QString& workDir) {
        p.setProcessEnvironment(cliEnvironment(portPath, {}));
        p.setWorkingDirectory(workDir);
        p.start(QStringLiteral(DRIX_CLI_EXE), args);
        p.waitForStarted(5000);
    }
    ~RunningCli() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    // Reads what came so far; true once `text` is on stderr.
    bool said(const QByteArray& text) {
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        return err.contains(text);
    }
    int printed(const QByteArray& text) {
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        return int(out.count(text));
    }
    void signal(int number) { ::kill(pid_t(p.processId()), number); }
    Run finish() {
        p.waitForFinished(30000);
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out, err};
    }
};

// What was heard after the last command sent, joined (a byte-wise reply comes
// in many entries); the bytes start after the address column.
QByteArray heardAfterLastSend(const QString& logPath) {
    QByteArray heard;
    for (const QByteArray& line : readAll(logPath).split('\n')) {
        if (line.contains("  TX  "))
            heard.clear();
        else if (const qsizetype rx = line.indexOf("  RX  "); rx >= 0)
            heard += line.mid(rx + 12);  // after the direction and the address column
    }
    return heard;
}

QJsonArray jsonRows(const QByteArray& out) {
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(out, &e);
    return e.error == QJsonParseError::NoError ? d.array() : QJsonArray();
}

// A row's value as text, whether the JSON holds a number or a word.
QString valueOf(const QJsonArray& rows, const QString& name) {
    for (const auto& r : rows)
        if (r.toObject().value("name").toString() == name) return r.toObject().value("value").toVariant().toString();
    return {};
}

// A time as drix-cli writes it: ISO 8601 with milliseconds and the offset.
const QRegularExpression
    kIsoTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));
}

class TestCli : public QObject {
    Q_OBJECT
    QTemporaryDir work;  // a working directory without data files

private slots:
    // The parameter list from one drive and from an RS-485 bus of three,
    // whose broadcasts every drive acknowledges.
    void params_data() {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QString>("addressShown");
        QTest::newRow("one drive at 57600")
            << QStringList{"--baud", "57600", "--drives", "1"} << QStringList{"--baud", "57600"} << "1";
        QTest::newRow("bus 7,200,3 on RS-485, acks joined")
            << QStringList{"--baud", "57600", "--drives", "7,200,3", "--rs485", "--broadcast-acks", "joined"}
            << QStringList{"--baud", "57600", "--rs485"} << "3";
        QTest::newRow("bus 7,200,3 on RS-485, acks apart")
            << QStringList{"--baud", "57600", "--drives", "7,200,3", "--rs485", "--broadcast-acks", "separate"}
            << QStringList{"--baud", "57600", "--rs485"} << "3";
    }
    void params() {
        QFETCH(QStringList, simOptions);
        QFETCH(QStringList, line);
        QFETCH(QString, addressShown);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), simOptions);
        const Run r =
            cli(sim.link, QStringList{"params", "--port", "COM9", "--format", "json", "--full"} + line, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonArray rows = jsonRows(r.out);
        QVERIFY(rows.size() > 100);
        QCOMPARE(valueOf(rows, "P1010"), QStringLiteral("1000"));
        QCOMPARE(valueOf(rows, "P1050"), addressShown);  // the first drive in address order
        // The descriptions were found although the working directory has none.
        QVERIFY(!rows.first().toObject().value("description").toString().isEmpty());
    }

    // The automatic search over the rates and addresses of the port named.
    void scan_data() {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QString>("found");
        QTest::newRow("one drive at 57600")
            << QStringList{"--baud", "57600", "--drives", "1"} << "COM9\t57600\tRS-232\t1\n";
        QTest::newRow("bus 7,200,3 on RS-485")
            << QStringList{"--baud", "57600", "--drives", "7,200,3", "--rs485", "--broadcast-acks", "separate"}
            << "COM9\t57600\tRS-485\t3,200,7\n";
    }
    void scan() {
        QFETCH(QStringList, simOptions);
        QFETCH(QString, found);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), simOptions);
        const Run r = cli(sim.link, {"scan", "--port", "COM9"}, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(QString::fromLatin1(r.out), found);
    }

    void setAndGet() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--baud", "19200", "--drives", "4"});
        Run r = cli(sim.link, {"set", "P1010=1200", "--port", "COM9", "--address", "4"}, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // A value may be joined to its option.
        r = cli(sim.link, {"get", "P1010", "--port=COM9", "--baud=19200"}, work.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("1200"));
        // Refused by the controller: its message on stderr, exit 1, value kept.
        // By its device path: the table's COM9, or a number of its own when
        // no table names it.
        r = cli(sim.link, {"get", "P1010", "--port", sim.link}, work.path());
        QVERIFY2(r.exitCode == 0 && r.out.startsWith("1200"), r.err.constData());
        r = cli(sim.link, {"get", "P1010", "--port", sim.link}, work.path(), {{"DRIX_PORTS", QString()}});
        QVERIFY2(r.exitCode == 0 && r.out.startsWith("1200"), r.err.constData());
        r = cli(sim.link, {"get", "P1010", "--port", tmp.filePath("nothing")}, work.path());
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(QFile::encodeName(tmp.filePath("nothing")) + " is no serial device"),
                 r.err.constData());
        r = cli(sim.link, {"set", "P1010=99999999", "--port", "COM9", "--address", "4"}, work.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("**"));
        r = cli(sim.link, {"get", "P1010", "--port", "COM9", "--address", "4"}, work.path());
        QVERIFY(r.out.startsWith("1200"));
    }

    // One drive's parameters copied to another through a file, as a
    // commissioning script does it: save, diff, write, diff, store.
    void parameterFileFromOneDriveToAnother() {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("axis.par");
        {
            QTemporaryDir aDir;
            SimProcess a(aDir.path(), {"--drives", "1"});
            Run r = cli(a.link, {"set", "P1010=2500", "--port", "COM9", "--address", "1"}, work.path());
            QVERIFY2(r.exitCode == 0, r.err.constData());
            r = cli(a.link, {"params", "save", file, "--port", "COM9", "--address", "1"}, work.path());
            QVERIFY2(r.exitCode == 0, r.err.constData());
        }
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith("DRIX-Parameter\r\n"));
        QVERIFY(bytes.contains(":P1010=2500 [ mA]\r\n"));

        QDir().mkpath(tmp.filePath("eeprom"));
        QTemporaryDir bDir;
        SimProcess b(bDir.path(), {"--drives", "1", "--eeprom-dir", tmp.filePath("eeprom")});
        const QStringList line{"--port", "COM9", "--address", "1"};
        Run r = cli(b.link, QStringList{"params", "diff", file} + line, work.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains("P1010") && r.out.contains("2500") && r.out.contains("1000"), r.out.constData());

        // The rows the drive takes are written; what it rejects is reported.
        r = cli(b.link, QStringList{"params", "write", file} + line, work.path());
        QVERIFY2(r.exitCode == 0 || (r.exitCode == 1 && r.err.contains("**")), r.err.constData());
        r = cli(b.link, QStringList{"params", "diff", file} + line, work.path());
        QVERIFY2(r.exitCode == 0, r.out.constData());
        QVERIFY(r.out.contains("agree"));

        r = cli(b.link, QStringList{"set", "P1012=16"} + line, work.path());
        QCOMPARE(r.exitCode, 0);
        r = cli(b.link, QStringList{"params", "diff", file} + line, work.path());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.count('\n'), 2);  // the heading and the one row
        QVERIFY2(r.out.contains("P1012") && r.out.contains("16"), r.out.constData());

        r = cli(b.link, QStringList{"store"} + line, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QFile eeprom(tmp.filePath("eeprom/drive1.eeprom"));
        QVERIFY(eeprom.open(QIODevice::ReadOnly));
        const QByteArray stored = eeprom.readAll();
        QVERIFY(stored.contains("P1010=2500"));
        QVERIFY(stored.contains("P1012=16"));

        r = cli(b.link, QStringList{"params", "diff", tmp.filePath("missing.par")} + line, work.path());
        QCOMPARE(r.exitCode, 4);  // a file that cannot be read
        QVERIFY(r.err.contains("missing.par"));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("port not in the table")
            << QStringList{"get", "P1010", "--port", "COM5"} << 3 << "COM5 does not exist";
        QTest::newRow("scan of a missing port") << QStringList{"scan", "--port", "COM5"} << 3 << "COM5 does not exist";
        QTest::newRow("nobody at that rate")
            << QStringList{"get", "P1010", "--port", "COM9", "--baud", "9600"} << 3 << "No controller answered";
        QTest::newRow("a second command in the value")
            << QStringList{"set", "P1010=3\r#*P1004=3", "--port", "COM9"} << 2 << "not a value";
        QTest::newRow("unknown verb") << QStringList{"frobnicate"} << 2 << "unknown verb";
        QTest::newRow("a joined value by its own rule")
            << QStringList{"get", "P1010", "--baud=12"} << 2 << "--baud takes a line speed";
        QTest::newRow("a flag takes no value")
            << QStringList{"get", "P1010", "--rs485=1"} << 2 << "unknown option --rs485=1";
        QTest::newRow("bad rate") << QStringList{"params", "--baud", "fast"} << 2 << "--baud";
        QTest::newRow("an option without its value")
            << QStringList{"get", "P1010", "--port"} << 2 << "--port takes a value";
        QTest::newRow("an option of another verb")
            << QStringList{"get", "P1010", "--watch"} << 2 << "get takes no --watch";
        QTest::newRow("csv is for the list")
            << QStringList{"status", "--format", "csv"} << 2 << "--format takes text or json";
        QTest::newRow("help of no verb") << QStringList{"frobnicate", "--help"} << 2 << "unknown verb";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--baud", "19200"});
        const Run r = cli(sim.link, args, work.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());
    }

    // A program file goes to the drive and comes back byte for byte ("IF RUN"
    // aside, which the listing rewrites); a refused line is named on stderr
    // with exit code 1; a missing file is exit code 4.
    void programWriteAndRead() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--baud", "57600"});
        const QStringList line{"--port", "COM9", "--baud", "57600", "--address", "1"};
        QFile in(tmp.filePath("in.prg"));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write("L1 ON\nW=100\nIF RUN GT 1\n");  // LF only
        in.close();
        Run r = cli(sim.link, QStringList{"program", "write", in.fileName()} + line, work.path());
        QCOMPARE(r.exitCode, 0);
        r = cli(sim.link, QStringList{"program", "read", tmp.filePath("out.prg")} + line, work.path());
        QCOMPARE(r.exitCode, 0);
        QFile out(tmp.filePath("out.prg"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("L1 ON\r\nW=100\r\nIF P0=1 GT 1\r\n"));

        QFile bad(tmp.filePath("bad.prg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("ON\r\nFOO 2\r\nOFF\r\n");
        bad.close();
        r = cli(sim.link, QStringList{"program", "write", bad.fileName()} + line, work.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("line 2: \"FOO 2\": ** unknown command: FOO"), r.err.constData());

        r = cli(sim.link, QStringList{"program", "write", tmp.filePath("missing.prg")} + line, work.path());
        QCOMPARE(r.exitCode, 4);
        QVERIFY(r.err.contains("missing.prg"));
    }

    // Files against the rules, under several timing profiles and on a bus:
    // a parameter file's smuggled rows, address and outputs never reach the
    // line; damaged files and programs with smuggled lines send nothing; lines
    // after a program's end are named and the exit code says so. What
    // reached the line is read from --log, what the drive holds from the drive.
    void filesAgainstTheRules_data() {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QStringList>("line");
        const QStringList one{"--port", "COM9", "--address", "1"};
        QTest::newRow("ok with its value") << QStringList{"--drives", "1"} << one;
        QTest::newRow("ok 5 ms later") << QStringList{"--drives", "1", "--ack-gap", "5"} << one;
        QTest::newRow("replies byte by byte") << QStringList{"--drives", "1", "--byte-by-byte"} << one;
        QTest::newRow("RS-485 bus 1,7,3, ok 5 ms later")
            << QStringList{"--drives", "1,7,3", "--rs485", "--ack-gap", "5"}
            << QStringList{one} + QStringList{"--rs485"};
    }
    void filesAgainstTheRules() {
        QFETCH(QStringList, simOptions);
        QFETCH(QStringList, line);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), simOptions);
        const QString log = tmp.filePath("line.log");
        const auto run = [&](const QStringList& args) {
            QFile::remove(log);
            return cli(sim.link, args + line + QStringList{"--log", log}, work.path());
        };
        const auto sent = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(tmp.filePath(name));
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
            return f.fileName();
        };
        const QStringList addresses = simOptions.at(1).split(',');
        const auto at = [&](const QString& address) {
            QStringList args{"--port", "COM9", "--address", address};
            if (line.contains("--rs485")) args << "--rs485";
            return args;
        };
        const auto value = [&](const QString& p, const QString& address) {
            return QString::fromLatin1(cli(sim.link, QStringList{"get", p} + at(address), work.path()).out)
                .section(' ', 0, 0)
                .trimmed();
        };
        for (const QString& a : addresses)
            QCOMPARE(cli(sim.link, QStringList{"set", "P1007=33"} + at(a), work.path()).exitCode, 0);

        const QString par = write("smuggled.par", kSmuggledParameterFile);
        Run r = run({"params", "write", par});
        QCOMPARE(r.exitCode, 1);
        for (const char* row : {"P1014=1 P1004=3", "P1012=1#*P1004=3", "P1007=20 mA"})
            QVERIFY2(r.err.contains(row), r.err.constData());
        QByteArray onLine = sent();
        QVERIFY2(onLine.contains("#1P1010=2000<CR>") && onLine.contains("#1P1018=77<CR>"), onLine.constData());
        for (const char* never : kSmuggledNeverSent) QVERIFY2(!onLine.contains(never), never);
        for (const QString& a : addresses) {
            QCOMPARE(value("P1050", a), a);
            QCOMPARE(value("P1007", a), QStringLiteral("33"));  // no reset
        }
        QCOMPARE(value("P1010", "1"), QStringLiteral("2000"));
        // diff compares what a write sends: the address and outputs differ, but are no part of it.
        r = run({"params", "diff", par});
        QVERIFY2(r.exitCode == 0 && r.out.contains("agree"), r.out.constData());

        // Rows after an empty line: written up to there, named, exit 1.
        r = run({"params", "write", write("gap.par", "DRIX-Parameter\r\nRampe:P1018=80\r\n\r\nStrom:P1010=5\r\n")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("drix-cli: Rows 2 to 3 are not written to the DRIX: the list ends before row 2, whose "
                                "description is empty."),
                 r.err.constData());
        QCOMPARE(value("P1018", "1"), QStringLiteral("80"));
        QCOMPARE(value("P1010", "1"), QStringLiteral("2000"));

        // A file cut inside its last value: named, nothing sent.
        r = run({"params", "write", write("cut.par", "DRIX-Parameter\r\nMotorstrom:P1010=100")});
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.err.contains("cut.par, line 2: breaks off without its line end"), r.err.constData());
        QVERIFY(!sent().contains("P1010"));
        QCOMPARE(value("P1010", "1"), QStringLiteral("2000"));

        // Programs: the drive's program stays when a file is damaged or holds a smuggled line.
        QCOMPARE(run({"program", "write", write("good.prg", "L1 ON\r\nW=10\r\n")}).exitCode, 0);
        const QList<QPair<QByteArray, QByteArray>> refused{
            {QByteArray("\x7f"
                        "ELF\x02\x01\x01\0\0\0",
                        10),
             "bad.prg, line 1: control character 0x7F"},
            {QByteArray("\xff\xfeO\0N\0\r\0\n\0", 10), "bad.prg, line 1: UTF-16 text"},
            {"ON\r\nW=5 #7P1010=2222\r\nOFF\r\n",
             "drix-cli: The program was not written to the DRIX; nothing was sent."},
            {"ON\r\nW=5\x1b#7\r\n", "bad.prg, line 2: control character 0x1B in column 4"},
            {"ON\tW=5\r\n", "line 1 (\"ON<09>W=5\"): control character 0x09 in column 3"}};
        for (const auto& [bytes, says] : refused) {
            r = run({"program", "write", write("bad.prg", bytes)});
            QCOMPARE(r.exitCode, says.startsWith("bad.prg") ? 4 : 1);
            QVERIFY2(r.err.contains(says), r.err.constData());
            QVERIFY2(!QFile::exists(log) || !sent().contains("new<CR>"), sent().constData());
        }
        for (const QString& a : addresses)
            QCOMPARE(value("P1010", a), a == "1" ? QStringLiteral("2000") : QStringLiteral("1000"));
        r = run({"program", "read", tmp.filePath("back.prg")});
        QCOMPARE(r.exitCode, 0);
        QFile back(tmp.filePath("back.prg"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("L1 ON\r\nW=10\r\n"));
        back.close();

        // Lines after an empty one: written up to there, named, exit 1.
        r = run({"program", "write", write("gap.prg", "ON\r\nW=20\r\n\r\nOFF\r\nGT1\r\n")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("drix-cli: Lines 3 to 5 are not written to the DRIX: the program ends before line 3, "
                                "which is empty."),
                 r.err.constData());
        r = run({"program", "read", tmp.filePath("back.prg")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("ON\r\nW=20\r\n"));
    }

    // Each verb has a help page of its own that names it and shows an example
    // of it; the global page lists every verb.
    void verbHelp() {
        const QStringList verbs{"ports", "scan", "params", "store", "get", "set", "program", "status", "commission"};
        const Run global = cli(QString(), {"--help"}, work.path());
        QCOMPARE(global.exitCode, 0);
        QSet<QByteArray> pages{global.out};
        for (const QString& v : verbs) {
            const QByteArray verb = v.toUtf8();
            QVERIFY2(global.out.contains("\n  " + verb + ' '), verb.constData());
            QByteArray page;
            for (const QStringList& args : {QStringList{v, "--help"}, QStringList{"-h", v}}) {
                const Run r = cli(QString(), args, work.path());
                QCOMPARE(r.exitCode, 0);
                QVERIFY2(r.out.startsWith("Usage: drix-cli " + verb + ' '), r.out.constData());
                QVERIFY2(r.out.contains("Example:\n  drix-cli " + verb + ' '), r.out.constData());
                QVERIFY(page.isEmpty() || page == r.out);
                page = r.out;
            }
            pages.insert(page);
        }
        QCOMPARE(pages.size(), verbs.size() + 1);
    }

    // --format json for every verb, read back as a script reads it: numbers
    // are numbers, flags are booleans, and each field has its documented type
    // ("n" number, "s" string, "b" boolean, "a" array, "s?" string or null).
    void jsonForEveryVerb() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--drives", "1", "--inputs", "5", "--error", "3"});
        const QStringList line{"--port", "COM9", "--address", "1"};
        writeFile(tmp.filePath("good.prg"), "L1 ON\r\nW=10\r\n");
        struct Case {
            QStringList args;
            QList<std::pair<const char*, const char*>> fields;
            QVariantMap values;  // fields whose value is known
        };
        const QString par = tmp.filePath("x.par");
        const QList<Case> cases{
            {{"ports"}, {{"port", "s"}, {"number", "n"}, {"path", "s"}, {"by_id", "s?"}}, {{"port", "COM9"}}},
            {{"scan", "--port", "COM9"},
             {{"port", "s"}, {"path", "s"}, {"baud", "n"}, {"rs485", "b"}, {"addresses", "a"}},
             {{"baud", 19200}, {"rs485", false}, {"addresses", QVariantList{1}}}},
            {QStringList{"params"} + line,
             {{"name", "s"}, {"description", "s"}, {"unit", "s"}, {"value", "n"}},
             {{"name", "P1010"}, {"value", 1000}, {"unit", "mA"}}},
            {QStringList{"get", "P1010"} + line,
             {{"parameter", "s"}, {"address", "n"}, {"value", "n"}, {"unit", "s"}},
             {{"parameter", "P1010"}, {"address", 1}, {"value", 1000}, {"unit", "mA"}}},
            {QStringList{"set", "P1010=1200"} + line,
             {{"parameter", "s"}, {"address", "n"}, {"value", "n"}, {"ok", "b"}, {"messages", "a"}},
             {{"value", 1200}, {"ok", true}, {"messages", QVariantList{}}}},
            {QStringList{"params", "save", par} + line,
             {{"file", "s"}, {"address", "n"}, {"ok", "b"}, {"messages", "a"}},
             {{"file", par}, {"ok", true}}},
            {QStringList{"params", "write", par} + line,
             {{"file", "s"}, {"address", "n"}, {"written", "n"}, {"ok", "b"}, {"messages", "a"}},
             {}},
            {QStringList{"params", "diff", par} + line,
             {{"file", "s"}, {"address", "n"}, {"agree", "b"}, {"rows", "a"}},
             {{"agree", true}, {"rows", QVariantList{}}}},
            {QStringList{"store"} + line, {{"address", "n"}, {"ok", "b"}, {"messages", "a"}}, {{"ok", true}}},
            {QStringList{"program", "write", tmp.filePath("good.prg")} + line,
             {{"file", "s"}, {"address", "n"}, {"lines", "n"}, {"ok", "b"}, {"messages", "a"}},
             {{"lines", 2}, {"ok", true}}},
            {QStringList{"program", "read", tmp.filePath("back.prg")} + line,
             {{"file", "s"}, {"address", "n"}, {"lines", "n"}, {"ok", "b"}, {"messages", "a"}},
             {{"file", tmp.filePath("back.prg")}, {"lines", 2}, {"ok", true}}},
            {QStringList{"status"} + line,
             {{"time", "s"},
              {"position", "n"},
              {"in_position", "b"},
              {"error", "n"},
              {"error_text", "s"},
              {"warning", "n"},
              {"I1", "b"},
              {"O1", "b"},
              {"drive", "b"},
              {"program_running", "b"}},
             {{"error", 3}, {"I1", true}, {"I2", false}, {"drive", false}}},
        };
        for (const Case& c : cases) {
            const QByteArray name = c.args.join(' ').toUtf8();
            const Run r = cli(sim.link, c.args + QStringList{"--format", "json"}, work.path());
            QJsonParseError e;
            const QJsonDocument d = QJsonDocument::fromJson(r.out, &e);
            QVERIFY2(e.error == QJsonParseError::NoError, (name + ": " + r.out + r.err).constData());
            // A row the drive refused (exit 1) is in the result's messages.
            QVERIFY2(r.exitCode == 0 || (r.exitCode == 1 && !d.object().value("messages").toArray().isEmpty()),
                     (name + ": " + r.err).constData());
            // A list is checked at its row that names P1010, or its first.
            QJsonObject o = d.object();
            if (d.isArray()) {
                QVERIFY2(!d.array().isEmpty(), name.constData());
                o = d.array().first().toObject();
                for (const auto& row : d.array())
                    if (row.toObject().value("name") == QStringLiteral("P1010") ||
                        row.toObject().value("port") == QStringLiteral("COM9"))
                        o = row.toObject();
            }
            for (const auto& [field, type] : c.fields) {
                const QJsonValue v = o.value(field);
                const QByteArray what = name + ": " + field + " is " + QJsonDocument(o).toJson(QJsonDocument::Compact);
                const QByteArray t(type);
                QVERIFY2(t == "n"    ? v.isDouble()
                         : t == "s"  ? v.isString()
                         : t == "b"  ? v.isBool()
                         : t == "a"  ? v.isArray()
                         : t == "s?" ? v.isString() || v.isNull()
                                     : false,
                         what.constData());
            }
            for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
                QVERIFY2(o.value(it.key()).toVariant() == it.value(),
                         (name + ": " + it.key().toUtf8() + " is " + QJsonDocument(o).toJson(QJsonDocument::Compact))
                             .constData());
            if (c.args.first() == "status")
                QVERIFY2(kIsoTime.match(o.value("time").toString()).hasMatch(), r.out.constData());
        }
        // What the JSON said was written is what the drive holds.
        QVERIFY(cli(sim.link, QStringList{"get", "P1010", "--value"} + line, work.path()).out == "1200\n");
    }

    // get prints the value as the drive gives it, or with --value the bare
    // value, however the reply is split.
    void getValue_data() {
        QTest::addColumn<QStringList>("timing");
        for (const auto& [timing, options] : kTimings) QTest::addRow("%s", timing) << options;
    }
    void getValue() {
        QFETCH(QStringList, timing);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), timing + QStringList{"--drives", "1"});
        const QStringList line{"--port", "COM9", "--address", "1"};
        Run r = cli(sim.link, QStringList{"get", "P1010"} + line, work.path());
        QCOMPARE(r.out, QByteArray("1000 mA\n"));
        r = cli(sim.link, QStringList{"get", "P1010", "--value"} + line, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.out, QByteArray("1000\n"));
        // A status word answers with its value alone.
        r = cli(sim.link, QStringList{"get", "P134"} + line, work.path());
        QCOMPARE(r.out, QByteArray("OFF\n"));
        r = cli(sim.link, QStringList{"get", "P134", "--format", "json"} + line, work.path());
        QCOMPARE(QJsonDocument::fromJson(r.out).object().value("value").toString(), QStringLiteral("OFF"));
    }

    // Without --port every verb searches: one drive is found and used; several
    // on a bus are refused with exit 2, naming them, and nothing is written.
    void searchWithoutPort() {
        {
            QTemporaryDir tmp;
            SimProcess sim(tmp.path(), {"--drives", "4"});
            Run r = cli(sim.link, {"set", "P1010=1300"}, work.path());
            QVERIFY2(r.exitCode == 0, r.err.constData());
            r = cli(sim.link, {"get", "P1010", "--value"}, work.path());
            QVERIFY2(r.exitCode == 0, r.err.constData());
            QCOMPARE(r.out, QByteArray("1300\n"));
        }
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--drives", "7,3", "--rs485"});
        writeFile(tmp.filePath("p.prg"), "W=5\r\n");
        for (const QStringList& args :
             {QStringList{"set", "P1010=1300"}, QStringList{"program", "write", tmp.filePath("p.prg")}}) {
            const Run r = cli(sim.link, args, work.path());
            QCOMPARE(r.exitCode, 2);
            QVERIFY2(r.err.startsWith(
                         "drix-cli: 2 drives answered on COM9 at 19200 baud (RS-485), at the addresses 3, 7.") &&
                         r.err.contains("--address"),
                     r.err.constData());
            QVERIFY(r.out.isEmpty());
        }
        // --address picks one of them, still without --port.
        Run r = cli(sim.link, {"set", "P1010=1400", "--address", "7"}, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        for (const auto& [address, value] : {std::pair{"3", "1000 mA\n"}, std::pair{"7", "1400 mA\n"}}) {
            r = cli(sim.link, {"get", "P1010", "--port", "COM9", "--rs485", "--address", address}, work.path());
            QCOMPARE(r.out, QByteArray(value));
        }
        r = cli(sim.link, {"get", "P1010", "--address", "5"}, work.path());
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains("No drive with address 5 answered"), r.err.constData());
    }

    // Messages: in English, each after "drix-cli: ", a file named by its full
    // path even when it was given by a relative one.
    void messagesNameFilesInFull() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--drives", "1"});
        const QStringList line{"--port", "COM9", "--address", "1"};
        const QDir here(work.path());
        writeFile(here.filePath("cut.par"), "DRIX-Parameter\r\nMotorstrom:P1010=100");
        writeFile(here.filePath("bin.prg"), QByteArray("\x7f"
                                                       "ELF\x02\x01",
                                                       6));
        const struct {
            QStringList args;
            int exitCode;
            QString says;
        } cases[] = {
            {{"params", "write", "missing.par"}, 4, here.absoluteFilePath("missing.par") + " cannot be read"},
            {{"params", "diff", "cut.par"}, 4, here.absoluteFilePath("cut.par") + ", line 2: breaks off"},
            {{"program", "write", "missing.prg"}, 4, here.absoluteFilePath("missing.prg") + " cannot be read"},
            {{"program", "write", "bin.prg"}, 4, here.absoluteFilePath("bin.prg") + ", line 1: control character"},
            {{"get", "P1010", "--log", "no/such/folder/x.log"},
             4,
             here.absoluteFilePath("no/such/folder/x.log") + " cannot be written"},
        };
        for (const auto& c : cases) {
            const Run r = cli(sim.link, c.args + line, work.path());
            QCOMPARE(r.exitCode, c.exitCode);
            QVERIFY2(r.err.startsWith("drix-cli: " + c.says.toUtf8()), r.err.constData());
            for (const QByteArray& l : r.err.split('\n'))
                QVERIFY2(l.isEmpty() || l.startsWith("drix-cli: ") || l.startsWith("Try `drix-cli"), r.err.constData());
            for (const char* german : {"Zeile", "kann nicht", "nicht gefunden", "Datei"})
                QVERIFY2(!r.err.contains(german), r.err.constData());
        }
    }

    // Messages the shared core writes in both languages for the window come
    // out of drix-cli in English alone, whatever form they have.
    void englishFromTheCore() {
        QTemporaryDir dir;
        const QString access = QDir(dir.path()).absoluteFilePath("access.conf");
        writeFile(access, "AccessValue=12x\n");
        const QList<std::pair<QString, QString>> said{
            {loadAccessValueFile(access).error,
             access + ": the access value must have exactly 8 digits; P1716 is not written"},
            {fileReadErrorText("x.prg", "gone"), "x.prg cannot be read (gone)"},
            {missingDataFileText("Par-dt.ini") + "\nDie Parameter werden gezeigt. / The parameters are shown.",
             "Par-dt.ini was not found. Looked in:\n" + dataDirectories().join('\n') + "\nThe parameters are shown."},
        };
        for (const auto& [both, english] : said) QCOMPARE(englishOnly(both), english);
        QCOMPARE(englishWithPath(fileReadErrorText("x.prg", "gone"), "sub/x.prg"),
                 QDir::current().absoluteFilePath("sub/x.prg") + " cannot be read (gone)");
    }

    // --log: a header line per run (version, command line with the access
    // value starred, port and rate), then every entry with its ISO 8601 time.
    void logHeaderAndTimes() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--drives", "1"});
        const QString log = tmp.filePath("line.log");
        const QStringList line{"--port", "COM9", "--address", "1", "--log", log};
        QCOMPARE(cli(sim.link, QStringList{"get", "P1010"} + line, work.path()).exitCode, 0);
        cli(sim.link, QStringList{"set", "P1716=87654321"} + line, work.path());
        const QByteArray bytes = readAll(log);
        QVERIFY(!bytes.contains("87654321"));
        QStringList headers;
        int entries = 0;
        for (const QString& l : QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts)) {
            const QString time = l.section(' ', l.startsWith("# ") ? 1 : 0, l.startsWith("# ") ? 1 : 0);
            QVERIFY2(kIsoTime.match(time).hasMatch(), qPrintable(l));
            if (l.contains(" drix-cli " DRIX_VERSION_TEXT ": "))
                headers << l.section(' ', 2);
            else if (!l.startsWith("# "))
                ++entries;
        }
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers[0], "drix-cli " DRIX_VERSION_TEXT ": drix-cli get P1010 --port COM9 --address 1 --log " + log +
                                 "; port COM9, 19200 baud");
        QVERIFY2(headers[1].contains("drix-cli set P1716=******** --port COM9"), qPrintable(headers[1]));
        QVERIFY(entries >= 4);  // each run's command and its answer, maybe in pieces
        QVERIFY(bytes.contains("  TX  #1    #1P1010?<CR>\n") && bytes.contains("  TX  #1    #1P1716=********<CR>\n"));
        QVERIFY(bytes.contains("COM9 (" + QFile::encodeName(sim.link) + ") opened at 19200 baud, RS-232"));
    }

    // status --watch --format json: one object per line, each with its time.
    void watchLinesCarryTheirTime() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--drives", "1"});
        RunningCli watch(sim.link, {"status", "--port", "COM9", "--address", "1", "--watch", "--format", "json"},
                         work.path());
        QTRY_VERIFY_WITH_TIMEOUT(watch.printed("\n") >= 2, 20000);
        watch.signal(SIGINT);
        const Run r = watch.finish();
        QCOMPARE(r.exitCode, 0);
        QString before;
        for (const QByteArray& l : r.out.split('\n')) {
            if (l.isEmpty()) continue;
            const QJsonObject o = QJsonDocument::fromJson(l).object();
            const QString time = o.value("time").toString();
            QVERIFY2(kIsoTime.match(time).hasMatch(), l.constData());
            QVERIFY(o.value("I1").isBool());
            QVERIFY(time > before);
            before = time;
        }
    }

    // Progress shows on a terminal once the work lasts a second, redrawn on
    // one line; in a pipe nothing of it appears.
    void progressOnlyOnATerminal() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--drives", "1", "--pace", "--baud", "9600"});
        const QStringList args{"params", "--full", "--port", "COM9", "--baud", "9600", "--address", "1"};
        const Run piped = cli(sim.link, args, work.path());
        QVERIFY2(piped.exitCode == 0, piped.err.constData());
        QVERIFY2(piped.err.isEmpty(), piped.err.constData());

        int master = -1, slave = -1;
        QVERIFY(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
        const auto closeBoth = qScopeGuard([&] {
            ::close(master);
            ::close(slave);
        });
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        QProcess p;
        p.setProcessEnvironment(cliEnvironment(sim.link, {}));
        p.setWorkingDirectory(work.path());
        p.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
        p.start(QStringLiteral(DRIX_CLI_EXE), args);
        QByteArray terminal;
        const auto drain = [&] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) terminal.append(buffer, n);
        };
        QElapsedTimer clock;
        clock.start();
        while (!p.waitForFinished(100) && clock.elapsed() < 60000) drain();
        drain();
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(clock.elapsed() > 1500, "the list came too fast to show progress");
        QVERIFY2(terminal.contains("\rdrix-cli: Reading the parameter list of drive 1: ") && terminal.contains("%"),
                 terminal.constData());
        // Taken back at the end: the terminal's line is clean for what follows.
        QVERIFY2(terminal.endsWith("\r\x1b[K"), terminal.constData());
        QCOMPARE(p.readAllStandardOutput(), piped.out);
    }

    void portsListsTheTable() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {});
        const Run r = cli(sim.link, {"ports"}, work.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(("COM9\t" + sim.link).toUtf8()));
    }

    void standsWithoutWidgets() {
        QProcess ldd;
        ldd.start("ldd", {QStringLiteral(DRIX_CLI_EXE)});
        QVERIFY(ldd.waitForFinished(10000));
        const QByteArray libs = ldd.readAllStandardOutput();
        QVERIFY(libs.contains("Qt6Core"));
        QVERIFY(!libs.contains("Qt6Widgets"));
        QVERIFY(!libs.contains("Qt6Gui"));
    }

    void outputFormats() {
        const QList<ParameterOutputRow> rows{{"Motor", {}, {}, {}, true},
                                             {"Strom; max \"A\"", "P1010", "mA", "1200", false},
                                             {"Modus", "P1014", "", "0", false}};
        QCOMPARE(
            formatParameters(rows, OutputFormat::Csv),
            QStringLiteral("description;name;unit;value\n\"Strom; max \"\"A\"\"\";P1010;mA;1200\nModus;P1014;;0\n"));
        const QJsonArray json = jsonRows(formatParameters(rows, OutputFormat::Json).toUtf8());
        QCOMPARE(json.size(), 2);
        QCOMPARE(json[0].toObject().value("group").toString(), QStringLiteral("Motor"));
        QVERIFY(json[1].toObject().value("value").isDouble());
        QCOMPARE(json[1].toObject().value("value").toInt(-1), 0);
        QCOMPARE(formatParameters(rows, OutputFormat::Text),
                 QStringLiteral("Motor\nStrom; max \"A\"  P1010  1200  mA\nModus           P1014     0\n"));
    }

    // One poll cycle as name=value lines and as JSON; --watch goes on until stopped.
    void status() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(),
                       {"--drives", "4", "--inputs", "5", "--error", "3", "--warning", "16", "--adc", "77"});
        Run r = cli(sim.link, {"status", "--port", "COM9", "--address", "4"}, work.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QByteArrayList lines = r.out.split('\n');
        for (const char* line : {"position=0", "in_position=1", "error=3", "warning=16", "O1=0", "O4=0", "adc=77",
                                 "drive=OFF", "program_running=0", "I1=1", "I2=0", "I3=1", "I8=0"})
            QVERIFY2(lines.contains(line), line);
        QCOMPARE(r.out.count("_text="), 2);

        r = cli(sim.link, {"status", "--port", "COM9", "--format", "json"}, work.path());
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QVERIFY(o.value("warning").isDouble() && o.value("I3").isBool());
        QCOMPARE(o.value("warning").toInt(), 16);
        QCOMPARE(o.value("I3").toBool(), true);
        QVERIFY(!o.value("error_text").toString().isEmpty());

        QProcess watch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DRIX_PORTS", "COM9=" + sim.link);
        watch.setProcessEnvironment(env);
        watch.setWorkingDirectory(work.path());
        watch.start(QStringLiteral(DRIX_CLI_EXE), {"status", "--port", "COM9", "--address", "4", "--watch"});
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += watch.readAllStandardOutput()).count("I8=") >= 3, 20000);
        watch.terminate();
        QVERIFY(watch.waitForFinished(5000));
    }

    // A file is replaced only by a listing that came whole, and atomically;
    // otherwise the old one stays byte for byte and drix-cli exits 3. An empty
    // program (the echo directly followed by "ok") is an answer and is saved.
    void fileReplacedOnlyByWholeListing_data() {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QStringList>("verb");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");          // on stderr
        QTest::addColumn<QByteArrayList>("holds");  // the file afterwards; empty: the old one
        // Commands from 1: seven to connect, then "p1028=", "listp" for the
        // parameters; "TROFF", "p1028=", "list" for the program.
        struct Case {
            const char* name;
            QStringList sim, verb;
            int exit;
            const char* says;
            QByteArrayList holds;
        };
        const Case cases[] = {
            {"params save, listing never came",
             {"--drop-reply", "9"},
             {"params", "save", "x.par"},
             3,
             "The parameter list did not arrive complete",
             {}},
            {"params save, drive gone before the listing",
             {"--vanish-after", "8"},
             {"params", "save", "x.par"},
             3,
             "The parameter list did not arrive complete",
             {}},
            {"params save, noise before the listing on RS-485",
             {"--rs485", "--garbage", "--garbage-every", "9"},
             {"params", "save", "x.par", "--rs485"},
             0,
             "",
             {"DRIX-Parameter\r\n", ":P134=OFF\r\n", ":P1010=1000 [ mA]\r\n"}},
            {"params save, whole", {}, {"params", "save", "x.par"}, 0, "", {":P1171=0 [ ms]\r\n"}},
            {"program read, listing never came",
             {"--drop-reply", "10"},
             {"program", "read", "x.prg"},
             3,
             "The program listing did not come; ",
             {}},
            {"program read, drive gone before the listing",
             {"--vanish-after", "9"},
             {"program", "read", "x.prg"},
             3,
             "x.prg was left as it was",
             {}},
            {"program read, empty program", {}, {"program", "read", "x.prg"}, 0, "", {""}},
        };
        for (const auto& [timing, timingOptions] : kTimings)
            for (const Case& c : cases)
                QTest::addRow("%s, %s", c.name, timing)
                    << timingOptions + QStringList{"--baud", "57600"} + c.sim << c.verb << c.exit << c.says << c.holds;
    }
    void fileReplacedOnlyByWholeListing() {
        QFETCH(QStringList, simOptions);
        QFETCH(QStringList, verb);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QFETCH(QByteArrayList, holds);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(verb[2]);
        const QByteArray old = "DRIX-Parameter\r\nkept:P1010=1234\r\n";  // the same old bytes for both kinds
        writeFile(path, old);
        SimProcess sim(tmp.path(), simOptions);
        QStringList args = verb;
        args[2] = path;
        const Run r =
            cli(sim.link, args + QStringList{"--port", "COM9", "--baud", "57600", "--address", "1"}, work.path());
        QVERIFY2(r.exitCode == exitCode, r.err.constData());
        QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());
        const QByteArray now = readAll(path);
        if (holds.isEmpty()) {
            QCOMPARE(now, old);
            QVERIFY(r.err.contains("drix-cli: "));
        } else if (holds == QByteArrayList{""}) {
            QCOMPARE(now, QByteArray());
        } else {
            for (const QByteArray& h : holds) QVERIFY2(now.contains(h), h.constData());
        }
        // No temporary file left beside it (the simulator's link aside).
        QStringList files = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeAll("sim");
        QCOMPARE(files, QStringList{QFileInfo(path).fileName()});
    }

    // Ctrl-C (or SIGTERM) during a program write: the line in flight is
    // answered, no further line goes out, "quit" takes the drive out of program
    // entry, drix-cli says the program may be incomplete and exits 130. The
    // drive then holds the lines taken before it, and answers a program read.
    void interruptedProgramWrite_data() {
        QTest::addColumn<QStringList>("timing");
        QTest::addColumn<int>("signal");
        for (const auto& [timing, options] : kTimings) QTest::addRow("SIGINT, %s", timing) << options << SIGINT;
        QTest::newRow("SIGTERM, ok late") << kTimings[1].second << SIGTERM;
    }
    void interruptedProgramWrite() {
        QFETCH(QStringList, timing);
        QFETCH(int, signal);
        QTemporaryDir tmp;
        QDir().mkpath(tmp.filePath("eeprom"));
        SimProcess sim(tmp.path(),
                       timing + QStringList{"--baud", "9600", "--pace", "--eeprom-dir", tmp.filePath("eeprom")});
        QByteArrayList program;
        for (int i = 1; i <= 400; ++i) program << "W=" + QByteArray::number(i);
        writeFile(tmp.filePath("long.prg"), program.join("\r\n") + "\r\n");
        const QString log = tmp.filePath("log.txt");
        const QStringList line{"--port", "COM9", "--baud", "9600", "--address", "1"};
        RunningCli write(sim.link, QStringList{"program", "write", tmp.filePath("long.prg"), "--log", log} + line,
                         work.path());
        QTRY_VERIFY_WITH_TIMEOUT(logged(log, "TX", "#1W=") >= 20, 30000);
        write.signal(signal);
        const Run r = write.finish();
        QCOMPARE(r.exitCode, 130);
        QVERIFY2(r.err.contains("drix-cli: interrupted") && r.err.contains("may now hold an incomplete program"),
                 r.err.constData());

        // On the line: "quit" after the last program line, nothing after it.
        const QByteArrayList entries = readAll(log).split('\n');
        qsizetype quit = -1, lastLine = -1;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!entries[i].contains("  TX  ")) continue;
            if (entries[i].contains("#1quit<CR>")) quit = i;
            if (entries[i].contains("#1W=")) lastLine = i;
        }
        QVERIFY(quit > lastLine && lastLine > 0);
        const int sent = logged(log, "TX", "#1W=");
        QVERIFY2(sent >= 20 && sent < 400, QByteArray::number(sent).constData());

        // The drive left program entry with exactly the lines it took.
        const QByteArrayList stored = eepromProgram(tmp.filePath("eeprom"), 1);
        QCOMPARE(stored, program.mid(0, sent));
        const Run read = cli(sim.link, QStringList{"program", "read", tmp.filePath("back.prg")} + line, work.path());
        QVERIFY2(read.exitCode == 0, read.err.constData());
        QCOMPARE(readAll(tmp.filePath("back.prg")), program.mid(0, sent).join("\r\n") + "\r\n");
    }

    // Ctrl-C during a parameter write: the row in flight is answered, no
    // further row goes out, the rows left out are named, exit 130; the drive
    // keeps its values for them.
    void interruptedParameterWrite_data() {
        QTest::addColumn<QStringList>("timing");
        for (const auto& [timing, options] : kTimings) QTest::addRow("%s", timing) << options;
    }
    void interruptedParameterWrite() {
        QFETCH(QStringList, timing);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), timing + QStringList{"--baud", "9600", "--pace"});
        const QStringList line{"--port", "COM9", "--baud", "9600", "--address", "1"};
        const QString file = tmp.filePath("axis.par");
        QCOMPARE(cli(sim.link, QStringList{"params", "save", file} + line, work.path()).exitCode, 0);
        QByteArray bytes = readAll(file);
        QVERIFY(bytes.contains(":P1171=0 [ ms]\r\n"));
        writeFile(file, bytes.replace(":P1171=0 [ ms]\r\n", ":P1171=500 [ ms]\r\n"));

        const QString log = tmp.filePath("log.txt");
        RunningCli write(sim.link, QStringList{"params", "write", file, "--log", log} + line, work.path());
        // Three assignments connect; then ten rows.
        QTRY_VERIFY_WITH_TIMEOUT(logged(log, "TX", "=") >= 13, 30000);
        write.signal(SIGINT);
        const Run r = write.finish();
        QCOMPARE(r.exitCode, 130);
        const qsizetype at = r.err.indexOf("rows were not written: ");
        QVERIFY2(at >= 0, r.err.constData());
        const QByteArrayList left = r.err.mid(at + 23).split('\n').first().split(',');
        QVERIFY(left.size() > 1);
        // Never on the line once the write began ("P1028=" also connects).
        const QByteArray transfer = readAll(log).mid(readAll(log).indexOf("#1TROFF"));
        for (QByteArray name : left) {
            name = name.trimmed();
            QVERIFY2(!transfer.contains("TX  #1    #1" + name + "="), name.constData());
        }
        QVERIFY(r.err.contains("P1171"));
        // The row in flight was answered.
        const QByteArray heard = heardAfterLastSend(log);
        QVERIFY2(heard.contains("ok"), heard.constData());
        const Run get = cli(sim.link, QStringList{"get", "P1171"} + line, work.path());
        QVERIFY(get.out.startsWith("0"));
    }

    // status --watch ends with Ctrl-C or SIGTERM: exit 0 while the drive
    // answered, 3 when it was not answering at that moment.
    void watchEnds_data() {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("SIGINT") << QStringList{} << SIGINT << 0 << QByteArray();
        QTest::newRow("SIGTERM") << QStringList{} << SIGTERM << 0 << QByteArray();
        // Seven commands connect, a cycle has twelve: gone in the second cycle.
        QTest::newRow("SIGINT while the drive is gone") << QStringList{"--vanish-after", "24"} << SIGINT << 3
                                                        << QByteArray("interrupted while the drive did not answer");
    }
    void watchEnds() {
        QFETCH(QStringList, simOptions);
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, says);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), simOptions);
        RunningCli watch(sim.link, {"status", "--port", "COM9", "--address", "1", "--watch"}, work.path());
        QTRY_VERIFY_WITH_TIMEOUT(watch.printed("I8=") >= 1, 20000);
        if (exitCode != 0) QTRY_VERIFY_WITH_TIMEOUT(watch.said("does not answer"), 20000);
        watch.signal(signal);
        const Run r = watch.finish();
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(says), r.err.constData());
    }

    // Unplugged and back: status --watch says so and goes on printing, as
    // the window's reconnect probe does.
    void watchAcrossUnplug_data() {
        QTest::addColumn<QStringList>("timing");
        for (const auto& [timing, options] : kTimings) QTest::addRow("%s", timing) << options;
    }
    void watchAcrossUnplug() {
        QFETCH(QStringList, timing);
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(),
                       timing + QStringList{"--vanish-after", "24", "--return-after", "1500", "--inputs", "5"});
        RunningCli watch(sim.link, {"status", "--port", "COM9", "--address", "1", "--watch"}, work.path());
        QTRY_VERIFY_WITH_TIMEOUT(watch.said("does not answer"), 20000);
        const int before = watch.printed("I8=");
        QTRY_VERIFY_WITH_TIMEOUT(watch.said("answers again"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(watch.printed("I3=1") >= before + 2, 20000);
        watch.signal(SIGINT);
        const Run r = watch.finish();
        QVERIFY2(r.exitCode == 0, r.err.constData());
    }

    // A program line the drive never answers: its time-out ends program entry,
    // drix-cli names what did not reach the drive and exits 3; the drive
    // answers a program read afterwards.
    void programLineUnanswered() {
        QTemporaryDir tmp;
        // Seven to connect, "TROFF", "S", "new", then the lines: line 5 is 15.
        SimProcess sim(tmp.path(), {"--drop-reply", "15"});
        QByteArrayList program;
        for (int i = 1; i <= 12; ++i) program << "W=" + QByteArray::number(i);
        writeFile(tmp.filePath("p.prg"), program.join("\r\n") + "\r\n");
        const QStringList line{"--port", "COM9", "--address", "1"};
        const Run r = cli(sim.link, QStringList{"program", "write", tmp.filePath("p.prg")} + line, work.path());
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(
            r.err.contains("drix-cli: ") &&
                r.err.contains("\"W=5\" was sent, but the DRIX did not confirm it; 8 commands were not sent: W=6, W=7"),
            r.err.constData());
        const Run read = cli(sim.link, QStringList{"program", "read", tmp.filePath("back.prg")} + line, work.path());
        QVERIFY2(read.exitCode == 0, read.err.constData());
        const QByteArray back = readAll(tmp.filePath("back.prg"));
        QVERIFY2(back.startsWith("W=1\r\nW=2\r\nW=3\r\nW=4\r\n") && !back.contains("W=6"), back.constData());
    }

    // A ports.ini full of bad lines is one message naming the first few.
    void portsFileFullOfBadLines() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {});
        QTemporaryDir dir;
        QByteArray junk;
        for (int i = 0; i < 50; ++i) junk += "\x01junk line " + QByteArray::number(i) + "\x1b[0m\n";
        writeFile(dir.filePath("ports.ini"), junk);
        const Run r = cli(sim.link, {"ports"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err.count("drix-cli: "), 1);
        QVERIFY2(r.err.contains("50 problems") &&
                     r.err.contains("ports.ini line 1: entry \"<01>junk line 0<1B>[0m\"") &&
                     r.err.contains("and 47 more."),
                 r.err.constData());
        QCOMPARE(r.err.count('\n'), 5);
        for (const char c : r.err) QVERIFY(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
    }

    // A broken access value or description file is named by its full path
    // with what is used instead; the run goes on without it.
    void brokenConfigurationIsSaid() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {});
        QTemporaryDir dir;
        const QString access = QDir(dir.path()).absoluteFilePath("access.conf");
        writeFile(access, "AccessValue=12x\n");
        const QString log = dir.filePath("log.txt");
        Run r = cli(sim.link, {"status", "--port", "COM9", "--address", "1", "--log", log}, work.path(),
                    {{"DRIX_ACCESS_VALUE", QString()}, {"DRIX_ACCESS_FILE", access}});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.err.contains(access.toUtf8()) && r.err.contains("P1716 is not written"), r.err.constData());
        QCOMPARE(logged(log, "TX", "p1716"), 0);

        const QString german = QDir(dir.path()).absoluteFilePath("Par-dt.ini");
        writeFile(german, QByteArray("Kopf\r\nStrom\0:P1010\r\n", 19));
        r = cli(sim.link, {"params", "--port", "COM9", "--address", "1", "--format", "json"}, dir.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.err.contains(german.toUtf8()) && r.err.contains("shown without German descriptions"),
                 r.err.constData());
    }

    void statusWithoutADrive() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), {"--drives", "4"});
        const Run r = cli(sim.link, {"status", "--port", "COM9", "--address", "5"}, work.path());
        QCOMPARE(r.exitCode, 3);
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_MAIN(TestCli)
#include "test_cli.moc"
