// The encoder set-up's steps against a recording view and link: the test
// state, the two queries, answers in pieces, with and without echo, the
// result and what is given back, and the guard that ends a set-up nobody
// answers.
#include "parameters/encoder/EncoderAutoSetup.h"

#include <QTest>

#include <memory>

namespace {

struct RecordingView : EncoderSetupView {
    QStringList calls;
    bool headIsQuery = true;
    int released = 0;

    void openTerminal() override { calls << "openTerminal"; }
    void closeTerminal() override { calls << "closeTerminal"; }
    void showResult(const QString& text) override { calls << "showResult: " + text; }
    void gridChanged() override { calls << "gridChanged"; }
    void holdLinkWatchdog() override { calls << "holdLinkWatchdog"; }
    void resumeLink() override { calls << "resumeLink"; }
    bool headIsEncoderQuery() const override { return headIsQuery; }
    void releaseQueueHead() override { ++released; }
    bool commandsWaiting() const override { return waiting; }
    bool waiting = false;
};

// The list as a listing stores it (V and W under their shown names), and a
// grid showing P1054 in row 4. Only the stored list is read for what is
// given back; rows past the list's end are not.
struct Fixture {
    std::unique_ptr<Shared> s = std::make_unique<Shared>();
    ParamGrid grid;
    RecordingView view;
    QList<Command> sent;
    EncoderAutoSetup setup{*s, grid, view, [this](const Command& c) { sent << c; }};

    explicit Fixture(const QString& p44 = QStringLiteral("1")) {
        s->DriveAddress = "1";
        const QStringList rows[] = {{"P44", p44},        {"P76", "3"},      {"P160", "0"}, {"P1054", "1"},
                                    {"P91 (V)", "2000"}, {"P47 (W)", "50"}, {"P44", "9"}};
        int r = 1;
        for (const QStringList& row : rows) {
            for (int plane = 1; plane <= 2; ++plane) s->ParameterDescriptions[plane][r] = {"d", row[0], "", row[1]};
            ++r;
        }
        s->ParamRowCount = r;
        s->ParameterDescriptions[1][r] = {"d", "P76", "", "8"};  // past the list's end
        grid.setCell(ParamGrid::colName, 4, "P1054");
        grid.setCell(ParamGrid::colValue, 4, "1");
    }

    // An answer as the link hands it; a complete one frees the head.
    void reply(const QByteArray& rx) {
        if (setup.encoderReply(rx) == ReplyUse::Done) ++view.released;
    }

    QList<QByteArray> sentSince(qsizetype from) const {
        QList<QByteArray> texts;
        for (qsizetype i = from; i < sent.size(); ++i) texts << sent[i].text;
        return texts;
    }

    // Armed, test state queued, P12 asked.
    void untilP12Asked() {
        setup.EncoderAutoset1Click();
        setup.EncoderAutoset_Strings();
        setup.sendNextQuery();
    }
};

QList<QByteArray> framed(const QStringList& bodies) {
    QList<QByteArray> texts;
    for (const QString& b : bodies) texts << "#1" + b.toLatin1() + "\r";
    return texts;
}

}

class TestEncoderSetup : public QObject {
    Q_OBJECT
private slots:
    void wholeSetup_data();
    void wholeSetup();
    void guardEndsASilentSetup_data();
    void guardEndsASilentSetup();
};

void TestEncoderSetup::wholeSetup_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<QString>("p44");
    QTest::addColumn<QByteArray>("p12");
    QTest::addColumn<QList<QByteArray>>("p51Pieces");
    QTest::addColumn<QStringList>("afterP51");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("p1054");

    const QStringList found{"P1054=0.25000", "P44=1P76=3P160=0", "V=2000 W=50", "P51=1000"};
    QTest::newRow("1440 in two pieces") << 1 << false << "1" << QByteArray("0")
                                        << QList<QByteArray>{"#1P51?\rP51=14", "40 \r"} << found
                                        << "Encoder mit  200 Strichen"
                                        << "0.25000";
    QTest::newRow("P12 of 32 clears the warnings")
        << 2 << false << "1" << QByteArray("32") << QList<QByteArray>{"#1P51?\rP51=1440 \r"} << found
        << "Encoder with  200 increments"
        << "0.25000";
    QTest::newRow("acknowledgement in the same piece")
        << 1 << false << "1" << QByteArray("0") << QList<QByteArray>{"#1P51?\rP51=1440 \rok\r"} << found
        << "Encoder mit  200 Strichen"
        << "0.25000";
    QTest::newRow("RS-485 without echo, -720")
        << 1 << true << "1" << QByteArray("0") << QList<QByteArray>{"P51=-72", "0 \r"}
        << QStringList{"P1054=-0.50000", "P44=1P76=3P160=0", "V=2000 W=50", "P51=1000"} << "Encoder mit  100 Strichen"
        << "-0.50000";
    QTest::newRow("no encoder: P1054 back to 1")
        << 2 << false << "1" << QByteArray("0") << QList<QByteArray>{"#1P51?\rP51=0 \r"}
        << QStringList{"P1054=0.00000", "P44=1P76=3P160=0", "V=2000 W=50", "P51=1000", "P1054=1", "P1029=0", "P1053=0"}
        << "   No Encoder found"
        << "1";
    QTest::newRow("P44 from a loaded file that would change the command")
        << 1 << false << "1\r#*P1004=3" << QByteArray("0") << QList<QByteArray>{"#1P51?\rP51=1440 \r"}
        << QStringList{"P1054=0.25000", "P76=3P160=0", "V=2000 W=50", "P51=1000"}
        << QStringLiteral("Encoder mit  200 Strichen\nNicht zurückgesetzt: P44") << "0.25000";
    QTest::newRow("position not a number")
        << 2 << false << "1" << QByteArray("0") << QList<QByteArray>{"#1P51?\rP51=abc\r"}
        << QStringList{"P44=1P76=3P160=0", "V=2000 W=50", "P51=1000", "P1054=1", "P1029=0", "P1053=0"}
        << "Position not readable: abc"
        << "1";
}

