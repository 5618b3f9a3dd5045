// The terminal and master mode without a window: what goes out for each key,
// when polling is held and resumed, when the output is emptied, the recall of
// lines typed, and what master mode writes to the port.
#include "service/MasterMode.h"
#include "service/Terminal.h"

#include <QTest>

namespace {
// Stands in for the window: each call from the terminal only changes a field, which the tests read
// back. The terminal asks it for visibility and lengths, so a test can set the conditions by
// writing `shown`, `output` or `input` directly.
struct FakeTerminalView : TerminalView {
    bool shown = false;
    QByteArray output;
    QString input = QStringLiteral("ASCII input\n");
    QString recalled;
    QString caption = QStringLiteral("RS232 Stop");
    int watchdogStops = 0;
    void showTerminal() override { shown = true; }
    void hideTerminal() override { shown = false; }
    bool outputVisible() const override { return shown; }
    int outputLength() const override { return int(output.size()); }
    void clearOutput() override { output.clear(); }
    void appendOutput(const QByteArray& piece) override { output += piece; }
    int inputLength() const override { return int(input.size()); }
    void showRecalledLine(const QString& line) override { recalled = line; }
    void setPollingCaption(const QString& c) override { caption = c; }
    void stopWatchdog() override { ++watchdogStops; }
};

// A terminal whose sends land in `sent`; each release is counted.
struct TerminalFixture {
    // Declaration order matters: members are initialised from top to bottom, so `s`, `poll`,
    // `view` and everything the callbacks write to must stand above `t`, which is built from them
    // and destroyed first.
    Shared s;
    StatusPoll poll{s};
    FakeTerminalView view;
    QList<QPair<QByteArray, ReplyKind>> sent;
    int released = 0;
    bool linkShows = false;  // what the terminal told the link
    Terminal t{s,
               poll,
               [this](const QByteArray& text, ReplyKind k) {
                   sent.append({text, k});
               },
               [this] { ++released; },
               [this](bool on) { linkShows = on; },
               view};

    // Joins the pieces in the order sent and drops their reply kind, for tests that care about the
    // bytes and not about how they were divided.
    QByteArray sentText() const {
        QByteArray all;
        for (const auto& p : sent) all += p.first;
        return all;
    }
    // Types `text` as keys; the view's input grows as the memo's would.
    void type(const QByteArray& text) {
        // The view grows only when typeKey accepts the key, and Enter is stored as a line feed. A
        // backspace would be appended like any other character, so tests that need one call
        // typeKey themselves.
        for (char c : text)
            if (t.typeKey(c)) view.input += QChar::fromLatin1(c == '\r' ? '\n' : c);
    }
};

// Starts in the state before master mode, so that switching on has to change all three flags.
// Nothing sets `manualHidden` back to false; it only tells that the window was hidden at some
// time.
struct FakeMasterView : MasterModeView {
    bool running = false;
    bool lockedEnabled = true;
    bool manualHidden = false;
    void showMasterRunning(bool on) override { running = on; }
    void setMasterLockedControlsEnabled(bool on) override { lockedEnabled = on; }
    void hideManualWindow() override { manualHidden = true; }
    void stopWatchdog() override {}
};
}

// Each test builds its own fixture or Shared, so no history, flag or timer carries over from one
// test or data row to the next.
class TestTerminal : public QObject {
    Q_OBJECT
private slots:
    void typedLineGoesOutCharacterByCharacter() {
        TerminalFixture fx;
        fx.t.open();
        QVERIFY(fx.s.TerminalOpen && fx.view.shown);
        fx.type("#5ver\r");
        QCOMPARE(fx.sent.size(), 6);
        for (int i = 0; i < 6; ++i) {
            // Five characters and the carriage return make six separate sends of one byte each, in
            // the order typed.
            QCOMPARE(fx.sent[i].first, QByteArray(1, "#5ver\r"[i]));
            QCOMPARE(fx.sent[i].second, rkTerminalChar);
        }
        // Each released at once: no answer is awaited.
        QCOMPARE(fx.released, 6);
        // The history keeps the line without the carriage return that ended it.
        QCOMPARE(fx.t.history(), QStringList{"#5ver"});
        fx.t.close();
        QVERIFY(!fx.s.TerminalOpen && !fx.view.shown);
    }

