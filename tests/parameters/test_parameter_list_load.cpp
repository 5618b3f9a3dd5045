// A whole parameter load over the link against the simulated drives: whole
// or in chunks, with and without echo. An RS-485 bus answers a chunk past the
// end of its list with a bare "ok"; that must still end the load.
#include "SimBus.h"
#include "LinkTestSupport.h"
#include "parameters/ParameterList.h"

#include <QTest>

#include <optional>

namespace {
struct LoadDone : ParameterListView {
    bool finished = false;
    std::optional<ListingFault> fault;
    void listingFinished(bool) override { finished = true; }
    void listingFailed(const ListingFault& f) override { fault = f; }
};

// A parameter list on a link whose writes are recorded.
struct ListOnLink {
    Shared s;
    StatusPoll poll{s};
    Link link{s, poll};
    RecordingPort port;
    ParameterList list{s, link, poll};
    LoadDone done;
    ListOnLink() {
        link.setPort(&port);
        list.setView(&done);
    }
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
    void listingThatIsNoList_data();
    void listingThatIsNoList();
    void load() {
        QFETCH(QList<int>, drives);
        QFETCH(bool, rs485);
        QFETCH(bool, chunks);
        SimBusOptions o;
        o.addresses = drives;
        o.rs485 = rs485;
        SimBus sim(o);
        ListOnLink fx;
        auto& [s, poll, link, port, list, done] = fx;
        sim.onOutput = [&](const QByteArray& b) { link.handlePiece(b); };

        s.Connected = true;
        s.RS485Mode = rs485;
        s.DriveCount = int(drives.size());
        s.DriveAddress = QByteArray::number(drives.first());
        s.SingleListRequest = !chunks;
        list.readParameterList();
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

// The listing as the line delivers it, through the link: a list that is no
// parameter list ends the load as failed, leaves no rows behind for a file,
// a transfer or the manual window, and the link goes on ("ver", the poll).
void TestParameterListLoad::listingThatIsNoList_data() {
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<QByteArrayList>("pieces");  // after the echo and "ok" of "p1028="
    QTest::addColumn<int>("fault");              // -1: finished well
    const QByteArray echo = "#1listp\r\n\n\r";
    QTest::newRow("whole") << false << QByteArrayList{echo + "OFF\n\rP1010=1000 mA\n\r", "ok0\n\r"} << -1;
    QTest::newRow("a stray ok before the echo")
        << false << QByteArrayList{"ok0\n\r", echo + "OFF\n\rP1010=1000 mA\n\r", "ok0\n\r"} << -1;
    QTest::newRow("printable noise") << false << QByteArrayList{echo + "OFF\n\rxyz 12\n\rP1010=1000\n\r", "ok0\n\r"}
                                     << int(ListingFault::NotAParameterLine);
    QTest::newRow("no rows") << false << QByteArrayList{echo, "ok0\n\r"} << int(ListingFault::NoRows);
    QTest::newRow("RS-485: a bare ok") << true << QByteArrayList{"\nok0\n\r"} << int(ListingFault::NoRows);
}

void TestParameterListLoad::listingThatIsNoList() {
    QFETCH(bool, rs485);
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, fault);
    ListOnLink fx;
    auto& [s, poll, link, port, list, done] = fx;
    s.Connected = true;
    s.RS485Mode = rs485;
    s.DriveCount = 1;
    s.DriveAddress = "1";
    s.P1028Text = "40";
    s.SingleListRequest = true;
    s.ParamRowCount = 50;
    list.Grid.setCell(ParamGrid::colValue, 3, "left from before");
    list.readParameterList();
    link.handlePiece(rs485 ? QByteArray("\nok0\n\r") : QByteArray("#1p1028=40\r\nok0\n\r"));
    QVERIFY(port.written.endsWith("#1listp\r"));
    for (const QByteArray& piece : pieces) link.handlePiece(piece);

    QVERIFY(port.written.endsWith("#1ver\r"));  // the link goes on
    QVERIFY(poll.active());
    QVERIFY(s.Connected);
    if (fault < 0) {
        QVERIFY(done.finished && !done.fault);
        QCOMPARE(s.ParamRowCount, 3);
        return;
    }
    QVERIFY(!done.finished && done.fault);
    QCOMPARE(int(done.fault->kind), fault);
    QCOMPARE(s.ParamRowCount, 1);
    QCOMPARE(list.Grid.rowCount(), 1);
    for (int r = 1; r < ParamGrid::kRows; ++r) QVERIFY(list.Grid.cell(ParamGrid::colValue, r).isEmpty());
}

QTEST_MAIN(TestParameterListLoad)
#include "test_parameter_list_load.moc"
