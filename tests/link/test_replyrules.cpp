/*
 * Checks on fixed byte strings, without a port or a drive, how reply text is judged: numbered
 * acknowledgements are reduced to a plain one, error messages are located, and value and version
 * lines are tested for completeness and read. Each check takes its input and expected result from
 * the _data function of the same name, so a new case is a new row there. The rs485 flag matters
 * because without it the reply starts with the echo of the command.
 */
#include "link/ReplyRules.h"
#include "service/VersionReader.h"

#include <QTest>

using namespace replyrules;

class TestReplyRules : public QObject {
    Q_OBJECT
private slots:
    void normalise_data() {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("ok0") << QByteArray("#0P1004=3\rok0\r") << QByteArray("#0P1004=3\rok\r");
        QTest::newRow("ok4") << QByteArray("ok4\r") << QByteArray("ok\r");
        // One acknowledgement is changed per call, and ok0 is looked for before ok3 although it
        // stands later in the text.
        QTest::newRow("lowest digit first") << QByteArray("ok3\rok0\r") << QByteArray("ok3\rok\r");
        QTest::newRow("only first occurrence") << QByteArray("ok1\rok1\r") << QByteArray("ok\rok1\r");
        QTest::newRow("bare ok untouched") << QByteArray("ok\r") << QByteArray("ok\r");
        QTest::newRow("no CR yet") << QByteArray("ok0") << QByteArray("ok0");
        QTest::newRow("ok5 is no ack") << QByteArray("ok5\r") << QByteArray("ok5\r");
    }
    void normalise() {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        // normaliseOk() changes its argument in place, so in itself is compared afterwards.
        normaliseOk(in);
        QCOMPARE(in, out);
    }

    void marker_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("marker");
        QTest::newRow("none") << QByteArray("#0P1\rok\r") << 0;
        // The position counts from 1, which leaves 0 for no message: #0X and its CR take four
        // bytes, so the stars start at 5.
        QTest::newRow("message") << QByteArray("#0X\r** unbekannt\r") << 5;
        // Four stars turn the result to 0 even though a ** follows on the next line.
        QTest::newRow("four stars mean no message") << QByteArray("****\r** x\r") << 0;
        QTest::newRow("at start") << QByteArray("**x") << 1;
    }
    void marker() {
        QFETCH(QByteArray, text);
        QFETCH(int, marker);
        QCOMPARE(errorMarker(text), marker);
    }

    void valueLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("rs485");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("echo only") << QByteArray("#0P265?\r") << false << false << QByteArray();
        QTest::newRow("echo and value") << QByteArray("#0P265?\rP265=0\r") << false << true << QByteArray("0");
        // valueOfLine() already gives 1 from the unfinished line, which could still become 12, so
        // a caller must ask valueLineComplete() first.
        QTest::newRow("value cut") << QByteArray("#0P265?\rP265=1") << false << false << QByteArray("1");
        QTest::newRow("ack glued") << QByteArray("#0P265?\rP265=0\rok\r") << false << true << QByteArray("0");
        QTest::newRow("rs485 no echo") << QByteArray("P1017=2\r") << true << true << QByteArray("2");
        QTest::newRow("rs485 with ack") << QByteArray("P1017=2\rok\r") << true << true << QByteArray("2");
    }
    void valueLine() {
        QFETCH(QByteArray, text);
        QFETCH(bool, rs485);
        QFETCH(bool, complete);
        QFETCH(QByteArray, value);
        QCOMPARE(valueLineComplete(text, rs485), complete);
        QCOMPARE(valueOfLine(text), value);
    }

    void version_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("rs485");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QByteArray>("p1028");
        QTest::addColumn<bool>("extended");
        // The first two digit pairs change places before the text becomes a number: 051203 gives
        // 120503, and 010101 gives 10101 as the leading zero drops.
        QTest::newRow("current") << QByteArray("#0ver\rVersion 051203\r") << false << true << "Version 051203" << 120503
                                 << QByteArray("40") << false;
        QTest::newRow("old gives 8") << QByteArray("#0ver\rVersion 010101\r") << false << true << "Version 010101"
                                     << 10101 << QByteArray("8") << false;
        // 61550 is extended while 10101 and 120503 are not, so neither a lower nor an upper bound
        // alone decides the flag.
        QTest::newRow("extended") << QByteArray("#0ver\rVersion 150650\r") << false << true << "Version 150650" << 61550
                                  << QByteArray("40") << true;
        QTest::newRow("rs485 keeps first line") << QByteArray("Version 051203\r") << true << true << "Version 051203"
                                                << 120503 << QByteArray("40") << false;
        // Swapping the pairs gives 990101, which is above the limit and becomes 0; P1028Text is
        // then 8, as for the old version.
        QTest::newRow("above 990000 is 0") << QByteArray("#0ver\rVersion 019901\r") << false << true << "Version 019901"
                                           << 0 << QByteArray("8") << false;
        QTest::newRow("not complete") << QByteArray("#0ver\rVersion 05120") << false << false << QString() << 0
                                      << QByteArray();
    }
    void version() {
        QFETCH(QByteArray, text);
        QFETCH(bool, rs485);
        QFETCH(bool, complete);
        const VersionAnswer a = readVersionAnswer(text, rs485);
        QCOMPARE(a.complete, complete);
        // For an unfinished answer only the flag is compared. Its row gives no value for the last
        // column, so the return has to come before that column is read.
        if (!complete) return;
        QTEST(a.labelText, "label");
        QTEST(a.FirmwareVersion, "firmware");
        QTEST(a.P1028Text, "p1028");
        QTEST(a.ExtendedFirmware, "extended");
    }
};

QTEST_GUILESS_MAIN(TestReplyRules)
#include "test_replyrules.moc"
