// drix-cli commission against drix-sim processes: a plan for drives on two
// lines, what the drives hold afterwards, the report and the run after it,
// the exit codes of a failed check and of a line that cannot be reached,
// Ctrl-C in the middle, and plans that are refused before anything is sent.
#include "SimProcess.h"
#include "SmuggledParameterFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

// COM1 and COM2 are the links given; COM3 names a device that is not there.
QProcessEnvironment environment(const QString& com1, const QString& com2, const QString& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DRIX_PORTS", QStringLiteral("COM1=%1,COM2=%2,COM3=%3/absent").arg(com1, com2, dir));
    env.insert("DRIX_ACCESS_VALUE", "12345678");
    return env;
}

void start(QProcess& p, const QProcessEnvironment& env, const QString& dir, const QStringList& args) {
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral(DRIX_CLI_EXE), args);
}

Run finish(QProcess& p, int ms = 120000) {
    p.waitForFinished(ms);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// A small parameter file: two settings, and the address row a file never changes.
const QByteArray kParameters = "DRIX-Parameter\r\n"
                               "Motorstrom:P1010=2500 [ mA]\r\n"
                               "Rampe:P1018=80\r\n"
                               "Adresse:P1050=9\r\n";
const QByteArray kProgram = "L1 ON\r\nW=100\r\nIF RUN GT 1\r\n";

QJsonObject parse(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

QJsonObject driveOf(const QJsonObject& report, int address) {
    for (const QJsonValue& v : report.value("drives").toArray())
        if (v.toObject().value("address").toInt() == address) return v.toObject();
    return {};
}

QStringList stepNames(const QJsonObject& drive, const QString& outcome) {
    QStringList names;
    for (const QJsonValue& v : drive.value("steps").toArray())
        if (v.toObject().value("outcome").toString() == outcome) names << v.toObject().value("step").toString();
    return names;
}

// Lines of the traffic log sent that hold `text`.
int sent(const QString& log, const QByteArray& text) {
    int n = 0;
    for (const QByteArray& line : readAll(log).split('\n'))
        if (line.contains("  TX  ") && line.contains(text)) ++n;
    return n;
}

}

// A plan refused, with its exit code and what is said.
struct RefusedPlan {
    const char* name;
    QByteArray plan;
    int exitCode;
    QString says;
};
// Defined after the test class: its plans' raw strings are beyond what the
// meta-object compiler reads.
QList<RefusedPlan> refusedPlans();

class TestCommission : public QObject {
    Q_OBJECT

    // Runs drix-cli with COM1 and COM2 on the links given.
    Run cli(const QStringList& args, const QString& com1, const QString& com2, const QString& dir) {
        QProcess p;
        start(p, environment(com1, com2, dir), dir, args);
        return finish(p);
    }

private slots:
    // Three drives on two lines: one drive on RS-232, a bus of two on
    // RS-485. What the drives hold is read from their EEPROM files and
    // through drix-cli get; the report is read as a script reads it; a run
    // again skips what is done, and --again does it again.
    void threeDrivesOnTwoLines_data() {
        QTest::addColumn<QString>("timing");
        for (const char* t : {"together", "later", "bytes"}) QTest::newRow(t) << QString::fromLatin1(t);
    }
    void threeDrivesOnTwoLines() {
        QFETCH(QString, timing);
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        QDir().mkpath(dir + "/eeA");
        QDir().mkpath(dir + "/eeB");
        QDir().mkpath(dir + "/simA");
        QDir().mkpath(dir + "/simB");
        SimProcess simA(dir + "/simA",
                        {"--drives", "1", "--baud", "57600", "--eeprom-dir", dir + "/eeA", "--timing", timing});
        SimProcess simB(dir + "/simB", {"--drives", "5,7", "--rs485", "--baud", "57600", "--eeprom-dir", dir + "/eeB",
                                        "--timing", timing});
        writeFile(dir + "/files/axis.par", kParameters);
        writeFile(dir + "/files/axis.prg", kProgram);
        writeFile(dir + "/plan/machine.json", R"({"lines": [
            {"port": "COM1", "baud": 57600, "drives": [
                {"address": 1, "parameters": "../files/axis.par", "program": "../files/axis.prg", "store": true,
                 "expect": {"P1010": 2500, "P1050": 1}}]},
            {"port": "COM2", "baud": 57600, "rs485": true, "drives": [
                {"address": 5, "parameters": "../files/axis.par", "program": "../files/axis.prg", "store": true},
                {"address": 7, "parameters": "../files/axis.par", "expect": {"1018": "80"}}]}]})");
        const QString plan = dir + "/plan/machine.json";
        Run r = cli({"commission", plan, "--format", "json"}, simA.link, simB.link, dir);
        QVERIFY2(r.exitCode == 0, r.err.constData());

        // The report: on stdout and in the file next to the plan, the same.
        const QJsonObject report = parse(r.out);
        QCOMPARE(parse(readAll(dir + "/plan/machine.report.json")).value("drives"), report.value("drives"));
        QCOMPARE(report.value("exit_code").toInt(), 0);
        QCOMPARE(report.value("drives").toArray().size(), 3);
        const QStringList all{"connect", "write_parameters", "write_program", "verify_parameters", "verify_program",
                              "store",   "check_values"};
        QCOMPARE(stepNames(driveOf(report, 1), "ok"), all);
        QCOMPARE(stepNames(driveOf(report, 5), "ok"), (QStringList{"connect", "write_parameters", "write_program",
                                                                   "verify_parameters", "verify_program", "store"}));
        QCOMPARE(stepNames(driveOf(report, 7), "ok"),
                 (QStringList{"connect", "write_parameters", "verify_parameters", "check_values"}));
        for (int address : {1, 5, 7}) {
            const QJsonObject d = driveOf(report, address);
            QCOMPARE(d.value("result").toString(), QStringLiteral("done"));
            QCOMPARE(d.value("port").toString(), address == 1 ? QStringLiteral("COM1") : QStringLiteral("COM2"));
            for (const QJsonValue& s : d.value("steps").toArray()) QVERIFY(s.toObject().value("ms").isDouble());
        }

        // What the drives hold: the stored ones in their EEPROM, the address
        // untouched; drive 7 (not stored) as it answers.
        for (const auto& [ee, address] : {std::pair{dir + "/eeA", 1}, std::pair{dir + "/eeB", 5}}) {
            const QByteArray stored = eeprom(ee, address);
            QVERIFY2(stored.contains("P1010=2500") && stored.contains("P1018=80"), stored.constData());
            QVERIFY2(!stored.contains("P1050=9"), stored.constData());
            QCOMPARE(eepromProgram(ee, address), (QByteArrayList{"L1 ON", "W=100", "IF RUN GT 1"}));
        }
        QVERIFY(!QFile::exists(dir + "/eeB/drive7.eeprom") || !eeprom(dir + "/eeB", 7).contains("P1010=2500"));
        const QStringList at7{"--port", "COM2", "--baud", "57600", "--rs485", "--address", "7"};
        r = cli(QStringList{"get", "P1010", "--value"} + at7, simA.link, simB.link, dir);
        QCOMPARE(r.out, QByteArray("2500\n"));
        r = cli(QStringList{"program", "read", dir + "/back7.prg"} + at7, simA.link, simB.link, dir);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readAll(dir + "/back7.prg"), QByteArray());  // no program was asked for on drive 7

        // A run again leaves the drives done alone: a value changed since stays.
        const QStringList at1{"--port", "COM1", "--baud", "57600", "--address", "1"};
        QCOMPARE(cli(QStringList{"set", "P1010=1111"} + at1, simA.link, simB.link, dir).exitCode, 0);
        r = cli({"commission", plan}, simA.link, simB.link, dir);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.out.count("done earlier"), 3);
        QCOMPARE(cli(QStringList{"get", "P1010", "--value"} + at1, simA.link, simB.link, dir).out,
                 QByteArray("1111\n"));
        // ... and the report still says they are done, for the run after.
        QCOMPARE(driveOf(parse(readAll(dir + "/plan/machine.report.json")), 1).value("result").toString(),
                 QStringLiteral("done"));
        // --again does them again.
        r = cli({"commission", plan, "--again"}, simA.link, simB.link, dir);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.out.count("done earlier"), 0);
        QCOMPARE(cli(QStringList{"get", "P1010", "--value"} + at1, simA.link, simB.link, dir).out,
                 QByteArray("2500\n"));
        // A file changed since the run makes its drives due again.
        writeFile(dir + "/files/axis.prg", "L1 ON\r\nW=200\r\n");
        r = cli({"commission", plan, "--report", dir + "/plan/machine.report.json"}, simA.link, simB.link, dir);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.out.count("done earlier"), 1);  // drive 7 has no program
        QCOMPARE(eepromProgram(dir + "/eeB", 5), (QByteArrayList{"L1 ON", "W=200"}));
    }

    // A failed step names the drive and the row, on stderr and in the
    // report, and makes the exit code 1; a line that cannot be reached makes
    // it 3, and the other line is done all the same.
    void failures_data() {
        QTest::addColumn<QString>("line2");       // the second line of the plan
        QTest::addColumn<QByteArray>("program");  // of drive 1 on COM1
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("drive2");  // the result of the second line's drive
        QTest::addColumn<QString>("row");     // the row named in the report, or none
        const QString wrongValue =
            R"({"port": "COM2", "drives": [{"address": 3, "expect": {"P1018": 3, "P1010": 1000}}]})";
        QTest::newRow("an expected value the drive does not hold")
            << wrongValue << kProgram << 1 << "COM2 drive 3: check_values: P1018 expected 3, found 50"
            << "failed"
            << "P1018";
        QTest::newRow("a program line the drive refuses")
            << QString(wrongValue).replace("P1018\": 3", "P1018\": 50") << QByteArray("ON\r\nFOO 2\r\n") << 1
            << "COM1 drive 1: line 2: \"FOO 2\": ** unknown command: FOO"
            << "done"
            << "";
        QTest::newRow("a line where nobody answers at that rate")
            << R"({"port": "COM2", "baud": 9600, "drives": [{"address": 3, "expect": {"P1018": 50}}]})" << kProgram << 3
            << "COM2: No drive answered on COM2 at 9600 baud."
            << "not reached"
            << "";
        QTest::newRow("a port that is not there")
            << R"({"port": "COM3", "drives": [{"address": 3, "expect": {"P1018": 50}}]})" << kProgram << 3 << "COM3: "
            << "not reached"
            << "";
    }
    void failures() {
        QFETCH(QString, line2);
        QFETCH(QByteArray, program);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QFETCH(QString, drive2);
        QFETCH(QString, row);
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        QDir().mkpath(dir + "/a");
        QDir().mkpath(dir + "/b");
        SimProcess simA(dir + "/a", {"--drives", "1"});
        SimProcess simB(dir + "/b", {"--drives", "3"});
        writeFile(dir + "/axis.prg", program);
        writeFile(dir + "/plan.json",
                  (R"({"lines": [{"port": "COM1", "drives": [{"address": 1, "program": "axis.prg"}]},)" + line2 + "]}")
                      .toUtf8());
        const Run r = cli({"commission", dir + "/plan.json"}, simA.link, simB.link, dir);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());
        const QJsonObject report = parse(readAll(dir + "/plan.report.json"));
        QCOMPARE(report.value("exit_code").toInt(), exitCode);
        QCOMPARE(driveOf(report, 3).value("result").toString(), drive2);
        const bool programRefused = program != kProgram;
        QCOMPARE(driveOf(report, 1).value("result").toString(),
                 programRefused ? QStringLiteral("failed") : QStringLiteral("done"));
        if (programRefused) QCOMPARE(stepNames(driveOf(report, 1), "failed"), QStringList{"write_program"});
        if (!row.isEmpty()) {
            const QJsonObject step = driveOf(report, 3).value("steps").toArray().last().toObject();
            QCOMPARE(step.value("step").toString(), QStringLiteral("check_values"));
            const QJsonArray rows = step.value("rows").toArray();
            QCOMPARE(rows.size(), 1);  // P1010 holds what was expected
            QCOMPARE(rows[0].toObject(), (QJsonObject{{"row", row}, {"expected", "3"}, {"found", "50"}}));
            QVERIFY2(r.out.contains("COM2 #3: check_values: P1018 expected 3, found 50"), r.out.constData());
        }
    }

    // Ctrl-C while the programs go out: each line's drive in hand ends
    // program entry, the drive after it is not started, the report says so,
    // and the drives answer a program read afterwards.
    void interrupted_data() {
        QTest::addColumn<QString>("timing");
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT, ok together") << "together" << SIGINT;
        QTest::newRow("SIGTERM, byte-wise") << "bytes" << SIGTERM;
    }
    void interrupted() {
        QFETCH(QString, timing);
        QFETCH(int, signal);
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        QDir().mkpath(dir + "/a");
        QDir().mkpath(dir + "/b");
        SimProcess simA(dir + "/a", {"--drives", "1", "--baud", "9600", "--pace", "--timing", timing});
        SimProcess simB(dir + "/b", {"--drives", "2,3", "--rs485", "--baud", "9600", "--pace", "--timing", timing});
        QByteArrayList lines;
        for (int i = 1; i <= 300; ++i) lines << "W=" + QByteArray::number(i);
        writeFile(dir + "/long.prg", lines.join("\r\n") + "\r\n");
        writeFile(dir + "/plan.json", R"({"lines": [
            {"port": "COM1", "baud": 9600, "drives": [{"address": 1, "program": "long.prg"}]},
            {"port": "COM2", "baud": 9600, "rs485": true, "drives": [{"address": 2, "program": "long.prg"},
                                                                     {"address": 3, "program": "long.prg"}]}]})");
        const QString log = dir + "/traffic.log";
        QProcess p;
        start(p, environment(simA.link, simB.link, dir), dir, {"commission", dir + "/plan.json", "--log", log});
        QTRY_VERIFY_WITH_TIMEOUT(sent(log, "#1W=") >= 10 && sent(log, "#2W=") >= 10, 30000);
        ::kill(pid_t(p.processId()), signal);
        const Run r = finish(p, 30000);
        QCOMPARE(r.exitCode, 130);
        QVERIFY2(r.err.contains("COM1 drive 1: interrupted; this drive may be incomplete"), r.err.constData());
        QVERIFY2(r.err.contains("COM2 drive 2: interrupted; this drive may be incomplete"), r.err.constData());
        // On each line: "quit" after the last program line, and nothing for the drive after it.
        for (const QByteArray& address : {QByteArray("#1"), QByteArray("#2")}) {
            qsizetype quit = -1, lastLine = -1, last = -1;
            const QByteArrayList entries = readAll(log).split('\n');
            for (qsizetype i = 0; i < entries.size(); ++i) {
                if (!entries[i].contains("  TX  ") || !entries[i].contains(address)) continue;
                last = i;
                if (entries[i].contains(address + "quit<CR>")) quit = i;
                if (entries[i].contains(address + "W=")) lastLine = i;
            }
            QVERIFY2(quit > lastLine && lastLine > 0 && quit == last, address.constData());
        }
        QCOMPARE(sent(log, "#3"), 0);
        const QJsonObject report = parse(readAll(dir + "/plan.report.json"));
        QCOMPARE(report.value("exit_code").toInt(), 130);
        QCOMPARE(driveOf(report, 1).value("result").toString(), QStringLiteral("interrupted"));
        QCOMPARE(stepNames(driveOf(report, 2), "interrupted"), QStringList{"write_program"});
        QCOMPARE(driveOf(report, 3).value("result").toString(), QStringLiteral("not started"));
        // Out of program entry: the drives list their programs.
        for (const QStringList& at : {QStringList{"--port", "COM1", "--address", "1"},
                                      QStringList{"--port", "COM2", "--address", "2", "--rs485"}}) {
            const Run back = cli(QStringList{"program", "read", dir + "/back.prg", "--baud", "9600"} + at, simA.link,
                                 simB.link, dir);
            QVERIFY2(back.exitCode == 0, back.err.constData());
            QVERIFY(readAll(dir + "/back.prg").startsWith("W=1\r\n"));
        }
    }

    // A plan with a mistake is refused whole, saying where and what, before
    // any line is opened.
    void planRefused_data() {
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        for (const RefusedPlan& c : refusedPlans()) QTest::newRow(c.name) << c.plan << c.exitCode << c.says;
    }

    void planRefused() {
        QFETCH(QByteArray, plan);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir tmp;
        writeFile(tmp.filePath("plan.json"), plan);
        writeFile(tmp.filePath("smuggled.par"), kSmuggledParameterFile);
        writeFile(tmp.filePath("smuggled.prg"), "ON\r\nW=5 #7P1010=2222\r\n");
        // The ports name nothing: the plan is refused before a port is looked at.
        const Run r =
            cli({"commission", tmp.filePath("plan.json")}, tmp.filePath("none"), tmp.filePath("none"), tmp.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());
        QVERIFY2(r.err.contains("nothing was sent"), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(tmp.filePath("plan.report.json")));
    }

    void planThatCannotBeRead() {
        QTemporaryDir tmp;
        const Run r = cli({"commission", tmp.filePath("absent.json")}, {}, {}, tmp.path());
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.err.contains("absent.json: cannot be read"), r.err.constData());
    }
};