    // Up recalls, Down goes back; the recalled line goes out with the next
    // key as if typed, and Backspace edits it before it is sent.
    void recalledLinesGoOutAsIfTyped() {
        TerminalFixture fx;
        // Fills the history with two lines, the oldest first. What they sent is then cleared, so
        // that later checks see only what recalling causes.
        fx.type("#1ver\r#1p1010\r");
        fx.sent.clear();
        fx.t.recall(-1);
        QCOMPARE(fx.view.recalled, QStringLiteral("#1p1010"));
        fx.t.recall(-1);
        QCOMPARE(fx.view.recalled, QStringLiteral("#1ver"));
        fx.t.recall(-1);  // stays at the oldest
        QCOMPARE(fx.view.recalled, QStringLiteral("#1ver"));
        fx.t.recall(1);
        QCOMPARE(fx.view.recalled, QStringLiteral("#1p1010"));
        QVERIFY(fx.sent.isEmpty());
        // Backspace on a line that is only recalled shortens it in place: "#1p1010" becomes
        // "#1p101" and the port gets nothing, not even the backspace.
        fx.t.typeKey('\b');
        QCOMPARE(fx.view.recalled, QStringLiteral("#1p101"));
        QVERIFY(fx.sent.isEmpty());
        fx.t.typeKey('2');
        fx.t.typeKey('\r');
        QCOMPARE(fx.sentText(), QByteArray("#1p1012\r"));
        // Eight sends for eight bytes: the six characters left of the recalled line, then '2' and
        // Enter. The recalled part is thus also sent one character at a time.
        QCOMPARE(fx.sent.size(), 8);
        QCOMPARE(fx.t.history().last(), QStringLiteral("#1p1012"));
        // Down past the newest line leaves nothing recalled.
        fx.sent.clear();
        // After Enter the recall starts at the newest line again, so one step back and one forward
        // ends past it. The Enter that follows must send a lone carriage return, with nothing left
        // over from the recalled line.
        fx.t.recall(-1);
        fx.t.recall(1);
        QVERIFY(!fx.t.recalling());
        fx.t.typeKey('\r');
        QCOMPARE(fx.sentText(), QByteArray("\r"));
    }

    void fullInputTakesOnlyEnterAndBackspace() {
        TerminalFixture fx;
        // The input is exactly at the limit, which already counts as full. It stays so for all
        // three keys, because typeKey is called directly and the fake view does not edit its own
        // text.
        fx.view.input = QString(kTerminalInputLimit, QLatin1Char('x'));
        QVERIFY(!fx.t.typeKey('a'));
        QVERIFY(fx.t.typeKey('\b'));
        QVERIFY(fx.t.typeKey('\r'));
        QCOMPARE(fx.sentText(), QByteArray("\b\r"));
    }

