// Every rule of the reply dispatcher, each fed whole, byte by byte and in
// random pieces: what is written and the state that results must not depend
// on how the line cut the reply into pieces.
#include "MainWindowFixture.h"

#include "app/Unit3.h"
#include "link/ReplyDispatcher.h"
#include "serial/Serial.h"
#include "texts/LanguageSwitch.h"
#include "ui_Unit1.h"

#include <QRandomGenerator>
#include <QtTest>
#include <functional>

namespace {
// State taken once the last piece has gone in. The defaulted operator== compares every member, so
// a field added here and filled in run() joins the whole-against-pieces comparison by itself.
struct Outcome {
    QByteArray written;
    // Counts the command in flight too: a command stays at the head until its answer is complete,
    // so 1 can mean that nothing is left to send.
    int queueSize = 0;
    QByteArray rxText;
    int language = 0;
    bool p1017Is2 = false;
    bool connected = false;
    bool dialog = false;
    bool polling = false;
    QByteArray driveAddress;
    int firmware = 0;
    bool editorWriteFailed = false;
    bool programWriteActive = false;
    bool operator==(const Outcome&) const = default;
};

// Latin-1 turns each byte into one character, so even garbage bytes survive into the message, and
// the line ends show as \r and \n instead of breaking it.
QString visible(QByteArray b) {
    b.replace('\r', "\\r");
    b.replace('\n', "\\n");
    return QString::fromLatin1(b);
}

QString describe(const Outcome& o) {
    return "written=" + visible(o.written) + " queue=" + QString::number(o.queueSize) + " rx=" + visible(o.rxText) +
           " lang=" + QString::number(o.language) + " p1017=" + QString::number(o.p1017Is2) +
           " conn=" + QString::number(o.connected) + " dialog=" + QString::number(o.dialog) +
           " poll=" + QString::number(o.polling) + " addr=" + visible(o.driveAddress) +
           " fw=" + QString::number(o.firmware) + " ewf=" + QString::number(o.editorWriteFailed);
}

// One rule as data. run() calls setup, queues the commands, feeds the replies and then calls
// check, once for every way of cutting.
struct Case {
    const char* name;
    QList<Command> commands;
    // Replies in the order they arrive; each is cut into pieces on its own,
    // since the next one only comes after the command it answers was written.
    QList<QByteArray> replies;
    // May be null. It runs before the commands are queued, so a mode such as RS485Mode is already
    // set by then. Timers and flags that a rule must clear are set here first, or the check would
    // prove nothing.
    std::function<void(TForm1&)> setup;
    // Gets the live form as well as the snapshot, for timers and labels that Outcome does not
    // hold. A failing QCOMPARE leaves only this function, not the test that called it.
    std::function<void(TForm1&, const Outcome&)> check;
    // Master mode relays each piece as it came, so its outcome is the split.
    bool splitInvariant = true;
};

// Built on the first call and kept for the whole run, so references and indexes into the list stay
// valid between rule_data() and rule().
const QList<Case>& cases() {
    static const QList<Case> all = {
        {"ack with echo releases the next",
         {{"#0P1004=3\r", rkPlain}, {"#0B\r", rkPlain}},
         {"#0P1004=3\r\nok0\n\r"},
         nullptr,
         [](TForm1&, const Outcome& o) {
             // The first command is missing here because run() clears what queueing wrote. The ack
             // removes it from the queue and sends #0B, which then is the one entry counted.
             QCOMPARE(o.written, QByteArray("#0B\r"));
             QCOMPARE(o.queueSize, 1);
             QVERIFY(o.rxText.isEmpty());
         }},
        {"echo alone waits",
         {{"#0P1004=3\r", rkPlain}, {"#0B\r", rkPlain}},
         {"#0P1004=3\r\n"},
         nullptr,
         [](TForm1&, const Outcome& o) {
             // Without an ok the echo only collects in RxText, its line feed dropped, and the head
             // stays where it is.
             QVERIFY(o.written.isEmpty());
             QCOMPARE(o.queueSize, 2);
             QCOMPARE(o.rxText, QByteArray("#0P1004=3\r"));
         }},
        {"rs485 bare ok acknowledges any head",
         {{"#5P1=2\r", rkPlain}, {"#5B\r", rkPlain}},
         {"ok1\n\r"},
         [](TForm1& f) { f.S.RS485Mode = true; },
         [](TForm1&, const Outcome& o) { QCOMPARE(o.written, QByteArray("#5B\r")); }},
        {"ack found behind other text",
         {{"#0X\r", rkPlain}, {"#0B\r", rkPlain}},
         {"junk\r#0X\r\nok2\n\r"},
         nullptr,
         [](TForm1&, const Outcome& o) { QCOMPARE(o.written, QByteArray("#0B\r")); }},
        {"program line taken",
         {{"#0new\r", rkProgramLine}, {"#0B\r", rkPlain}},
         {"#0new\r\npgm\r"},
         nullptr,
         [](TForm1& f, const Outcome& o) {
             // A head of kind rkProgramLine is released by pgm; no ok appears in this reply.
             QCOMPARE(o.written, QByteArray("#0B\r"));
             QVERIFY(!f.timer(7)->isActive());
         }},
        {"language query with its ack",
         {{"#0P265?\r", rkSettingQuery}, {"#0B\r", rkPlain}, {"#0C\r", rkPlain}},
         {"#0P265?\r\nP265=1\n\rok0\n\r", "#0B\r\nok0\n\r"},
         nullptr,
         [](TForm1& f, const Outcome& o) {
             // The catalogue index is the value plus one: P265=1 gives 2, and P265=0 in the next
             // case gives 1.
             QCOMPARE(o.language, 2);
             // The first reply answers the query and sends B, the second answers B and sends C. C
             // is in flight, hence a queue of 1.
             QCOMPARE(o.written, QByteArray("#0B\r#0C\r"));
             QCOMPARE(o.queueSize, 1);
             QCOMPARE(f.windowTitle(), f.S.TextCatalogue[2][62] + QStringLiteral(" V2.13"));
         }},
        {"language query on rs485, late ack is not the next answer",
         {{"#5P265?\r", rkSettingQuery}, {"#5B\r", rkPlain}, {"#5C\r", rkPlain}},
         {"P265=0\n\rok0\n\r"},
         [](TForm1& f) {
             f.S.RS485Mode = true;
             // Starts at 2 so that the answer P265=0, which gives 1, shows as a change.
             f.S.Language = 2;
         },
         [](TForm1&, const Outcome& o) {
             QCOMPARE(o.language, 1);
             // Only the query was answered: B is in flight, C still waits.
             QCOMPARE(o.written, QByteArray("#5B\r"));
             // Had the late ok0 been taken for B, #5C would have been written as well and the
             // count would be 1.
             QCOMPARE(o.queueSize, 2);
         }},
        {"value whose ack is cut, next answer glued to its end",
         {{"#0P1017?\r", rkSettingQuery}, {"#0B\r", rkPlain}, {"#0C\r", rkPlain}},
         {"#0P1017?\r\nP1017=2\n\rok", "0\n\r#0B\r\nok0\n\r"},
         nullptr,
         [](TForm1&, const Outcome& o) {
             QVERIFY(o.p1017Is2);
             // The first reply stops inside ok0 and the second begins with the missing 0. That
             // rest must complete the old ack and leave B's echo readable. The queue goes from 3
             // to 2 with the value and to 1 with B's own ok.
             QCOMPARE(o.written, QByteArray("#0B\r#0C\r"));
             QCOMPARE(o.queueSize, 1);
         }},
        {"listing format query",
         {{"#0P1017?\r", rkSettingQuery}},
         {"#0P1017?\r\nP1017=2\n\rok0\n\r"},
         nullptr,
         [](TForm1&, const Outcome& o) {
             QVERIFY(o.p1017Is2);
             QCOMPARE(o.queueSize, 0);
         }},
        {"version",
         {{"#0ver\r", rkVersion}, {"#0B\r", rkPlain}},
         {"#0ver\r\nVersion 051203\n\rok0\n\r"},
         nullptr,
         [](TForm1& f, const Outcome& o) {
             // The first two pairs of digits change places: 05 12 03 is kept as 12 05 03.
             QCOMPARE(o.firmware, 120503);
             QCOMPARE(f.S.P1028Text, QByteArray("40"));
             QCOMPARE(f.ui->Label18->text(), QStringLiteral("Version 051203"));
             QCOMPARE(o.written, QByteArray("#0B\r"));
         }},
        {"controller message holds the queue",
         {{"#0P1010=99999\r", rkEditorWrite}, {"#0B\r", rkPlain}},
         {"#0P1010=99999\r\n** Wert zu gross\n\rok0\n\r"},
         [](TForm1& f) { f.startTimer(9); },
         [](TForm1& f, const Outcome& o) {
             QVERIFY(o.dialog);
             QVERIFY(o.editorWriteFailed);
             // The ok0 behind the message must not release the head: both commands wait until the
             // user confirms.
             QVERIFY(o.written.isEmpty());
             QCOMPARE(o.queueSize, 2);
             // Only the message is kept for the dialog, without the echo before it, the line end
             // or the ok0 after it.
             QCOMPARE(o.rxText, QByteArray("** Wert zu gross"));
             // This timer's handler opens the message dialog, as
             // confirmingTheMessageReleasesTheQueue shows by calling it directly.
             QVERIFY(f.timer(13)->isActive());
             QVERIFY(!f.timer(9)->isActive());
         }},
        {"message with label ends a download",
         {{"#0goto 5\r", rkProgramLine}},
         {"#0goto 5\r\n** label not found\n\r"},
         [](TForm1& f) { f.S.ProgramWriteActive = true; },
         [](TForm1& f, const Outcome& o) {
             QVERIFY(o.dialog);
             // Set by the setup, so false here means that the message itself ended the download.
             // Polling resumes and the window can be used again.
             QVERIFY(!o.programWriteActive);
             QVERIFY(o.polling);
             QVERIFY(f.isEnabled());
             QCOMPARE(o.rxText, QByteArray("** label not found"));
         }},
        {"four stars are no message",
         {{"#0X\r", rkPlain}},
         {"#0X\r\n****\r"},
         nullptr,
         [](TForm1&, const Outcome& o) {
             // Two stars alone do not make a message. As no ok came either, the command stays
             // queued.
             QVERIFY(!o.dialog);
             QCOMPARE(o.queueSize, 1);
         }},
        {"text with an empty queue is dropped",
         {},
         {"P3=17\r\nok0\n\r"},
         nullptr,
         [](TForm1&, const Outcome& o) {
             QVERIFY(o.rxText.isEmpty());
             QVERIFY(o.written.isEmpty());
         }},
        {"quit answered with quit and ok",
         {{"#0quit\r", rkSearchQuit}, {"#0B\r", rkPlain}},
         {"#0quit\r\nquit\rok0\n\r"},
         nullptr,
         [](TForm1&, const Outcome& o) { QCOMPARE(o.written, QByteArray("#0B\r")); }},
        {"address probe acknowledged",
         {{"#7\r", rkAddressProbe}, {"#7ver\r", rkVersion}},
         {"#7\r\nok0\n\r"},
         [](TForm1& f) {
             f.S.DriveAddress = "7";
             f.startTimer(8);
         },
         [](TForm1& f, const Outcome& o) {
             // The ack of a probe does more than release the queue: it marks the link as
             // connected, starts polling, stops the timer and shows the address.
             QVERIFY(o.connected);
             QVERIFY(o.polling);
             QVERIFY(!f.timer(8)->isActive());
             QCOMPARE(f.ui->Label6->text(), QStringLiteral("7"));
             QCOMPARE(o.written, QByteArray("#7ver\r"));
         }},
        {"reconnect probe acknowledged",
         {{"#3\r", rkReconnectProbe}},
         {"#3\r\nok0\n\r"},
         [](TForm1& f) {
             f.S.SavedDriveAddress = "3";
             f.S.InterfaceText = "COM1:19200 Baud - address ";
             f.startTimer(10);
         },
         [](TForm1& f, const Outcome& o) {
             QVERIFY(o.connected);
             // The setup filled only SavedDriveAddress; the ack makes it the current address. The
             // command expected below was not queued by the case, so the dispatcher's side issues
             // it, already addressed to 3.
             QCOMPARE(o.driveAddress, QByteArray("3"));
             QVERIFY(!f.timer(10)->isActive());
             QCOMPARE(o.written, QByteArray("#3p1035=0\r"));
             QCOMPARE(f.ui->Label2->text(), QStringLiteral("COM1:19200 Baud - address "));
         }},
        {"master mode relays all but #0R",
         {},
         {"#0R"},
         [](TForm1& f) { f.S.MasterMode = true; },
         [](TForm1&, const Outcome& o) {
             // Swallowed only because it comes as one piece. Cut into bytes, no piece would equal
             // #0R, so this case is run whole only.
             QVERIFY(o.written.isEmpty());
             QVERIFY(o.rxText.isEmpty());
         },
         false},
    };
    return all;
}

// The pieces joined together give the reply again for each way of cutting. The seed matters only
// for the random one, which is also what an unknown name gets.
QList<QByteArray> split(const QByteArray& reply, const QString& how, int seed) {
    QList<QByteArray> pieces;
    if (how == "whole") {
        pieces << reply;
    } else if (how == "bytes") {
        for (char c : reply) pieces << QByteArray(1, c);
    } else {
        // A fixed seed gives the same cuts on each run, so a failure can be repeated.
        QRandomGenerator rng(seed);
        for (int at = 0; at < reply.size();) {
            // One to six bytes; the minimum of one keeps the loop moving. mid() stops at the end
            // of the data: 7 bytes with draws of 4 and 6 give pieces of 4 and 3.
            const int n = 1 + int(rng.bounded(6));
            pieces << reply.mid(at, n);
            at += n;
        }
    }
    return pieces;
}
}

