// The live plot's data: what a status reply adds, the speed derived from the
// position, the lanes, the time window and the CSV export.
#include "plot/PlotFeed.h"
#include "plot/PlotModel.h"

#include <QTest>

// Gives a plot model timed positions and lane states and checks what it derives from them: speeds,
// lane states at a time, value ranges, the visible window and the CSV text. Status replies reach
// the model through feedStatus; the other cases call addPosition and setLane themselves. Times are
// in milliseconds and speeds per second. Lanes count from 0 with the inputs first, so the outputs
// start at kPlotInputs. Tests that need a model build their own, so no samples carry over.
class TestPlotModel : public QObject {
    Q_OBJECT
private slots:
    void positionText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12345" << true << 12345.0;
        QTest::newRow("negative, blanks") << " -200 " << true << -200.0;
        QTest::newRow("fraction") << "1.5" << true << 1.5;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("text") << "Fehler" << false << 0.0;
        QTest::newRow("not finite") << "inf" << false << 0.0;
    }
    void positionText() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = plotPosition(text);
        QCOMPARE(v.has_value(), ok);
        // A failed QCOMPARE leaves the method, so *v is read only when there is a value. The 0.0
        // in the refused rows is never compared.
        if (ok) QCOMPARE(*v, value);
    }

    // The replies of a poll cycle as the reader takes them, fed in turn.
    void statusRepliesFeedThePlot() {
        Shared s;
        PlotModel m;
        QVERIFY(feedStatus(m, 100, manual::readStatusReply("#1P51\r\nP51=1000\r\nok0\n\r", s)));
        QVERIFY(feedStatus(m, 250, manual::readStatusReply("#P51\r\nP51=1010\r\nok0\n\r", s)));
        QVERIFY(feedStatus(m, 300, manual::readStatusReply("#P51\r\nP51=1500\r\nok0\n\r", s)));
        QVERIFY(feedStatus(m, 350, manual::readStatusReply("#O2\r\nO2=1\r\nok0\n\r", s)));
        QVERIFY(feedStatus(m, 400, manual::readStatusReply("#P1300\r\nP1300=5\r\nok0\n\r", s)));
        // A reply with nothing for the plot gives false and adds no sample: the positions stay at
        // three.
        QVERIFY(!feedStatus(m, 450, manual::readStatusReply("#ADC\r\nADC=512\r\nok0\n\r", s)));
        QCOMPARE(m.positions().size(), size_t(3));
        QCOMPARE(m.positions().back().value, 1500.0);
        // Over at least 100 ms: at 300 not from 250 (490 in 50 ms), but from 100.
        const auto v = m.speeds(0, 1000);
        QCOMPARE(v.size(), size_t(2));
        QCOMPARE(v[1].ms, qint64(300));
        QCOMPARE(v[1].value, 2500.0);  // 500 in 0.2 s
        QCOMPARE(m.laneAt(kPlotInputs + 1, 360), std::optional<bool>(true));
        // Before its first entry, at 350, a lane has no state at all, which is not the same as
        // off.
        QCOMPARE(m.laneAt(kPlotInputs + 1, 340), std::optional<bool>());
        QCOMPARE(m.laneAt(0, 400), std::optional<bool>(true));  // 5: I1 and I3
        QCOMPARE(m.laneAt(1, 400), std::optional<bool>(false));
        QCOMPARE(m.laneAt(2, 400), std::optional<bool>(true));
    }

    void lanesKeepOnlyChanges() {
        PlotModel m;
        // Ten calls leave two entries, off at 0 and on at 500; a repeated state adds nothing.
        for (qint64 t = 0; t < 1000; t += 100) m.setLane(3, t, t >= 500);
        QCOMPARE(m.lane(3).size(), size_t(2));
        QCOMPARE(m.laneAt(3, 499), std::optional<bool>(false));
        QCOMPARE(m.laneAt(3, 500), std::optional<bool>(true));
        m.setLane(-1, 0, true);  // out of range: ignored
        m.setLane(kPlotLanes, 0, true);
    }

    void speedsInAWindowStartFromTheSampleBefore() {
        PlotModel m;
        for (int i = 0; i <= 10; ++i) m.addPosition(i * 100, i * i);
        const auto v = m.speeds(450, 700);
        QCOMPARE(v.size(), size_t(3));  // at 500, 600, 700
        QCOMPARE(v.front().ms, qint64(500));
        // 25 at 500 less 16 at 400 in 0.1 s is 90. The sample at 400 lies outside the window and
        // serves only as the start of this speed; positionRange leaves it out, so its low is 25,
        // not 16.
        QCOMPARE(v.front().value, (25.0 - 16.0) * 10);
        const auto range = m.positionRange(450, 700);
        QVERIFY(range);
        QCOMPARE(range->first, 25.0);
        QCOMPARE(range->second, 49.0);
        QVERIFY(!m.positionRange(2000, 3000));
    }

    void oldSamplesGoAndAClockThatGoesBackStartsAfresh() {
        PlotModel m(10'000);
        for (qint64 t = 0; t <= 30'000; t += 1000) m.addPosition(t, double(t));
        // With 10 000 ms kept and the newest at 30 000, the sample exactly at the limit still
        // stays.
        QCOMPARE(m.positions().front().ms, qint64(20'000));
        m.addPosition(5, 1);
        QCOMPARE(m.positions().size(), size_t(1));
        QCOMPARE(m.newestMs(), qint64(5));
    }

    void windowFollowsAndFreezes() {
        PlotModel m(600'000);
        m.setSpan(30'000);
        m.addPosition(100'000, 1);
        QCOMPARE(m.viewEnd(), qint64(100'000));
        QCOMPARE(m.viewStart(), qint64(70'000));
        m.setFrozen(true);
        m.addPosition(110'000, 2);
        QCOMPARE(m.viewEnd(), qint64(100'000));
        // The span can change while frozen: the end stays at 100 000, so the start moves to 85
        // 000.
        m.setSpan(15'000);
        QCOMPARE(m.viewStart(), qint64(85'000));
        m.setSpan(10);
        QCOMPARE(m.span(), qint64(1000));  // not below a second
        m.setSpan(qint64(1) << 40);
        QCOMPARE(m.span(), qint64(600'000));  // not beyond what is kept
        m.setFrozen(false);
        QCOMPARE(m.viewEnd(), qint64(110'000));
    }

    void csvHoldsEverySampleWithItsLanes() {
        PlotModel m;
        m.setLane(0, 0, true);
        m.addPosition(0, 10);
        m.addPosition(500, 20);
        m.setLane(kPlotInputs, 400, true);
        // The line end after the last row would otherwise count as a fourth, empty row.
        const QStringList rows = m.toCsv().split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], QStringLiteral("time_ms;position;speed;I1;I2;I3;I4;I5;I6;I7;I8;O1;O2;O3;O4"));
        QCOMPARE(rows[1], QStringLiteral("0;10;;1;;;;;;;;;;;"));
        // 10 in 0.5 s gives speed 20. The output set at 400 shows here but not in the row for 0,
        // although it was set after both positions were added: the time decides, not the order of
        // calls. Lanes without a state stay empty.
        QCOMPARE(rows[2], QStringLiteral("500;20;20;1;;;;;;;;1;;;"));
    }
};

QTEST_GUILESS_MAIN(TestPlotModel)
#include "test_plot_model.moc"
