// The controller's version answer: where the line is found, the number made
// of its date digits and what follows from it.
#include "service/VersionReader.h"

#include <QTest>

// One data-driven test: each row gives the raw received bytes and the line type, and the expected
// values of the resulting fields.
class TestVersionReader : public QObject {
    Q_OBJECT
private slots:
    void versionAnswer_data() {
        QTest::addColumn<QByteArray>("rx");
        QTest::addColumn<bool>("rs485");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("p1028");
        QTest::addColumn<bool>("extended");
        QTest::newRow("RS-232, echo first") << QByteArray("#1ver\rVersion 051203\r") << false << true
                                            << "Version 051203" << 120503 << QByteArray("40") << false;
        // Same version line as in the row above but without an echo, so every expected value must
        // be the same.
        QTest::newRow("RS-485, no echo") << QByteArray("Version 051203\r") << true << true << "Version 051203" << 120503
                                         << QByteArray("40") << false;
        // Without the echo removal an RS-232 reader would cut the version line itself.
        QTest::newRow("RS-232 reader on an answer without echo")
            << QByteArray("Version 051203\r") << false << false << QString() << 0 << QByteArray() << false;
        // Characters 11-12, 9-10 and 13-14 of the line, joined in that order.
        QTest::newRow("below 30202 gives 8") << QByteArray("#1ver\rVersion 010102\r") << false << true
                                             << "Version 010102" << 10102 << QByteArray("8") << false;
        // The digits 02 03 02 are joined as 03 02 02, which makes 30202. The limit itself already
        // gives "40"; only smaller numbers give "8".
        QTest::newRow("30202 exactly") << QByteArray("Version 020302\r") << true << true << "Version 020302" << 30202
                                       << QByteArray("40") << false;
        // 12 03 53 is joined as 03 12 53. The number loses its leading zero and becomes 31253, so
        // the fifth digit has to be counted in the six-digit text, not in the number.
        QTest::newRow("fifth digit 5: extended")
            << QByteArray("Version 120353\r") << true << true << "Version 120353" << 31253 << QByteArray("40") << true;
        QTest::newRow("fifth digit 1: not extended")
            << QByteArray("Version 150612\r") << true << true << "Version 150612" << 61512 << QByteArray("40") << false;
        // 00 99 99 is joined as 99 00 99, and 990099 lies above the limit. The resulting 0 is
        // below 30202, hence the "8".
        QTest::newRow("above 990000 becomes 0")
            << QByteArray("Version 009999\r") << true << true << "Version 009999" << 0 << QByteArray("8") << false;
        // The echo is whole, but the version line breaks off without its carriage return, so the
        // answer must not be read yet.
        QTest::newRow("line not complete")
            << QByteArray("#1ver\rVersion 0512") << false << false << QString() << 0 << QByteArray() << false;
    }
    void versionAnswer() {
        QFETCH(QByteArray, rx);
        QFETCH(bool, rs485);
        const VersionAnswer a = readVersionAnswer(rx, rs485);
        QTEST(a.complete, "complete");
        // Rows with an incomplete answer carry only placeholders in the remaining columns, so
        // their other fields are not compared.
        if (!a.complete) return;
        QTEST(a.labelText, "label");
        QTEST(a.FirmwareVersion, "version");
        QTEST(a.P1028Text, "p1028");
        QTEST(a.ExtendedFirmware, "extended");
    }
};

QTEST_GUILESS_MAIN(TestVersionReader)
#include "test_version_reader.moc"
