// The traffic log: how bytes read, that the access value never gets in, and
// that the log keeps within its bounds.
#include "FileSizeLimit.h"
#include "traffic/TrafficFormat.h"
#include "traffic/TrafficLog.h"
#include "traffic/TrafficLogFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Drives a traffic log with small pieces of line traffic and checks what comes back out of its
// entries, its text and CSV forms, and the files written from it. Qt Test runs each private slot
// as a test of its own; a slot whose name ends in _data fills the table of rows for the slot it is
// named after, which fetches the columns by name. The class has no fields: each test that needs a
// log or a temporary folder makes its own, so no test depends on another having run first.
class TestTrafficLog : public QObject {
    Q_OBJECT
private slots:
    void visibleBytesTable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("command") << QByteArray("#1P1010?\r") << "#1P1010?<CR>";
        QTest::newRow("echo and ok") << QByteArray("#1P1010?\r\nP1010=500\r\nok0\n\r")
                                     << "#1P1010?<CR><LF>P1010=500<CR><LF>ok0<LF><CR>";
        // The length 3 is needed because the first byte is zero: read as a plain C string, the
        // literal would end there and give an empty array.
        QTest::newRow("other control bytes") << QByteArray("\x00\x1b\x7f", 3) << "<00><1B><7F>";
        // The literal is cut in two because a hex escape takes in every hex digit that follows, so
        // "b" and "e" would otherwise become part of it. Byte DC is Ü in Windows-1252, while the
        // expected text is built from UTF-8.
        QTest::newRow("Windows-1252") << QByteArray("\xdc"
                                                    "bertragen")
                                      << QString::fromUtf8("Übertragen");
        QTest::newRow("empty") << QByteArray() << "";
    }
    void visibleBytesTable() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(visibleBytes(bytes), shown);
    }

    void commandAddressTable_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("one digit") << QByteArray("#1P1010?\r") << QByteArray("1");
        QTest::newRow("three digits") << QByteArray("#200list\r") << QByteArray("200");
        QTest::newRow("broadcast") << QByteArray("#*p1035=0\r") << QByteArray("*");
        // Without digits or a star right after the "#" the address is empty. A null and an empty
        // QByteArray compare equal, so either result passes.
        QTest::newRow("no address") << QByteArray("#P1050?\r") << QByteArray();
        QTest::newRow("not a command") << QByteArray("ok0\n\r") << QByteArray();
    }
    void commandAddressTable() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, address);
        QCOMPARE(commandAddress(command), address);
    }

    // The pieces as the line may cut them; none of the logged bytes may hold
    // the value, and the whole reads "p1716=********".
    void accessValueMasked_data() {
        QTest::addColumn<TrafficDirection>("dir");
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QByteArray>("logged");
        const auto tx = TrafficDirection::Sent;
        const auto rx = TrafficDirection::Received;
        QTest::newRow("command") << tx << QList<QByteArray>{"#1p1716=20081014\r"} << QByteArray("#1p1716=********\r");
        QTest::newRow("broadcast") << tx << QList<QByteArray>{"#*p1716=20081014\r"} << QByteArray("#*p1716=********\r");
        QTest::newRow("upper case") << tx << QList<QByteArray>{"#1P1716=20081014\r"}
                                    << QByteArray("#1P1716=********\r");
        QTest::newRow("echo whole") << rx << QList<QByteArray>{"#1p1716=20081014\r\nok0\n\r"}
                                    << QByteArray("#1p1716=********\r\nok0\n\r");
        QTest::newRow("echo split in the value")
            << rx << QList<QByteArray>{"#1p1716=2008", "1014\r\nok0\n\r"} << QByteArray("#1p1716=********\r\nok0\n\r");
        // After "#1p17" the parameter could still be another one, so the match has to be carried
        // from one piece to the next.
        QTest::newRow("echo split in the key")
            << rx << QList<QByteArray>{"#1p17", "16", "=20081014", "\r\nok"} << QByteArray("#1p1716=********\r\nok");
        QTest::newRow("byte by byte") << rx << [] {
            QList<QByteArray> l;
            // Going through a QByteArray leaves out the literal's closing zero byte, which a loop
            // over the bare literal would add as one more piece.
            for (char c : QByteArray("#2p1716=20081014\r\n")) l << QByteArray(1, c);
            return l;
        }() << QByteArray("#2p1716=********\r\n");
        // Near misses of the key: another last digit, the key with a digit more, and the key
        // without its first digit.
        QTest::newRow("other parameters untouched")
            << tx << QList<QByteArray>{"#1p1717=5\r", "#1p17161=3\r", "#1p716=4\r"}
            << QByteArray("#1p1717=5\r#1p17161=3\r#1p716=4\r");
        // The same digits under P1010 stay readable, since here the log knows the value only by
        // the parameter it is assigned to.
        QTest::newRow("a query is not a value") << tx << QList<QByteArray>{"#1p1716?\r", "#1P1010=20081014\r"}
                                                << QByteArray("#1p1716?\r#1P1010=20081014\r");
    }
    void accessValueMasked() {
        QFETCH(TrafficDirection, dir);
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QByteArray, logged);
        TrafficLog log;
        for (const QByteArray& p : pieces) log.record(dir, p);
        // The entries are joined before comparing, so the test does not fix how the pieces are
        // divided among entries.
        QByteArray all;
        for (const TrafficEntry& e : log.entries()) all += e.bytes;
        QCOMPARE(all, logged);
        // The row with P1010 is left out because its digits are meant to show.
        if (!logged.contains("P1010")) {
            QVERIFY(!log.toText().contains("20081014"));
            QVERIFY(!log.toCsv().contains("20081014"));
        }
    }

    // Told the value, the log masks it wherever it appears, however the
    // line cuts it; what only looked like its start is logged with the next piece.
    void knownValueMaskedWherever() {
        const QByteArray value = "20081014";
        TrafficLog log;
        // No piece names p1716, so only the value passed in can cause masking. "2008" and "1014"
        // join to the full value and become stars; "200" matches its first three digits, but the
        // following "5" rules it out, so "2005" is logged as it came.
        for (const QByteArray& p :
             {QByteArray("** invalid: 2008"), QByteArray("1014\r"), QByteArray("P51=200"), QByteArray("5\r")})
            log.record(TrafficDirection::Received, p, value);
        QByteArray all;
        for (const TrafficEntry& e : log.entries()) all += e.bytes;
        QCOMPARE(all, QByteArray("** invalid: ********\rP51=2005\r"));
        QVERIFY(!log.toText().contains(value));
    }

    void receivedPiecesCarryTheAddressLastNamed() {
        TrafficLog log;
        log.sent("#7P1010?\r");
        log.received("#7P1010?\r\n");
        log.sent("#*p1035=0\r");
        log.received("ok0\n\r");
        QCOMPARE(log.entries().size(), size_t(4));
        QCOMPARE(log.entries()[1].address, QByteArray("7"));
        // "ok0" names no drive, so its address can only come from the broadcast sent just before.
        QCOMPARE(log.entries()[3].address, QByteArray("*"));
        QCOMPARE(log.entries()[3].dir, TrafficDirection::Received);
    }

    void oldestEntriesGoFirst() {
        TrafficLog log(3);
        // The commands run from P1000 to P1004 with sequence numbers 0 to 4. With room for three,
        // P1000 and P1001 go; numbering carries on regardless, so the next number is 5 and not 3.
        for (int i = 0; i < 5; ++i) log.sent("#1P" + QByteArray::number(1000 + i) + "?\r");
        QCOMPARE(log.entries().size(), size_t(3));
        QCOMPARE(log.dropped(), quint64(2));
        QCOMPARE(log.entries().front().bytes, QByteArray("#1P1002?\r"));
        QCOMPARE(log.entries().back().seq, quint64(4));
        QCOMPARE(log.nextSeq(), quint64(5));
    }

    void filterByDriveAndText() {
        TrafficLog log;
        log.sent("#1P1010?\r");
        log.received("P1010=500\r\n");
        log.sent("#2P1010?\r");
        log.sent("#2P1020?\r");
        // Each entry shown is one line, so counting newlines counts matches. An empty filter field
        // lets everything through.
        QCOMPARE(log.toText(TrafficFilter{"2", {}}).count('\n'), 2);
        QCOMPARE(log.toText(TrafficFilter{{}, "p1010"}).count('\n'), 3);
        // Both fields must match. The reply counts as drive 1 through the command before it, and
        // the text is compared without regard to case against the visible form, where the carriage
        // return reads "<CR>".
        QCOMPARE(log.toText(TrafficFilter{"1", "=500<cr>"}).count('\n'), 1);
        QCOMPARE(log.toText(TrafficFilter{"3", {}}), QString());
    }

    void csvQuotesAndHeader() {
        TrafficLog log;
        log.received("** \"x\" bad\r");
        // The last row also ends in a line break; skipping empty parts keeps that from counting as
        // a third row.
        const QStringList rows = log.toCsv().split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], QStringLiteral("time_ms,direction,address,bytes"));
        // Only the end of the row is compared because the time varies. The address field is empty
        // as nothing was sent before, and quotes inside the quoted field are doubled.
        QVERIFY2(rows[1].endsWith(",RX,,\"** \"\"x\"\" bad<CR>\""), qPrintable(rows[1]));
    }

    // The file that follows a log gets each entry at once and is added to.
    void followingFileAppends() {
        QTemporaryDir dir;
        const QString path = dir.filePath("line.log");
        {
            // The inner block closes this file, and so writes out its text, before the log file
            // opens the same path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier\n");
        }
        TrafficLog log;
        TrafficLogFile file;
        QString error;
        QVERIFY(file.open(path, log, &error));
        log.sent("#1p1716=20081014\r");
        // Read through a second handle while the log file is still open, so the entry must have
        // reached the file by the time sent() returns.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith("earlier\n"));
        QVERIFY2(text.contains("TX  #1    #1p1716=********<CR>\n"), text.constData());
        QVERIFY(!text.contains("20081014"));

        TrafficLogFile nowhere;
        QVERIFY(!nowhere.open(dir.filePath("no/such/folder/x.log"), log, &error));
        QVERIFY(error.contains("x.log"));
    }

    void saveReplacesTheFile() {
        QTemporaryDir dir;
        TrafficLog log;
        log.sent("#1P1010?\r");
        const QString path = dir.filePath("t.csv");
        // An empty string means success, otherwise the result is the error text. The last argument
        // selects CSV here, as the header check below shows.
        QCOMPARE(saveTrafficLog(log, path, true), QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("time_ms,direction,address,bytes\r\n"));
        QVERIFY(!saveTrafficLog(log, dir.filePath("no/such/t.csv"), true).isEmpty());

        // The disk fills up during a later save: the earlier file stays whole.
        f.close();
        // Reopening puts the read position back at the start; the earlier readAll() had left it at
        // the end.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();
        // With 51 entries of at least 12 visible characters each, the new CSV is over 600 bytes,
        // far larger than the file already there.
        for (int i = 0; i < 50; ++i) log.sent("#1P1010?\r");
        QString error;
        {
            // The limit object lives only for this one save, and the error text is declared
            // outside the block so that it can be checked afterwards.
            FileSizeLimit full(64);
            QVERIFY(full.ok());
            error = saveTrafficLog(log, path, true);
        }
        QVERIFY(error.contains("t.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
    }
};

// Runs the tests with a core application only, so no display is needed. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTrafficLog)
#include "test_traffic_log.moc"
