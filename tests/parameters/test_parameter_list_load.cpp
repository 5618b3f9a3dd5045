// A whole parameter load over the link against the simulated drives: whole
// or in chunks, with and without echo. An RS-485 bus answers a chunk past the
// end of its list with a bare "ok"; that must still end the load.
#include "SimBus.h"
#include "link/LinkTestSupport.h"
#include "parameters/ParameterList.h"

#include <QTest>

namespace {
struct LoadDone : ParameterListView {
    bool finished = false;
    void listingFinished(bool) override { finished = true; }
};
}

class TestParameterListLoad : public QObject {
    Q_OBJECT
private slots:
    void load_data() {
        QTest::addColumn<QList<int>>("drives");
        QTest::addColumn<bool>("rs485");
        QTest::addColumn<bool>("chunks");
        QTest::newRow("one drive, whole, echo") << QList<int>{1} << false << false;
        QTest::newRow("one drive, whole, rs485") << QList<int>{1} << true << false;
        QTest::newRow("bus, chunks, echo") << QList<int>{3, 200, 7} << false << true;
        QTest::newRow("bus, chunks, rs485") << QList<int>{3, 200, 7} << true << true;
    }
    void load() {
        QFETCH(QList<int>, drives);
        QFETCH(bool, rs485);
        QFETCH(bool, chunks);
        SimBusOptions o;
        o.addresses = drives;
        o.rs485 = rs485;
        SimBus sim(o);
        Shared s;
        StatusPoll poll(s);
        Link link(s, poll);
        RecordingPort port;
        link.setPort(&port);
        ParameterList list(s, link, poll);
        LoadDone done;
        list.setView(&done);
        sim.onOutput = [&](const QByteArray& b) { link.handlePiece(b); };

        s.Connected = true;
        s.RS485Mode = rs485;
        s.DriveCount = int(drives.size());
        s.DriveAddress = QByteArray::number(drives.first());
        s.SingleListRequest = !chunks;
        list.DRIX_Parameter_Neu_Lesen();
        for (int ms = 0; ms < 20000 && !done.finished; ms += 5) {
            sim.feed(std::exchange(port.written, {}));
            sim.advance(5);
        }
        QVERIFY(done.finished);
        QVERIFY(s.ParamRowCount > 150);
        QVERIFY(poll.active());
        int row = 0;
        for (int r = 1; r < list.Grid.rowCount() && !row; ++r)
            if (list.Grid.cell(ParamGrid::colName, r) == "P1010") row = r;
        QVERIFY(row > 0);
        QCOMPARE(list.Grid.cell(ParamGrid::colValue, row).trimmed(), QStringLiteral("1000"));
    }
};

QTEST_MAIN(TestParameterListLoad)
#include "test_parameter_list_load.moc"
