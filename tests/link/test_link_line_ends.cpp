// The link's readers against the simulated drive under every line end a
// controller may use for its value, "Version" and "pgm" lines, with and
// without echo: every command is answered, in order, and each value read.
#include "SimBus.h"
#include "LinkTestSupport.h"
#include "link/ReplyRules.h"
#include "service/VersionReader.h"

#include <QTest>

// The link and the simulated drive are joined in memory: what the link writes collects in a
// RecordingPort, the loop in readers() hands it to the bus, and the bus output comes straight back
// through handlePiece().
class TestLinkLineEnds : public QObject {
    Q_OBJECT
private slots:
    void readers_data() {
        QTest::addColumn<int>("lineEnd");
        QTest::addColumn<bool>("rs485");
        for (const bool rs485 : {false, true}) {
            const char* line = rs485 ? "rs485" : "echo";
            QTest::addRow("cr, %s", line) << int(SimLineEnd::Cr) << rs485;
            QTest::addRow("lf cr, %s", line) << int(SimLineEnd::LfCr) << rs485;
            QTest::addRow("cr lf, %s", line) << int(SimLineEnd::CrLf) << rs485;
        }
    }
    void readers() {
        QFETCH(int, lineEnd);
        QFETCH(bool, rs485);
        SimBusOptions o;
        o.rs485 = rs485;
        o.lineEnd = SimLineEnd(lineEnd);
        SimBus sim(o);
        Shared s;
        StatusPoll poll(s);
        Link link(s, poll);
        RecordingPort port;
        link.setPort(&port);
        s.RS485Mode = rs485;
        sim.onOutput = [&](const QByteArray& b) { link.handlePiece(b); };

        QStringList values;
        link.setHandler(rkSettingQuery, [&](const Reply& r) {
            values << QString::fromLatin1(replyrules::valueOfLine(r.text));
            return ReplyUse::Done;
        });
        // Wait keeps the version command open until the whole line has arrived, so the number is
        // added to values once and not for every partial piece.
        link.setHandler(rkVersion, [&](const Reply& r) {
            const VersionAnswer v = readVersionAnswer(r.text, rs485);
            if (!v.complete) return ReplyUse::Wait;
            values << QString::number(v.FirmwareVersion);
            return ReplyUse::Done;
        });
        link.setHandler(rkStatus, [&](const Reply& r) {
            // Without a '=' indexOf gives -1 and the whole text is taken; trimmed() drops
            // whichever line end the row uses.
            values << QString::fromLatin1(r.text.mid(r.text.indexOf('=') + 1).trimmed());
            return ReplyUse::Done;
        });
        // Four of the ten commands add to values: two setting queries, the version and the status.
        // Their order here is the order of values[0] to values[3].
        for (const Command& c : QList<Command>{{"#1quit\r", rkSearchQuit},
                                               {"#1P265?\r", rkSettingQuery},
                                               {"#1P1017?\r", rkSettingQuery},
                                               {"#1ver\r", rkVersion},
                                               {"#1P1028=40\r", rkPlain},
                                               {"#1P336?\r", rkStatus},
                                               {"#1new\r", rkProgramLine},
                                               {"#1L1 ON\r", rkProgramLine},
                                               {"#1quit\r", rkProgramEnd},
                                               {"#1P1010=1200\r", rkPlain}})
            link.send(c.text, c.kind);
        // Time is simulated: at most 1000 passes of 5 ms, ended early once the queue is empty.
        // exchange() empties the port's buffer, so no byte is fed twice.
        for (int ms = 0; ms < 5000 && !link.Queue.empty(); ms += 5) {
            sim.feed(std::exchange(port.written, {}));
            sim.advance(5);
        }
        // A failure names the command stuck at the head; head() is null for an empty queue.
        QVERIFY2(link.Queue.empty(), link.Queue.head() ? link.Queue.head()->text.constData() : "");
        QCOMPARE(values.size(), 4);
        QCOMPARE(values[0], QStringLiteral("0"));                     // P265
        QCOMPARE(values[1], QString::fromLatin1(rs485 ? "2" : "0"));  // P1017
        QVERIFY(values[2].toInt() > 0);                               // the firmware date
        QCOMPARE(values[3], sim.drive(1)->valueText("P336"));
        // The last command is a write, so its value in the drive shows that the queue was carried
        // through to its end.
        QCOMPARE(sim.drive(1)->valueText("P1010"), QStringLiteral("1200"));
    }
};

QTEST_MAIN(TestLinkLineEnds)
#include "test_link_line_ends.moc"