    // The limit is exclusive and is compared with the length before the new piece is added: 500
    // characters plus the 3 of "ok\r" make 503 and are still kept, while 501 are emptied first.
    // The length 300 appears under both limits to show that the caller's value decides.
    void outputClearing_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("clearAbove");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("idle, 300 kept") << 300 << 500 << false;
        QTest::newRow("idle, 500 kept") << 500 << 500 << false;
        QTest::newRow("idle, 501 emptied") << 501 << 500 << true;
        QTest::newRow("awaiting, 200 kept") << 200 << 200 << false;
        QTest::newRow("awaiting, 201 emptied") << 201 << 200 << true;
        QTest::newRow("awaiting, 300 emptied") << 300 << 200 << true;
    }
    void outputClearing() {
        QFETCH(int, length);
        QFETCH(int, clearAbove);
        QFETCH(bool, cleared);
        TerminalFixture fx;
        fx.t.open();
        fx.view.output = QByteArray(length, 'x');
        fx.t.received("ok\r", clearAbove, false);
        QCOMPARE(fx.view.output, cleared ? QByteArray("ok\r") : QByteArray(length, 'x') + "ok\r");
    }

    // Master mode's echo is shown only while the output is visible; it is
    // emptied above 200 characters either way.
    void masterEchoOnlyWhenVisible() {
        TerminalFixture fx;
        // The terminal has not been opened, so the 201 characters are emptied and "abc" is
        // dropped. After open() the same call appends it.
        fx.view.output = QByteArray(201, 'x');
        fx.t.received("abc", 200, true);
        QVERIFY(fx.view.output.isEmpty());
        fx.t.open();
        QVERIFY(fx.linkShows);
        fx.t.received("abc", 200, true);
        QCOMPARE(fx.view.output, QByteArray("abc"));
    }

    // Entering the input memo holds polling and empties the output; leaving
    // resumes polling unless Button18 or master mode holds it.
    void pollingAroundTheInput_data() {
        QTest::addColumn<bool>("stoppedByButton");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("resumed");
        QTest::newRow("free") << false << false << true;
        QTest::newRow("RS232 Start shown") << true << false << false;
        QTest::newRow("master mode") << false << true << false;
    }
    void pollingAroundTheInput() {
        QFETCH(bool, stoppedByButton);
        QFETCH(bool, master);
        QFETCH(bool, resumed);
        TerminalFixture fx;
        fx.poll.resume();
        if (stoppedByButton) {
            fx.t.togglePolling();
            QCOMPARE(fx.view.caption, QStringLiteral("RS232 Start"));
            QVERIFY(!fx.s.PollingActive && !fx.poll.cycleTimer.isActive());
        }
        // Only the flag is set, without the other steps of switching master mode on, so this row
        // shows what leaving the input does under the flag alone.
        fx.s.MasterMode = master;
        fx.poll.resume();
        fx.view.output = "last answer";
        fx.t.inputFocused();
        QVERIFY(fx.s.TerminalTyping);
        // The flag and the timer are checked together here and below, since a change that updates
        // only one of them would leave polling half stopped.
        QVERIFY(!fx.s.PollingActive && !fx.poll.cycleTimer.isActive());
        QVERIFY(fx.view.output.isEmpty());
        fx.t.inputLeft();
        QVERIFY(!fx.s.TerminalTyping);
        QCOMPARE(fx.s.PollingActive, resumed);
        QCOMPARE(fx.poll.cycleTimer.isActive(), resumed);
    }

    // The first toggle must stop the watchdog along with polling; the second must bring back the
    // flag, the timer and the caption.
    void pollingSwitch() {
        TerminalFixture fx;
        fx.poll.resume();
        fx.t.togglePolling();
        QVERIFY(fx.s.PollingStopped && !fx.s.PollingActive);
        QCOMPARE(fx.view.watchdogStops, 1);
        fx.t.togglePolling();
        QVERIFY(!fx.s.PollingStopped && fx.s.PollingActive && fx.poll.cycleTimer.isActive());
        QCOMPARE(fx.view.caption, QStringLiteral("RS232 Stop"));
    }

    void masterModeOnAndOff_data() {
        QTest::addColumn<bool>("stoppedByButton");
        QTest::newRow("polling was running") << false;
        QTest::newRow("RS232 Start shown") << true;
    }
    void masterModeOnAndOff() {
        QFETCH(bool, stoppedByButton);
        Shared s;
        StatusPoll poll{s};
        FakeMasterView view;
        QByteArray written;
        int queueCleared = 0;
        bool relay = false;
        // The callbacks capture the locals by reference, so those must be declared before `m` and
        // outlive it. In order they empty the queue, write to the port and switch the relay.
        MasterMode m(
            s, poll, [&] { ++queueCleared; }, [&](const QByteArray& t) { written += t; }, [&](bool on) { relay = on; },
            view);
        // Sets the button's state directly instead of toggling it, so polling has never been
        // started in that row.
        s.PollingStopped = stoppedByButton;
        if (!stoppedByButton) poll.resume();
        m.switchOn();
        QVERIFY(s.MasterMode && view.running && !view.lockedEnabled && view.manualHidden);
        QVERIFY(relay);
        QVERIFY(!s.PollingActive && !poll.cycleTimer.isActive());
        QCOMPARE(queueCleared, 1);
        QCOMPARE(written, QByteArray("#0RUN\r"));
        // Emptied so that the next comparison covers only the commands of switching off, whose
        // order is part of what is checked.
        written.clear();
        m.switchOff();
        QVERIFY(!s.MasterMode && !view.running && view.lockedEnabled);
        QVERIFY(!relay);
        QCOMPARE(written, QByteArray("#200S\r#200\r#*s\r#200\r"));
        // Switching off resumes polling only if the button had not stopped it; master mode must
        // not override that choice.
        QCOMPARE(s.PollingActive, !stoppedByButton);
        QCOMPARE(poll.cycleTimer.isActive(), !stoppedByButton);
    }
};

// Needs no display, only the core application. No test waits for a timer to fire; they just ask
// whether it is active.
QTEST_GUILESS_MAIN(TestTerminal)
#include "test_terminal.moc"