QList<RefusedPlan> refusedPlans() {
    QList<RefusedPlan> cases;
    const auto drive = [](const QByteArray& fields) {
        return R"({"lines": [{"port": "COM1", "drives": [{"address": 1, )" + fields + "}]}]}";
    };
    cases.append({"not JSON", QByteArray("{\"lines\": ["), 2, "plan.json: not JSON: "});
    cases.append({"no lines", QByteArray(R"({"drives": []})"), 2, "a plan is an object with a list of lines"});
    cases.append({"a field misspelt", drive(R"("paramters": "x.par")"), 2,
                  "line 1 (COM1), drive 1: unknown field \"paramters\""});
    cases.append({"a port of no form",
                  QByteArray(R"({"lines": [{"port": "COM100", "drives": [{"address": 1, "expect": {"P1": 1}}]}]})"), 2,
                  "line 1: \"port\" takes COM1 to COM99, a device path"});
    cases.append(
        {"a rate that is a word",
         QByteArray(
             R"({"lines": [{"port": "COM1", "baud": "fast", "drives": [{"address": 1, "expect": {"P1": 1}}]}]})"),
         2, "\"baud\" takes a line speed"});
    cases.append(
        {"rs485 as a word",
         QByteArray(
             R"({"lines": [{"port": "COM1", "rs485": "yes", "drives": [{"address": 1, "expect": {"P1": 1}}]}]})"),
         2, "\"rs485\" takes true or false"});
    cases.append({"one port for two lines",
                  QByteArray(R"({"lines": [{"port": "COM1", "drives": [{"address": 1, "expect": {"P1": 1}}]},
                                    {"port": "com1", "drives": [{"address": 2, "expect": {"P1": 1}}]}]})"),
                  2, "line 2: port com1 is the port of another line as well"});
    cases.append({"an address out of range", drive(R"("expect": {"P1": 1}, "address": 300)"), 2,
                  "\"address\" takes a drive address from 0 to 255"});
    cases.append({"one address twice",
                  QByteArray(R"({"lines": [{"port": "COM1", "drives": [{"address": 1, "expect": {"P1": 1}},
                                                                {"address": 1, "expect": {"P1": 1}}]}]})"),
                  2, "drive 2: address 1 is given twice on this line"});
    cases.append({"nothing to do", drive(R"("store": true)"), 2, "nothing to do"});
    cases.append(
        {"store as a word", drive(R"("expect": {"P1": 1}, "store": "yes")"), 2, "\"store\" takes true or false"});
    cases.append({"an expected value of no parameter", drive(R"("expect": {"Motorstrom": 1})"), 2,
                  "\"expect\": \"Motorstrom\" is no parameter"});
    cases.append({"an expected value that is a list", drive(R"("expect": {"P1010": [1]})"), 2,
                  "\"expect\": P1010 takes a number or a word"});
    cases.append({"an expected value with a second command", drive(R"("expect": {"P1010": "1#1P1010=5"})"), 2,
                  "\"expect\": P1010 takes a number or a word"});
    cases.append({"a parameter file that is not there", drive(R"("parameters": "missing.par")"), 4,
                  "missing.par cannot be read"});
    cases.append({"a parameter file with a second command in a row", drive(R"("parameters": "smuggled.par")"), 2,
                  "the parameter file has rows that are never written"});
    cases.append({"a program with a second command in a line", drive(R"("program": "smuggled.prg")"), 2,
                  "the program file cannot be written"});
    return cases;
}

QTEST_GUILESS_MAIN(TestCommission)
#include "test_commission.moc"