void TestEncoderSetup::wholeSetup() {
    QFETCH(int, language);
    QFETCH(bool, rs485);
    QFETCH(QString, p44);
    QFETCH(QByteArray, p12);
    QFETCH(QList<QByteArray>, p51Pieces);
    QFETCH(QStringList, afterP51);
    QFETCH(QString, result);
    QFETCH(QString, p1054);
    Fixture f(p44);
    f.s->Language = std::uint8_t(language);
    f.s->RS485Mode = rs485;
    EncoderAutoSetup& setup = f.setup;

    setup.EncoderAutoset1Click();
    QVERIFY(f.s->EncoderSetupActive);
    QCOMPARE(f.view.calls, (QStringList{"holdLinkWatchdog", "openTerminal"}));
    // The position and the inputs are asked for as the status poll asks.
    QCOMPARE(f.sent, (QList<Command>{{"#1P51?\r", rkStatus}, {"#P1300?\r", rkStatus}}));
    setup.EncoderAutoset1Click();  // a second click while it runs changes nothing
    QCOMPARE(f.view.calls.size(), 2);
    QCOMPARE(f.sent.size(), 2);

    // Status answers: the position is kept; the first inputs answer queues
    // the test state, later ones do not.
    setup.statusAnswer("#1P51?\rP51=1000 \r");
    setup.statusAnswer("#P12?\rP12=0\r");
    QCOMPARE(f.sent.size(), 2);
    setup.statusAnswer("#P1300?\rP1300=5\r");
    setup.statusAnswer("#P1300?\rP1300=5\r");
    QCOMPARE(f.sentSince(2),
             framed({"ON P12=0", "P51=0", "P1029=2 P1053=8 P1054=1", "P44=2 P76=2 P160=2", "V=100 W=360 E"}));
    QVERIFY(setup.queryTimer.isActive());
    QCOMPARE(setup.queryTimer.interval(), 1000);

    // A slow line: the test state and the motion still wait in the queue
    // when the second is up. Nothing is asked until they are through, and
    // the motion gets its whole second from then on.
    f.view.waiting = true;
    setup.sendNextQuery();
    setup.sendNextQuery();
    QCOMPARE(f.sent.size(), 7);
    QCOMPARE(setup.queryTimer.interval(), EncoderAutoSetup::kQueueCheckMs);
    f.view.waiting = false;
    setup.sendNextQuery();
    QCOMPARE(f.sent.size(), 7);
    QCOMPARE(setup.queryTimer.interval(), EncoderAutoSetup::kMotionWaitMs);
    QVERIFY(setup.queryTimer.isActive());

    setup.sendNextQuery();
    QCOMPARE(f.sent.last(), (Command{"#1P12?\r", rkEncoderQuery}));
    qsizetype mark = f.sent.size();
    const QByteArray echo = rs485 ? QByteArray() : QByteArray("#1P12?\r");
    f.reply(echo + "P12=" + p12);  // the value line is not complete yet
    QCOMPARE(f.view.released, 0);
    setup.statusAnswer("#1P51?\rP51=7 \r");  // a late poll answer does not change what was kept
    f.reply(echo + "P12=" + p12 + "\r");
    QCOMPARE(f.view.released, 1);
    QCOMPARE(f.sentSince(mark), p12 == "32" ? framed({"P12=0"}) : QList<QByteArray>{});
    QCOMPARE(setup.SavedPosition, QStringLiteral("1000"));  // as it was before the test state
    QCOMPARE(setup.queryTimer.interval(), 100);
    QVERIFY(setup.queryTimer.isActive());

    setup.sendNextQuery();
    QCOMPARE(f.sent.last(), (Command{"#1P51?\r", rkEncoderQuery}));
    mark = f.sent.size();
    QByteArray rx;
    for (qsizetype i = 0; i < p51Pieces.size(); ++i) {
        rx += p51Pieces[i];
        f.reply(rx);
        QCOMPARE(f.view.released, i + 1 < p51Pieces.size() ? 1 : 2);
    }
    QCOMPARE(f.sentSince(mark), framed(afterP51));
    for (qsizetype i = mark; i < f.sent.size(); ++i) QCOMPARE(f.sent[i].kind, rkPlain);
    QCOMPARE(setup.EncoderResultText, result);
    QVERIFY(f.view.calls.contains("showResult: " + result));
    QCOMPARE(f.grid.cell(ParamGrid::colValue, 4), p1054);
    QCOMPARE(f.s->ParameterDescriptions[language][4].Value, p1054);
    QVERIFY(!f.s->EncoderSetupActive);
    QCOMPARE(f.view.calls.mid(f.view.calls.size() - 2), (QStringList{"resumeLink", "closeTerminal"}));
    QVERIFY(!setup.queryTimer.isActive());
    QVERIFY(!setup.GuardTimer.isActive());

    // Until the pop-up closes no new test state is queued; then a new set-up may start.
    QVERIFY(setup.EncoderStarted);
    setup.popupClosed();
    QVERIFY(!setup.EncoderStarted);
}