class TestDispatcher : public QObject {
    Q_OBJECT

    Outcome run(const Case& c, const QString& how, int seed) {
        // A new form for each run, so that no buffer, timer or flag from one way of cutting can
        // influence the next.
        MainWindowFixture fx;
        TForm1& f = fx.create(false);
        f.Texts->init_Texte();
        f.Serial1->setCOMPort(1);
        f.Serial1->setActive(true);
        if (c.setup) c.setup(f);
        for (const Command& cmd : c.commands) f.Senden_Zeichensatz(cmd.text, cmd.kind);
        // Sending the first command happens while queueing. Clearing here leaves only what the
        // replies caused.
        fx.written.clear();
        for (const QByteArray& reply : c.replies)
            for (const QByteArray& piece : split(reply, how, seed)) f.Dispatcher->handlePiece(piece);
        Outcome o;
        o.written = fx.allWritten();
        o.queueSize = f.Queue.size();
        o.rxText = f.S.RxText;
        o.language = f.S.Language;
        o.p1017Is2 = f.S.P1017Is2;
        o.connected = f.S.Connected;
        o.dialog = f.S.DialogMessageMode;
        o.polling = f.S.PollingActive;
        o.driveAddress = f.S.DriveAddress;
        o.firmware = f.S.FirmwareVersion;
        o.editorWriteFailed = f.S.EditorWriteFailed;
        o.programWriteActive = f.S.ProgramWriteActive;
        // Must run before the return, since f belongs to the fixture that ends with this function.
        if (c.check) c.check(f, o);
        return o;
    }

private slots:
    void rule_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << i;
    }
    void rule() {
        QFETCH(int, index);
        const Case& c = cases()[index];
        const Outcome whole = run(c, "whole", 0);
        // A failed check has only left its own lambda, so the failure is asked for here; going on
        // would report the same fault for each further cut.
        if (QTest::currentTestFailed() || !c.splitInvariant) return;
        const Outcome bytes = run(c, "bytes", 0);
        QVERIFY2(bytes == whole, qPrintable("bytes: " + describe(bytes) + "\nwhole: " + describe(whole)));
        // With whole and bytes this makes seven runs of a split-invariant case, and its check is
        // repeated in each of them.
        for (int seed = 1; seed <= 5; ++seed) {
            const Outcome pieces = run(c, "pieces", seed);
            QVERIFY2(pieces == whole, qPrintable("pieces: " + describe(pieces) + "\nwhole: " + describe(whole)));
        }
    }

    // Confirming a controller message releases the held queue.
    void confirmingTheMessageReleasesTheQueue() {
        MainWindowFixture fx;
        TForm1& f = fx.create(false);
        f.Serial1->setCOMPort(1);
        f.Serial1->setActive(true);
        f.Senden_Zeichensatz("#0X\r");
        f.Senden_Zeichensatz("#0B\r");
        fx.written.clear();
        f.Dispatcher->handlePiece("#0X\r\n** unbekannt\n\r");
        QVERIFY(f.S.DialogMessageMode);
        // Called directly, so the test need not wait for the timer to expire.
        f.Timer13Timer();
        QVERIFY(f.OKBottomDlg->isVisible());
        // The main window stays locked while the dialog is open, and the held #0B must still not
        // go out.
        QVERIFY(!f.isEnabled());
        QVERIFY(fx.written.isEmpty());
        f.OKBottomDlg->OKBtnClick();
        QVERIFY(!f.S.DialogMessageMode);
        QVERIFY(f.isEnabled());
        QVERIFY(f.S.RxText.isEmpty());
        QCOMPARE(fx.allWritten(), QByteArray("#0B\r"));
    }

    // Counterpart to the #0R case: any other piece goes back out unchanged and nothing is
    // collected in RxText.
    void masterModeEchoesOtherPieces() {
        MainWindowFixture fx;
        TForm1& f = fx.create(false);
        f.Serial1->setCOMPort(1);
        f.Serial1->setActive(true);
        f.S.MasterMode = true;
        f.Dispatcher->handlePiece("#0P1=2\r");
        QCOMPARE(fx.allWritten(), QByteArray("#0P1=2\r"));
        QVERIFY(f.S.RxText.isEmpty());
    }

    // Garbage never grows RxText without bound while nothing is asked.
    void garbageWithEmptyQueueIsDropped() {
        MainWindowFixture fx;
        TForm1& f = fx.create(false);
        QRandomGenerator rng(7);
        for (int i = 0; i < 2000; ++i) {
            QByteArray piece(1 + int(rng.bounded(40)), '\0');
            // Every byte value may occur, line ends and zeros included. Pairs of stars are then
            // removed, as they could start a controller message; the loop repeats because one pass
            // turns four stars into two.
            for (char& c : piece) c = char(rng.bounded(256));
            while (piece.contains("**")) piece.replace("**", "*");
            f.Dispatcher->handlePiece(piece);
        }
        // About 41000 bytes went in, 2000 pieces of 20.5 on average. The limit leaves room for one
        // piece of at most 40 bytes, but not for a growing buffer.
        QVERIFY(f.S.RxText.size() < 64);
    }
};

QTEST_MAIN(TestDispatcher)
#include "test_dispatcher.moc"
