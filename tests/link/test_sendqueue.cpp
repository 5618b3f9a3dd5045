/*
 * Exercises the send queue on its own, with its two callbacks writing into lists instead of a port
 * and a display. The first command appended is written at once and stays at the head until
 * advance() removes it and writes the next, so one command is in flight and PendingCount covers
 * those behind it. make() hands out a wired queue and empties both lists, which the test functions
 * share.
 */
#include "link/SendQueue.h"

#include <QTest>

class TestSendQueue : public QObject {
    Q_OBJECT

    QList<QByteArray> written;
    QList<int> shownPending;
    SendQueue make() {
        written.clear();
        shownPending.clear();
        SendQueue q;
        // The lambdas capture the test object, not q, so they stay valid when q is returned.
        q.write = [this](const QByteArray& t) { written << t; };
        q.pendingChanged = [this](int n) { shownPending << n; };
        return q;
    }

private slots:
    void oneInFlightInOrder() {
        SendQueue q = make();
        q.append("A");
        q.append("B");
        q.append("C", rkStatus);
        QCOMPARE(written, QList<QByteArray>{"A"});
        QCOMPARE(q.PendingCount, 2);
        // A went out directly and did not count as pending, so the first report is 1, for B.
        QCOMPARE(shownPending, (QList<int>{1, 2}));

        QCOMPARE(q.advance()->text, QByteArray("B"));
        QCOMPARE(q.PendingCount, 1);
        const Command* c = q.advance();
        QCOMPARE(c->text, QByteArray("C"));
        QCOMPARE(c->kind, rkStatus);
        QCOMPARE(q.PendingCount, 0);
        QCOMPARE(written, (QList<QByteArray>{"A", "B", "C"}));

        QVERIFY(q.advance() == nullptr);
        QVERIFY(q.empty());
        QCOMPARE(written.size(), 3);
    }

    void advanceOnEmptyQueueChangesNothing() {
        SendQueue q = make();
        QVERIFY(q.advance() == nullptr);
        QVERIFY(written.isEmpty());
        QCOMPARE(q.PendingCount, 0);
    }

    void kindOfTheRecordCreatedLast() {
        SendQueue q = make();
        q.append("A");
        q.append("B");
        // The kind is changed while B still waits and stays with the record when it becomes the
        // head.
        q.lastCreated()->kind = rkAddressProbe;
        q.advance();
        QCOMPARE(q.head()->kind, rkAddressProbe);
    }

    void clearReleasesEverything() {
        SendQueue q = make();
        q.append("A");
        q.append("B");
        q.clear();
        QVERIFY(q.empty());
        QCOMPARE(q.PendingCount, 0);
        q.append("C");
        QCOMPARE(written.last(), QByteArray("C"));
    }

    // The reconnect probe must go out at once even with commands stuck behind
    // an unanswered head.
    void forgetTailWritesTheNextCommandAtOnce() {
        SendQueue q = make();
        q.append("A");
        q.append("B");
        // From here append() acts as on an empty queue: the probe is written without an advance(),
        // and the size is 1, not 3.
        q.forgetTail();
        q.append("#0\r", rkReconnectProbe);
        QCOMPARE(written.last(), QByteArray("#0\r"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.PendingCount, 0);
    }

    void closedPortStillQueues() {
        // No callbacks are set here, so append() and advance() must cope without write and
        // pendingChanged.
        SendQueue q;
        q.append("A");
        q.append("B");
        QCOMPARE(q.size(), 2);
        QCOMPARE(q.advance()->text, QByteArray("B"));
    }
};

QTEST_GUILESS_MAIN(TestSendQueue)
#include "test_sendqueue.moc"