void TestEncoderSetup::guardEndsASilentSetup_data() {
    QTest::addColumn<int>("stage");  // 0 armed, 1 P12 asked, 2 P51 asked
    QTest::addColumn<bool>("headIsQuery");
    QTest::addColumn<QStringList>("sentAtTheEnd");
    QTest::addColumn<int>("released");
    QTest::addColumn<QString>("result");
    const QStringList back{"P1054=1", "P1029=0", "P1053=0"};
    QTest::newRow("no input status answer")
        << 0 << false << QStringList{} << 0 << "Encoder Auto Setup: keine Antwort der DRIX";
    QTest::newRow("P12 stuck behind another head")
        << 1 << false << (QStringList{"P44=1P76=3P160=0", "V=2000 W=50"} + back) << 0
        << QStringLiteral("Encoder Auto Setup: keine Antwort der DRIX\nNicht zurückgesetzt: P51");
    QTest::newRow("P51 unanswered") << 2 << true << (QStringList{"P44=1P76=3P160=0", "V=2000 W=50", "P51=1000"} + back)
                                    << 2 << "Encoder Auto Setup: keine Antwort der DRIX";
}

void TestEncoderSetup::guardEndsASilentSetup() {
    QFETCH(int, stage);
    QFETCH(bool, headIsQuery);
    QFETCH(QStringList, sentAtTheEnd);
    QFETCH(int, released);
    QFETCH(QString, result);
    Fixture f;
    f.view.headIsQuery = headIsQuery;
    EncoderAutoSetup& setup = f.setup;

    setup.EncoderAutoset1Click();
    QCOMPARE(setup.GuardTimer.interval(), setup.ArmTimeoutMs);
    if (stage >= 2) setup.statusAnswer("#1P51?\rP51=1000 \r");
    if (stage >= 1) {
        setup.EncoderAutoset_Strings();
        setup.sendNextQuery();
        QCOMPARE(setup.GuardTimer.interval(), setup.StepTimeoutMs);
    }
    if (stage >= 2) {
        f.reply("#1P12?\rP12=0\r");
        setup.sendNextQuery();
        f.s->RxText = "#1P51?\rP51=";  // cut off for good
    }
    QVERIFY(setup.GuardTimer.isActive());
    const qsizetype mark = f.sent.size();
    setup.GuardTimerTimer();

    QCOMPARE(f.sentSince(mark), framed(sentAtTheEnd));
    QCOMPARE(f.view.released, released);
    if (headIsQuery) QVERIFY(f.s->RxText.isEmpty());
    QCOMPARE(setup.EncoderResultText, result);
    QVERIFY(!f.s->EncoderSetupActive);
    QCOMPARE(f.view.calls.mid(f.view.calls.size() - 3),
             (QStringList{"showResult: " + result, "resumeLink", "closeTerminal"}));
    QVERIFY(!setup.queryTimer.isActive());

    // An answer that comes after all only frees the queue.
    const qsizetype after = f.sent.size();
    f.reply("#1P51?\rP51=1440 \r");
    QCOMPARE(f.view.released, released + 1);
    QCOMPARE(f.sent.size(), after);
    QCOMPARE(f.grid.cell(ParamGrid::colValue, 4), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestEncoderSetup)
#include "test_encoder_setup.moc"
