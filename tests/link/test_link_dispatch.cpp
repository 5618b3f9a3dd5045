// Every rule of the link's reader, each fed whole, byte by byte and in random
// pieces, against the link alone: what is written, what is handed to which
// handler and the state that results must not depend on how the line cut the
// reply into pieces.
#include "core/Motion.h"
#include "LinkTestSupport.h"
#include "texts/LinkTexts.h"
#include "service/VersionReader.h"

#include <QRandomGenerator>
#include <QTest>
#include <functional>

namespace {

// A link with a recording port and view, and handlers that do what the
// subsystems' handlers decide: when a value or listing is complete.
struct LinkFixture {
    // The members are initialised in the order they stand here: poll is built from s, and link
    // from s and poll. Moving s or poll below link would hand link objects that do not exist yet.
    Shared s;
    StatusPoll poll{s};
    Link link{s, poll};
    RecordingPort port;
    RecordingView view;
    // Kind and event are written as the numbers of their enums, so "20/2:" stands for
    // rkEditorWrite with Reply::Message. Renumbering either enum changes the expected texts of the
    // cases.
    QStringList delivered;  // "kind/event:text" per handed reply

    // The handlers capture this, so a fixture has to stay where it was built; a copy's handlers
    // would still write into the first one.
    LinkFixture() {
        link.setPort(&port);
        link.setView(&view);
        // Turns a carriage return into a visible \r but leaves a line feed as it is. A line feed
        // that reached a handler would therefore show up as a mismatch in the expected texts.
        const auto record = [this](const Reply& r) {
            QByteArray t = r.text;
            t.replace('\r', "\\r");
            delivered << QStringLiteral("%1/%2:%3").arg(int(r.kind)).arg(int(r.event)).arg(QString::fromLatin1(t));
        };
        // Answers Done on the first call without looking whether the value is whole, so it relies
        // on the link to hand the text over no sooner than that. From "#0P265?\rP265=1\r" it takes
        // what follows the first '=', "1\r", and cuts it at the carriage return to "1".
        link.setHandler(rkSettingQuery, [this, record](const Reply& r) {
            record(r);
            const QByteArray value = r.text.mid(r.text.indexOf('=') + 1).split('\r').first();
            // A value of "0" gives Language 1 and anything else gives 2. A query that does not
            // contain P265 is taken for the listing format.
            if (r.text.contains("P265"))
                s.Language = value == "0" ? 1 : 2;
            else
                s.P1017Is2 = value == "2";
            return ReplyUse::Done;
        });
        // Unlike the setting query, this handler decides itself when the text is complete. It
        // records after that decision, so the number of entries in delivered does not depend on
        // how many pieces came before.
        link.setHandler(rkVersion, [this, record](const Reply& r) {
            const VersionAnswer v = readVersionAnswer(r.text, s.RS485Mode);
            if (!v.complete) return ReplyUse::Wait;
            record(r);
            s.FirmwareVersion = v.FirmwareVersion;
            return ReplyUse::Done;
        });
        // These kinds record each hand-over, even one they answer with Wait. If the link handed
        // over a half-read line, or the same line twice, delivered would differ between the ways
        // of cutting.
        for (ReplyKind k : {rkProgramLine, rkProgramEnd, rkParameterTransfer, rkStatus})
            link.setHandler(k, [record](const Reply& r) {
                record(r);
                return ReplyUse::Wait;
            });
        // The editor's: a refused value is restored once the message is read.
        link.setHandler(rkEditorWrite, [this, record](const Reply& r) {
            // Recording comes before the flags are set, so both the message and its confirmation
            // leave an entry, the latter with an empty text.
            record(r);
            if (r.event == Reply::Message) s.EditorWriteFailed = true;
            if (r.event == Reply::MessageConfirmed) s.EditorWriteFailed = false;
            return ReplyUse::Wait;
        });
        // The listing is complete at a bare "ok" followed by a carriage return; "ok0\r" does not
        // match. Partial listings are not recorded, so they leave no trace in delivered.
        link.setHandler(rkParamListAll, [record](const Reply& r) {
            if (!r.text.contains("ok\r")) return ReplyUse::Wait;
            record(r);
            return ReplyUse::Done;
        });
    }
};

// A snapshot of what a run left behind, compared as a whole between the ways of cutting. A field
// added here must also be filled in run(), or it keeps its default in both snapshots and compares
// equal whatever the link did.
struct Outcome {
    QByteArray written;
    int queueSize = 0;
    QByteArray rxText;
    QStringList delivered;
    QStringList viewCalls;
    int language = 0;
    bool p1017Is2 = false;
    bool connected = false;
    bool dialog = false;
    bool polling = false;
    QByteArray driveAddress;
    int firmware = 0;
    bool editorWriteFailed = false;
    int urgentOwed = 0;
    // The defaulted comparison takes in all members. One that describe() leaves out could fail the
    // test with two texts that look the same.
    bool operator==(const Outcome&) const = default;
};

// The parameter is a copy, so replacing in it leaves the caller's bytes alone. Latin-1 maps each
// byte to one character, so bytes above 127 stay visible in a failure text.
QString visible(QByteArray b) {
    b.replace('\r', "\\r");
    b.replace('\n', "\\n");
    return QString::fromLatin1(b);
}

// Used for the failure text alone; the comparison itself goes through Outcome's operator==.
QString describe(const Outcome& o) {
    return "written=" + visible(o.written) + " queue=" + QString::number(o.queueSize) + " rx=" + visible(o.rxText) +
           " delivered=" + o.delivered.join('|') + " view=" + o.viewCalls.join(',') +
           " lang=" + QString::number(o.language) + " p1017=" + QString::number(o.p1017Is2) +
           " conn=" + QString::number(o.connected) + " dialog=" + QString::number(o.dialog) +
           " poll=" + QString::number(o.polling) + " addr=" + visible(o.driveAddress) +
           " fw=" + QString::number(o.firmware) + " ewf=" + QString::number(o.editorWriteFailed) +
           " urgent=" + QString::number(o.urgentOwed);
}

// The rows below fill this by position, so the order of the members matters. A row with an urgent
// command must also spell out splitInvariant, because that stands before it; other rows can leave
// both at their defaults.
struct Case {
    const char* name;
    // Sent in this order before the first reply. What that puts on the line is cleared from the
    // recording, so a check sees what the replies or the urgent command brought about.
    QList<Command> commands;
    // Replies in the order they arrive; each is cut into pieces on its own,
    // since the next one only comes after the command it answers was written.
    QList<QByteArray> replies;
    // Runs before the commands are sent, and may be null when the fixture's defaults will do.
    std::function<void(LinkFixture&)> setup;
    // Called at the end of each run, whatever the way of cutting, with the fixture as well, so it
    // can look at timers and counters that Outcome does not hold.
    std::function<void(LinkFixture&, const Outcome&)> check;
    // Master mode relays each piece as it came, so its outcome is the split.
    bool splitInvariant = true;
    // Written past the queue once the commands are queued (a Stop); the
    // replies follow it.
    QByteArray urgent = {};
};

// Built on the first call and kept for the life of the program, so the index stored by rule_data()
// finds the same case in rule(), and references into the list stay valid.
const QList<Case>& cases() {
    static const QList<Case> all = {
        {"ack with echo releases the next",
         {{"#0P1004=3\r", rkPlain}, {"#0B\r", rkPlain}},
         {"#0P1004=3\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The first command went out when it was sent and was cleared from the recording, so
             // "#0B\r" is what the ok released. It stays in the queue until it is answered itself,
             // hence a size of 1.
             QCOMPARE(o.written, QByteArray("#0B\r"));
             QCOMPARE(o.queueSize, 1);
             QVERIFY(o.rxText.isEmpty());
         }},
        {"echo alone waits",
         {{"#0P1004=3\r", rkPlain}, {"#0B\r", rkPlain}},
         {"#0P1004=3\r\n"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // An echo proves that the command was on the line, not that it was accepted. Both
             // commands stay queued, and the echo is kept, without its line feed, for the ok that
             // may follow.
             QVERIFY(o.written.isEmpty());
             QCOMPARE(o.queueSize, 2);
             QCOMPARE(o.rxText, QByteArray("#0P1004=3\r"));
         }},
        {"rs485 bare ok acknowledges any head",
         {{"#5P1=2\r", rkPlain}, {"#5B\r", rkPlain}},
         {"ok1\n\r"},
         [](LinkFixture& f) { f.s.RS485Mode = true; },
         [](LinkFixture&, const Outcome& o) { QCOMPARE(o.written, QByteArray("#5B\r")); }},
        {"ack found behind other text",
         {{"#0X\r", rkPlain}, {"#0B\r", rkPlain}},
         {"junk\r#0X\r\nok2\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) { QCOMPARE(o.written, QByteArray("#0B\r")); }},
        {"program line taken",
         {{"#0new\r", rkProgramLine}, {"#0B\r", rkPlain}},
         {"#0new\r\npgm\r"},
         nullptr,
         [](LinkFixture& f, const Outcome& o) {
             // Here "pgm" takes the place of an ok: it releases the next command and must also
             // stop the timer that guards a program line.
             QCOMPARE(o.written, QByteArray("#0B\r"));
             QVERIFY(!f.link.programLineTimeout.isActive());
         }},
        {"language query with its ack",
         {{"#0P265?\r", rkSettingQuery}, {"#0B\r", rkPlain}, {"#0C\r", rkPlain}},
         {"#0P265?\r\nP265=1\n\rok0\n\r", "#0B\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // P265=1 gives Language 2. The ok behind the value belongs to the query and B's own
             // ok releases C, so two commands go out and C remains in flight.
             QCOMPARE(o.language, 2);
             QCOMPARE(o.written, QByteArray("#0B\r#0C\r"));
             QCOMPARE(o.queueSize, 1);
             QCOMPARE(o.delivered, QStringList{"9/0:#0P265?\\rP265=1\\r"});
         }},
        {"language query on rs485, late ack is not the next answer",
         {{"#5P265?\r", rkSettingQuery}, {"#5B\r", rkPlain}, {"#5C\r", rkPlain}},
         {"P265=0\n\rok0\n\r"},
         [](LinkFixture& f) {
             // Language starts at 2, so a 1 afterwards can only come from the "0" in the reply.
             f.s.RS485Mode = true;
             f.s.Language = 2;
         },
         [](LinkFixture&, const Outcome& o) {
             QCOMPARE(o.language, 1);
             // Only the query was answered: B is in flight, C still waits.
             QCOMPARE(o.written, QByteArray("#5B\r"));
             QCOMPARE(o.queueSize, 2);
         }},
        {"value whose ack is cut, next answer glued to its end",
         {{"#0P1017?\r", rkSettingQuery}, {"#0B\r", rkPlain}, {"#0C\r", rkPlain}},
         {"#0P1017?\r\nP1017=2\n\rok", "0\n\r#0B\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The first reply ends in "ok" and the second begins with "0\n\r". The two halves
             // must count as the ack of the value and not as an answer to B; B's echo and ok then
             // release C.
             QVERIFY(o.p1017Is2);
             QCOMPARE(o.written, QByteArray("#0B\r#0C\r"));
             QCOMPARE(o.queueSize, 1);
         }},
        {"listing format query",
         {{"#0P1017?\r", rkSettingQuery}},
         {"#0P1017?\r\nP1017=2\n\rok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // With nothing queued behind the query, its value and ack must leave the queue empty
             // rather than wait for a further reply.
             QVERIFY(o.p1017Is2);
             QCOMPARE(o.queueSize, 0);
         }},
        {"version",
         {{"#0ver\r", rkVersion}, {"#0B\r", rkPlain}},
         {"#0ver\r\nVersion 051203\n\rok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The first two pairs of digits change places on the way in: 05 12 03 in the reply
             // becomes 120503.
             QCOMPARE(o.firmware, 120503);
             // The handler answers Wait without recording while the text is incomplete, so even
             // byte by byte there is a single entry.
             QCOMPARE(o.delivered.size(), 1);
             QCOMPARE(o.written, QByteArray("#0B\r"));
         }},
        {"controller message holds the queue",
         {{"#0P1010=99999\r", rkEditorWrite}, {"#0B\r", rkPlain}},
         {"#0P1010=99999\r\n** Wert zu gross\n\rok0\n\r"},
         [](LinkFixture& f) { f.link.connectionWatchdog.start(); },
         [](LinkFixture& f, const Outcome& o) {
             // The ok0 behind the message must not release B: the rejected command and B both stay
             // queued until the message is confirmed.
             QVERIFY(o.dialog);
             QVERIFY(o.editorWriteFailed);
             QVERIFY(o.written.isEmpty());
             QCOMPARE(o.queueSize, 2);
             // The text is kept without the line end and without the ok0 that followed it.
             QCOMPARE(o.rxText, QByteArray("** Wert zu gross"));
             QCOMPARE(o.viewCalls, QStringList{"controllerMessage"});
             QCOMPARE(o.delivered, QStringList{"20/2:** Wert zu gross"});
             // Setup started this watchdog, so finding it stopped shows that the message stopped
             // it and not that it had never run.
             QVERIFY(!f.link.connectionWatchdog.isActive());
         }},
        {"message with label ends a download",
         {{"#0goto 5\r", rkProgramLine}},
         {"#0goto 5\r\n** label not found\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The command here is a program line, not an editor write, yet the message opens the
             // dialog just the same.
             QVERIFY(o.dialog);
             // The program's handler ends the download; the view is told.
             QCOMPARE(o.delivered, QStringList{"4/2:** label not found"});
             QCOMPARE(o.viewCalls, QStringList{"controllerMessage"});
             QCOMPARE(o.rxText, QByteArray("** label not found"));
         }},
        {"four stars are no message",
         {{"#0X\r", rkPlain}},
         {"#0X\r\n****\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The line begins with "**" but holds nothing except stars. It neither opens the
             // dialog nor answers the command, which stays in the queue.
             QVERIFY(!o.dialog);
             QCOMPARE(o.queueSize, 1);
         }},
        {"text with an empty queue is dropped",
         {},
         {"P3=17\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // With no command waiting there is nothing this text could answer, so neither the
             // value nor its ok may be left over for a command sent later.
             QVERIFY(o.rxText.isEmpty());
             QVERIFY(o.written.isEmpty());
         }},
        {"quit answered with quit and ok",
         {{"#0quit\r", rkSearchQuit}, {"#0B\r", rkPlain}},
         {"#0quit\r\nquit\rok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) { QCOMPARE(o.written, QByteArray("#0B\r")); }},
        {"address probe acknowledged",
         {{"#7\r", rkAddressProbe}, {"#7ver\r", rkVersion}},
         {"#7\r\nok0\n\r"},
         [](LinkFixture& f) {
             // The address and the running timer are the state in which a probe is sent; both have
             // to be in place before run() sends the commands.
             f.s.DriveAddress = "7";
             f.link.addressProbeTimeout.start();
         },
         [](LinkFixture& f, const Outcome& o) {
             // A plain ok to the probe does several things at once: the link counts as connected,
             // polling starts, the timeout stops, the view is told and the version query behind
             // the probe goes out.
             QVERIFY(o.connected);
             QVERIFY(o.polling);
             QVERIFY(!f.link.addressProbeTimeout.isActive());
             QCOMPARE(o.viewCalls, QStringList{"addressConfirmed"});
             QCOMPARE(o.written, QByteArray("#7ver\r"));
         }},
        {"reconnect probe acknowledged",
         {{"#3\r", rkReconnectProbe}},
         {"#3\r\nok0\n\r"},
         [](LinkFixture& f) {
             // The saved address is set, not the current one, so the check can see the link take
             // it over once the drive has answered.
             f.s.SavedDriveAddress = "3";
             f.link.reconnectProbe.start();
         },
         [](LinkFixture& f, const Outcome& o) {
             QVERIFY(o.connected);
             QCOMPARE(o.driveAddress, QByteArray("3"));
             QVERIFY(!f.link.reconnectProbe.isActive());
             // This command is not among those of the case: the link sends it of its own accord
             // after reconnecting, to the address it has just taken over.
             QCOMPARE(o.written, QByteArray("#3p1035=0\r"));
             QCOMPARE(o.viewCalls, QStringList{"reconnected"});
         }},
        {"master mode relays all but #0R",
         {},
         {"#0R"},
         [](LinkFixture& f) { f.link.setRelay(true); },
         [](LinkFixture&, const Outcome& o) {
             // Fed whole, "#0R" is neither sent back nor kept. Cut into "#", "0" and "R" each
             // piece would be relayed by itself, so this case is run whole and no other way.
             QVERIFY(o.written.isEmpty());
             QVERIFY(o.rxText.isEmpty());
         },
         false},
        {"status value line, its late ack not taken for the next",
         {{"#1P336?\r", rkStatus}, {"#P51?\r", rkStatus}},
         {"#1P336?\r\nP336=1\n\rok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The status handler answers Wait, so it is the link that ends the command once the
             // value line is whole. The echo is handed over together with the value, in one entry.
             QCOMPARE(o.delivered, QStringList{"5/0:#1P336?\\rP336=1\\r"});
             QCOMPARE(o.written, QByteArray("#P51?\r"));
             QVERIFY(o.rxText.isEmpty());
         }},
        {"status value after a stray CR is whole only at the CR after its =",
         {{"#1P336?\r", rkStatus}, {"#P51?\r", rkStatus}},
         {"\r#1P336?\r\nP336=1234\n\rok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // Counting carriage returns would go wrong here, as the stray one shifts the count by
             // one. One entry ending in the full 1234 shows that no shorter value, such as
             // "P336=1", was handed over on the way.
             QCOMPARE(o.delivered.size(), 1);
             QVERIFY2(o.delivered.first().endsWith("P336=1234\\r"), qPrintable(o.delivered.first()));
             QCOMPARE(o.written, QByteArray("#P51?\r"));
         }},
        // A late ok of the session before reaches a fresh one first: the
        // word is the line after the echo, not the echo.
        {"status word behind an earlier session's late ok",
         {{"#1P134?\r", rkStatus}, {"#1B\r", rkPlain}},
         {"ok0\n\r#1P134?\r\nOFF\n\rok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The ok0 ahead of the echo is neither handed to the handler nor taken as the answer;
             // the text begins at the echo.
             QCOMPARE(o.delivered, QStringList{"5/0:#1P134?\\rOFF\\r"});
             QCOMPARE(o.written, QByteArray("#1B\r"));
         }},
        {"status word behind an earlier session's late ok on rs485",
         {{"#1P134?\r", rkStatus}, {"#1B\r", rkPlain}},
         {"ok0\n\rOFF\n\rok0\n\r"},
         [](LinkFixture& f) { f.s.RS485Mode = true; },
         [](LinkFixture&, const Outcome& o) {
             // Without an echo to mark the start, the word is told from the stray ok by not being
             // an ok itself.
             QCOMPARE(o.delivered, QStringList{"5/0:OFF\\r"});
             QCOMPARE(o.written, QByteArray("#1B\r"));
         }},
        {"status word without echo on rs485",
         {{"#1MS?\r", rkStatus}, {"#1B\r", rkPlain}, {"#1C\r", rkPlain}},
         {"ON\n\rok0\n\r", "ok0\n\r"},
         [](LinkFixture& f) { f.s.RS485Mode = true; },
         [](LinkFixture&, const Outcome& o) {
             // The word arrives with no "=" and no echo, and is still handed over once and whole.
             QCOMPARE(o.delivered, QStringList{"5/0:ON\\r"});
             // The word's own ack is not the answer to B; B's ack releases C.
             QCOMPARE(o.written, QByteArray("#1B\r#1C\r"));
         }},
        // A bus of three acknowledges a broadcast three times; none of them
        // may release the command behind it twice.
        {"broadcast on a bus of three, acknowledgements in one piece",
         {{"#*p1035=0\r", rkPlain}, {"#7listp\r", rkParamListAll}, {"#7B\r", rkPlain}},
         {"ok\n\rok0\n\rok0\n\r"},
         [](LinkFixture& f) {
             // The link learns from DriveCount how many acknowledgements a broadcast is owed, so
             // it must be set before the broadcast is sent.
             f.s.RS485Mode = true;
             f.s.DriveCount = 3;
         },
         [](LinkFixture& f, const Outcome& o) {
             // Three acknowledgements against three drives complete the broadcast and release the
             // listing once. The listing and B remain, which makes 2; had one ok been left over,
             // it could have ended the listing and let B out.
             QCOMPARE(o.written, QByteArray("#7listp\r"));
             QCOMPARE(o.queueSize, 2);
             // The quiet time is for acknowledgements that stay away. With the full count reached
             // it must not keep running into the next command.
             QVERIFY(!f.link.BroadcastQuiet.isActive());
         }},
        {"broadcast with echoes on a bus of two",
         {{"#*P1028=40\r", rkPlain}, {"#7B\r", rkPlain}},
         {"#*P1028=40\r\nok0\n\r#*P1028=40\r\nok0\n\r"},
         [](LinkFixture& f) { f.s.DriveCount = 2; },
         [](LinkFixture&, const Outcome& o) {
             // Each of the two drives sends its own echo and ok. The second pair still belongs to
             // the broadcast, so B goes out once and waits for its own reply.
             QCOMPARE(o.written, QByteArray("#7B\r"));
             QCOMPARE(o.queueSize, 1);
         }},
        {"broadcast missing one acknowledgement waits for the quiet time",
         {{"#*p1035=0\r", rkPlain}, {"#7B\r", rkPlain}},
         {"ok0\n\rok0\n\r"},
         [](LinkFixture& f) {
             f.s.RS485Mode = true;
             f.s.DriveCount = 3;
         },
         [](LinkFixture& f, const Outcome& o) {
             // Two of three acknowledgements have come, so B is held back. run() does not spin the
             // event loop, so the quiet timer cannot fire here;
             // broadcastAcknowledgedInSeparatePieces() covers what happens when it does.
             QVERIFY(o.written.isEmpty());
             QVERIFY(f.link.BroadcastQuiet.isActive());
         }},
        {"one drive: the first acknowledgement of a broadcast is enough",
         {{"#*p1035=0\r", rkPlain}, {"#7B\r", rkPlain}},
         {"ok0\n\r"},
         [](LinkFixture& f) {
             // With a count of one there is nothing further to wait for, and B goes out without
             // the quiet time.
             f.s.RS485Mode = true;
             f.s.DriveCount = 1;
         },
         [](LinkFixture&, const Outcome& o) { QCOMPARE(o.written, QByteArray("#7B\r")); }},

        // A Stop goes on the line at once, whatever waits for its reply; its
        // own echo and acknowledgement never answer anything else.
        {"stop while a status reply is lost",
         {{"#1P336?\r", rkStatus}, {"#P11?\r", rkStatus}},
         {"#1s\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The Stop is written although the status query has no answer yet. It is not counted
             // in the queue, so both queries are still there, and its ok has settled what was owed
             // without answering the first of them.
             QCOMPARE(o.written, QByteArray("#1s\r"));
             QCOMPARE(o.queueSize, 2);
             QVERIFY(o.rxText.isEmpty());
             QCOMPARE(o.urgentOwed, 0);
             QVERIFY(o.delivered.isEmpty());
         },
         true,
         "#1s\r"},
        {"stop behind the status reply still arriving",
         {{"#1P336?\r", rkStatus}, {"#P11?\r", rkStatus}},
         {"#1P336?\r\nP336=5\n\rok0\n\r#1s\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // The Stop stands first in the recording because it is sent before any reply is fed.
             // The value and its ok still belong to the query, and the echo "#1s" marks where the
             // Stop's own reply begins.
             QCOMPARE(o.delivered, QStringList{"5/0:#1P336?\\rP336=5\\r"});
             QCOMPARE(o.written, QByteArray("#1s\r#P11?\r"));
             QCOMPARE(o.queueSize, 1);
             QVERIFY(o.rxText.isEmpty());
             QCOMPARE(o.urgentOwed, 0);
         },
         true,
         "#1s\r"},
        {"stop behind a plain command's reply, the value's ok late",
         {{"#1P1017?\r", rkSettingQuery}, {"#1B\r", rkPlain}, {"#1C\r", rkPlain}},
         {"#1P1017?\r\nP1017=2\n\r", "ok0\n\r", "#1s\r\nok0\n\r", "#1B\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // Three oks follow in turn: the value's, the Stop's and B's. If the late one were
             // counted for the Stop, the Stop's could be taken for B's and send C out too soon.
             QVERIFY(o.p1017Is2);
             QCOMPARE(o.written, QByteArray("#1s\r#1B\r#1C\r"));
             QCOMPARE(o.queueSize, 1);
             QCOMPARE(o.urgentOwed, 0);
         },
         true,
         "#1s\r"},
        {"rs485: stop while a status reply is lost",
         {{"#1P336?\r", rkStatus}, {"#P11?\r", rkStatus}},
         {"\nok0\n\r"},
         [](LinkFixture& f) { f.s.RS485Mode = true; },
         [](LinkFixture&, const Outcome& o) {
             // A status query is answered with a value or a word, not with a bare ok. Even without
             // an echo this ok can therefore only belong to the Stop, and the query goes on
             // waiting.
             QCOMPARE(o.written, QByteArray("#1s\r"));
             QCOMPARE(o.queueSize, 2);
             QVERIFY(o.rxText.isEmpty());
             QCOMPARE(o.urgentOwed, 0);
         },
         true,
         "#1s\r"},
        {"rs485: stop behind a status reply, both in one piece",
         {{"#1P336?\r", rkStatus}, {"#P11?\r", rkStatus}},
         {"\nP336=5\n\rok0\n\r\nok0\n\r"},
         [](LinkFixture& f) { f.s.RS485Mode = true; },
         [](LinkFixture&, const Outcome& o) {
             // The ok right behind the value is the query's, the next one the Stop's. Both arrive
             // in one piece, so the order alone keeps them apart.
             QCOMPARE(o.delivered, QStringList{"5/0:P336=5\\r"});
             QCOMPARE(o.written, QByteArray("#1s\r#P11?\r"));
             QCOMPARE(o.queueSize, 1);
             QCOMPARE(o.urgentOwed, 0);
         },
         true,
         "#1s\r"},
        {"rs485: stop behind a plain command, the next waits for the stop's ok",
         {{"#1P1010=5\r", rkPlain}, {"#1B\r", rkPlain}},
         {"\nok0\n\r\nok0\n\r", "\nok0\n\r"},
         [](LinkFixture& f) { f.s.RS485Mode = true; },
         [](LinkFixture&, const Outcome& o) {
             // The first reply holds two oks that look alike, one for the plain command and one
             // for the Stop. B goes out after both have come; the ok of the second reply then
             // answers B and empties the queue.
             QCOMPARE(o.written, QByteArray("#1s\r#1B\r"));
             QCOMPARE(o.queueSize, 0);
             QVERIFY(o.rxText.isEmpty());
             QCOMPARE(o.urgentOwed, 0);
         },
         true,
         "#1s\r"},
        {"rs485: a stop to all drives of a bus of three",
         {{"#1P336?\r", rkStatus}},
         {"\nok0\n\r\nok0\n\r\nok0\n\r"},
         [](LinkFixture& f) {
             // A Stop sent to all drives is owed one ok per drive, so the count has to be known
             // before it is sent.
             f.s.RS485Mode = true;
             f.s.DriveCount = 3;
         },
         [](LinkFixture&, const Outcome& o) {
             // Three oks bring what is owed from 3 down to 0. The status query is not answered by
             // any of them and stays in the queue.
             QCOMPARE(o.written, QByteArray("#*s\r"));
             QCOMPARE(o.queueSize, 1);
             QCOMPARE(o.urgentOwed, 0);
         },
         true,
         "#*s\r"},
        {"motion queued before a stop never goes out after it",
         {{"#1P336?\r", rkStatus}, {"#1lf\r", rkPlain}, {"#P11?\r", rkStatus}, {"#1h\r", rkPlain}},
         {"#1P336?\r\nP336=5\n\rok0\n\r#1s\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // Of the four commands the status query is answered, and "#1lf" and "#1h" are removed
             // when the Stop is sent. "#P11?" is left as the one in flight, hence a size of 1.
             QCOMPARE(o.written, QByteArray("#1s\r#P11?\r"));
             QCOMPARE(o.queueSize, 1);
         },
         true,
         "#1s\r"},
        {"stop on an idle line takes the queue's way",
         {},
         {"#1s\r\nok0\n\r"},
         nullptr,
         [](LinkFixture&, const Outcome& o) {
             // Nothing is in flight, so the Stop has no reply to overtake; its ok leaves both the
             // queue and the count of urgent replies empty.
             QCOMPARE(o.written, QByteArray("#1s\r"));
             QCOMPARE(o.queueSize, 0);
             QCOMPARE(o.urgentOwed, 0);
         },
         true,
         "#1s\r"},
        // Line noise holding "**" is no controller message.
        {"noise with stars and control bytes is no message",
         {{"#0X\r", rkPlain}},
         {"#0X\r\n**\x01\x02garbage\r"},
         nullptr,
         [](LinkFixture& f, const Outcome& o) {
             // In the reply the escape \x02 ends before the g of "garbage", which is no
             // hexadecimal digit, so the control bytes are 1 and 2.
             QVERIFY(!o.dialog);
             QCOMPARE(o.queueSize, 1);
             // The line is counted as noise once, even when it comes byte by byte. The counter is
             // not part of Outcome, so it is checked here in each run.
             QCOMPARE(f.link.NoiseDiscarded, 1);
             QVERIFY(o.viewCalls.isEmpty());
         }},
    };
    return all;
}

// Anything but "whole" or "bytes" gives random pieces. Whatever the way, the pieces joined
// together are the reply again.
QList<QByteArray> split(const QByteArray& reply, const QString& how, int seed) {
    QList<QByteArray> pieces;
    if (how == "whole") {
        pieces << reply;
    } else if (how == "bytes") {
        for (char c : reply) pieces << QByteArray(1, c);
    } else {
        // The seed fixes the sequence, so a run that failed can be repeated with the same cuts.
        QRandomGenerator rng(seed);
        for (int at = 0; at < reply.size();) {
            // bounded(6) gives 0 to 5, so a piece has 1 to 6 bytes and the loop moves on each
            // time. mid() stops at the end of the reply: with draws of 6 and 6, a reply of 10
            // bytes becomes pieces of 6 and 4.
            const int n = 1 + int(rng.bounded(6));
            pieces << reply.mid(at, n);
            at += n;
        }
    }
    return pieces;
}
}

// Rules that can be told as commands, replies and a final state are rows in cases() and go through
// rule(). The other tests are for what needs more steps: confirming a message, a timer that runs
// out, or a lost connection.
class TestLinkDispatch : public QObject {
    Q_OBJECT

    Outcome run(const Case& c, const QString& how, int seed) {
        // A new fixture per run, so no timer, flag or leftover text of one way of cutting can
        // reach the next.
        LinkFixture f;
        if (c.setup) c.setup(f);
        for (const Command& cmd : c.commands) f.link.send(cmd.text, cmd.kind);
        // Cleared before the urgent command is sent, so a Stop shows up in what is compared while
        // the first command of the queue does not.
        f.port.written.clear();
        // startsMotion is handed along so that the link can tell which of the queued commands set
        // the drive moving and must not follow the Stop.
        if (!c.urgent.isEmpty()) f.link.sendUrgent(c.urgent, startsMotion);
        for (const QByteArray& reply : c.replies)
            for (const QByteArray& piece : split(reply, how, seed)) f.link.handlePiece(piece);
        Outcome o;
        o.written = f.port.written;
        o.queueSize = f.link.Queue.size();
        o.rxText = f.s.RxText;
        o.delivered = f.delivered;
        o.viewCalls = f.view.calls;
        o.language = f.s.Language;
        o.p1017Is2 = f.s.P1017Is2;
        o.connected = f.s.Connected;
        o.dialog = f.s.DialogMessageMode;
        o.polling = f.s.PollingActive;
        o.driveAddress = f.s.DriveAddress;
        o.firmware = f.s.FirmwareVersion;
        o.editorWriteFailed = f.s.EditorWriteFailed;
        o.urgentOwed = f.link.urgentRepliesOwed();
        // A failed check leaves the lambda only, not this method, so the outcome is returned
        // either way and the caller has to ask whether the test has failed.
        if (c.check) c.check(f, o);
        return o;
    }

private slots:
    void rule_data() {
        QTest::addColumn<int>("index");
        // The row carries just the index; the case itself, with its functions, is looked up again
        // in rule().
        for (int i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << i;
    }
    void rule() {
        QFETCH(int, index);
        const Case& c = cases()[index];
        const Outcome whole = run(c, "whole", 0);
        // If the whole reply already fails, comparing the cuts against that outcome would say
        // nothing and would hide the first failure among others.
        if (QTest::currentTestFailed() || !c.splitInvariant) return;
        const Outcome bytes = run(c, "bytes", 0);
        // The case's own check has already run on this outcome inside run(). The comparison adds
        // the fields which that check does not look at.
        QVERIFY2(bytes == whole, qPrintable("bytes: " + describe(bytes) + "\nwhole: " + describe(whole)));
        for (int seed = 1; seed <= 5; ++seed) {
            const Outcome pieces = run(c, "pieces", seed);
            QVERIFY2(pieces == whole, qPrintable("pieces: " + describe(pieces) + "\nwhole: " + describe(whole)));
        }
    }

    // Confirming a controller message releases the held queue, and the
    // handler of the rejected command hears of it (the editor restores).
    void confirmingTheMessageReleasesTheQueue() {
        LinkFixture f;
        f.link.send("#0P1010=5\r", rkEditorWrite);
        f.link.send("#0B\r");
        f.port.written.clear();
        // The message is the answer to the first command, so from here on the queue is held and B
        // must not go out.
        f.link.handlePiece("#0P1010=5\r\n** unbekannt\n\r");
        QVERIFY(f.s.DialogMessageMode);
        QVERIFY(f.s.EditorWriteFailed);
        QVERIFY(f.port.written.isEmpty());
        f.link.handlePiece("ok0\n\r");  // held while the message is shown
        f.link.messageConfirmed();
        QVERIFY(!f.s.DialogMessageMode);
        QVERIFY(!f.s.EditorWriteFailed);
        // The ok0 that came meanwhile belongs to the rejected command. It must not be left over,
        // or it could be taken as the answer to B.
        QVERIFY(f.s.RxText.isEmpty());
        QCOMPARE(f.port.written, QByteArray("#0B\r"));
        // The confirmation is event 3 and carries no text. The list stands in parentheses because
        // the macro would otherwise split it at its comma.
        QCOMPARE(f.delivered, (QStringList{"20/2:** unbekannt", "20/3:"}));
    }

    // The bus's acknowledgements arrive a few milliseconds apart, and the
    // last one is lost: the quiet time ends the broadcast, the rest go on
    // one at a time.
    void broadcastAcknowledgedInSeparatePieces() {
        LinkFixture f;
        f.s.RS485Mode = true;
        f.s.DriveCount = 3;
        f.link.send("#*p1035=0\r");
        f.link.send("#7P265?\r", rkSettingQuery);
        f.link.send("#7B\r");
        f.port.written.clear();
        // The first acknowledgement comes without a number, the second with one; both count, which
        // makes two of the three owed.
        f.link.handlePiece("ok\n\r");
        f.link.handlePiece("ok0\n\r");
        QVERIFY(f.port.written.isEmpty());
        // This waits in the event loop, which is what lets the quiet timer fire. 2000 ms is the
        // most the test will wait, not the length of the quiet time.
        QTRY_COMPARE_WITH_TIMEOUT(f.port.written, QByteArray("#7P265?\r"), 2000);
        f.link.handlePiece("P265=1\n\rok0\n\r");
        QCOMPARE(f.s.Language, 2);
        // The query was released alone, and B followed after the query's value and not at the end
        // of the quiet time.
        QCOMPARE(f.port.written, QByteArray("#7P265?\r#7B\r"));
        QCOMPARE(f.link.Queue.size(), 1);
    }

    void masterModeEchoesOtherPieces() {
        LinkFixture f;
        f.link.setRelay(true);
        f.link.handlePiece("#0P1=2\r\n");
        // The piece goes back to the port byte for byte, while the terminal shows it without the
        // line feed. Nothing is kept as a reply.
        QCOMPARE(f.port.written, QByteArray("#0P1=2\r\n"));
        QCOMPARE(f.view.terminal, QByteArray("#0P1=2\r"));
        QVERIFY(f.s.RxText.isEmpty());
    }

    // A watcher reads the replies of its kind after the handler, and has no
    // say in what becomes of them; a kind without a handler is watched too.
    void watchersReadBesideTheHandler() {
        LinkFixture f;
        QStringList seen;
        f.link.addWatcher(rkStatus, [&](const Reply& r) {
            // Writing into the handler's own list makes the order visible: "watched" has to stand
            // behind the handler's entry.
            f.delivered << "watched";
            seen << "status:" + QString::fromLatin1(r.command + r.text);
        });
        // The fixture sets no handler for this kind, so the watcher is the only one to read it.
        f.link.addWatcher(rkOutputQuery, [&](const Reply& r) { seen << "output:" + QString::fromLatin1(r.text); });
        f.link.send("#P1300?\r", rkStatus);
        f.link.send("#O1?\r", rkOutputQuery);
        f.link.handlePiece("#P1300?\rP1300=5\n\r");
        QCOMPARE(f.delivered, (QStringList{"5/0:#P1300?\\rP1300=5\\r", "watched"}));
        // The command comes first and the reply's text after it. As the text begins with the echo,
        // "#P1300?" appears twice.
        QCOMPARE(seen, QStringList{"status:#P1300?\r#P1300?\rP1300=5\r"});
        f.link.handlePiece("#O1?\rO1=1\n\r");
        QCOMPARE(seen.last(), QStringLiteral("output:#O1?\rO1=1\r"));
        // No ok was fed for either query: a whole value line ends the command, whether its handler
        // says Wait or there is no handler at all.
        QVERIFY(f.link.Queue.empty());
    }

    // On a bus without echo, a Stop's "ok" that came where the command in
    // flight expected its own is told apart only by order. If the other
    // never comes, the queue waits no longer than the Stop's wait, and
    // nothing is said: the drive did answer. A line that stayed silent is told.
    void urgentReplyThatNeverComesEndsTheWait() {
        LinkFixture f;
        f.s.RS485Mode = true;
        f.link.send("#1P1010=5\r");
        f.link.send("#1B\r");
        f.link.sendUrgent("#1s\r");
        f.port.written.clear();
        // One ok for two that are owed, the command's and the Stop's. Nothing in it tells whose it
        // is, so B has to wait.
        f.link.handlePiece("\nok0\n\r");
        QVERIFY(f.port.written.isEmpty());
        QVERIFY(f.link.UrgentReplyWait.isActive());
        // Called directly in place of waiting for the timer to run out.
        f.link.urgentReplyGivenUp();
        QCOMPARE(f.port.written, QByteArray("#1B\r"));
        QVERIFY(f.view.calls.isEmpty());

        // This time no reply comes at all before the wait is given up, so the view is told, with
        // the command shown without its carriage return.
        f.link.sendUrgent("#1s\r");
        f.link.urgentReplyGivenUp();
        QCOMPARE(f.view.calls, QStringList{"unanswered:#1s"});
    }

    // A network port's allowance lengthens the watchdogs as they start; a
    // local port leaves them as set, and an interval set anew is the new base.
    void watchdogsAllowForANetworkPort_data() {
        QTest::addColumn<int>("allowance");
        QTest::newRow("local port") << 0;
        QTest::newRow("network port") << 1000;
    }
    void watchdogsAllowForANetworkPort() {
        QFETCH(int, allowance);
        LinkFixture f;
        // Set before the first command, because the allowance is added at the moment a watchdog is
        // started.
        f.port.latencyAllowance = allowance;
        f.link.send("#1P1010?\r");
        f.link.restartConnectionWatchdog();
        QCOMPARE(f.link.connectionWatchdog.interval(), 2000 + allowance);
        f.link.connectionWatchdog.stop();
        // Starting again must add to the base, not to the interval already lengthened: with an
        // allowance of 1000 the result stays 3000 and does not become 4000.
        f.link.restartConnectionWatchdog();
        QCOMPARE(f.link.connectionWatchdog.interval(), 2000 + allowance);  // not added twice
        f.link.connectionWatchdog.setInterval(6000);                       // a bus of three drives
        f.link.connectionWatchdog.stop();
        f.link.restartConnectionWatchdog();
        // The link has to notice that the interval was set from outside. For the network port 6000
        // becomes 7000, not the 3000 of before.
        QCOMPARE(f.link.connectionWatchdog.interval(), 6000 + allowance);
        f.link.sendUrgent("#1s\r");
        QCOMPARE(f.link.UrgentReplyWait.interval(), 500 + allowance);
        f.link.armAddressProbeTimeout();
        QCOMPARE(f.link.addressProbeTimeout.interval(), 1000 + allowance);
    }

    // A watchdog that gives the queue up says what the user meant and did
    // not reach the drive; each command's handler hears of its own, and a
    // drive in program entry is taken out of it before anything else.
    void givingUpTheQueueIsTold() {
        LinkFixture f;
        f.s.DriveAddress = "1";
        f.link.send("#1P336?\r", rkStatus);
        f.link.send("#1P1010=5\r", rkEditorWrite);
        f.link.send("#1list\r", rkProgramList);
        f.link.send("#P11?\r", rkStatus);
        // Called directly, as a watchdog that ran out would, so the test need not wait for one.
        f.link.declareConnectionLost();
        // The command in flight is a status query, which nobody entered, so none of the user's
        // commands was on the line. Both status queries are left out of the list.
        QCOMPARE(f.view.calls, (QStringList{"connectionLost", "notSent(0 on line):#1P1010=5,#1list"}));
        // Four commands were given up but three entries appear, since the fixture has no handler
        // for rkProgramList. Event 4 comes with an empty text.
        QCOMPARE(f.delivered, (QStringList{"5/4:", "20/4:", "5/4:"}));
        QVERIFY(f.link.Queue.empty());

        // A command of the user's in flight was sent, but not confirmed.
        LinkFixture e;
        e.link.send("#1P1010=5\r", rkEditorWrite);
        e.link.send("#1P1012=7\r");
        e.link.send("#1p1716=12345678\r");
        e.link.declareConnectionLost();
        // Here the first command is the user's own and was already sent, hence 1 on the line; it
        // is still listed together with the two behind it.
        QCOMPARE(e.view.calls.last(), QStringLiteral("notSent(1 on line):#1P1010=5,#1P1012=7,#1p1716=12345678"));
        const QList<Command> given{
            {"#1P1010=5\r", rkEditorWrite}, {"#1P1012=7\r", rkPlain}, {"#1p1716=12345678\r", rkPlain}};
        // The second argument says how many commands at the front were already sent: one is
        // reported as unconfirmed and the other two as not sent. The address is dropped from the
        // text, and the value of p1716 is replaced by stars. The last argument chooses the
        // language.
        QCOMPARE(notSentText(given, 1, 2),
                 QStringLiteral("\"P1010=5\" was sent, but the DRIX did not confirm it; 2 commands were not sent: "
                                "P1012=7, p1716=********."));
        // With none on the line the first half of the sentence is dropped, and a single command
        // takes the singular.
        QCOMPARE(notSentText(given.mid(1, 1), 0, 1), QStringLiteral("1 Befehl wurde nicht gesendet: P1012=7."));

        // In program entry: "quit" goes first, then the probe.
        LinkFixture g;
        g.s.DriveAddress = "1";
        g.link.send("#1new\r", rkProgramLine);
        g.link.send("#1L1 ON\r", rkProgramLine);
        g.link.send("#1quit\r", rkProgramEnd);
        // "pgm" is the sign that the drive has entered program entry; from here the link has to
        // remember to lead it out again.
        g.link.handlePiece("#1new\r\npgm\n\r");
        QVERIFY(g.link.programEntryOpen());
        g.port.written.clear();
        // Giving up the queue also discards the "#1quit" waiting in it, so the link must supply
        // one of its own.
        g.link.declareConnectionLost();
        g.link.sendReconnectProbe();
        // The "quit" goes out ahead of the probe and without waiting for a reply, and the entry
        // counts as closed from then on.
        QCOMPARE(g.port.written, QByteArray("#1quit\r#1\r"));
        QVERIFY(!g.link.programEntryOpen());
        // "quit" acknowledged ends program entry too.
        LinkFixture h;
        h.link.send("#1new\r", rkProgramLine);
        h.link.send("#1quit\r", rkProgramEnd);
        h.link.handlePiece("#1new\r\npgm\n\r");
        h.link.handlePiece("#1quit\r\nok0\n\r");
        QVERIFY(!h.link.programEntryOpen());
    }

    // A controller message holds the queue on purpose: neither the poll nor
    // the connection watchdog may take that for a lost link, however long
    // the message stays open; confirming it goes on where the queue stood.
    void anOpenMessageIsNoLostLink() {
        LinkFixture f;
        f.s.DriveAddress = "1";
        // Polling is switched on first, so that finding it off below shows the message paused it.
        f.poll.resume();
        f.link.send("#1new\r", rkProgramLine);
        f.link.send("#1L1 XX\r", rkProgramLine);
        f.link.send("#1L2 ON\r", rkProgramLine);
        // This releases the second line, which the next reply then rejects.
        f.link.handlePiece("#1new\r\npgm\n\r");
        f.link.handlePiece("#1L1 XX\r\n** unbekannter Befehl\n\r");
        QVERIFY(f.s.DialogMessageMode);
        QVERIFY(!f.s.PollingActive);
        QVERIFY(!f.link.connectionWatchdog.isActive());
        // Even an explicit restart must leave the watchdog off while the message is open.
        f.link.restartConnectionWatchdog();
        QVERIFY(!f.link.connectionWatchdog.isActive());
        f.port.written.clear();
        // With a message open this has no effect: nothing is sent, the rejected line and the one
        // behind it stay queued, and no probe is started.
        f.link.declareConnectionLost();
        QVERIFY(f.port.written.isEmpty());
        QCOMPARE(f.link.Queue.size(), 2);
        QVERIFY(!f.link.reconnectProbe.isActive());
        f.link.messageConfirmed();
        QVERIFY(f.s.PollingActive);
        // The rejected line is not sent again; confirming drops it and goes on with the next.
        QCOMPARE(f.port.written, QByteArray("#1L2 ON\r"));
    }

    // Garbage never grows RxText without bound while nothing is asked.
    void garbageWithEmptyQueueIsDropped() {
        LinkFixture f;
        // The fixed seed gives the same garbage on each run, so a failure can be repeated.
        QRandomGenerator rng(7);
        for (int i = 0; i < 2000; ++i) {
            QByteArray piece(1 + int(rng.bounded(40)), '\0');
            // Any value from 0 to 255 can occur, among them null bytes, carriage returns and '#'.
            // Pairs of stars are then reduced to one, repeatedly because a single pass over "****"
            // still leaves "**", so that no piece by itself looks like a controller message.
            for (char& c : piece) c = char(rng.bounded(256));
            while (piece.contains("**")) piece.replace("**", "*");
            f.link.handlePiece(piece);
        }
        // The pieces average about 20 bytes, so some 41000 bytes went in; fewer than 64 may
        // remain.
        QVERIFY(f.s.RxText.size() < 64);
    }
};

// Supplies main() and the application object that the timers need. The class with Q_OBJECT stands
// in a source file, so its generated code has to be included here, after the class.
QTEST_MAIN(TestLinkDispatch)
#include "test_link_dispatch.moc"
