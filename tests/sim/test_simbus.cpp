/*
 * Checks the simulated drive bus at the level of exact bytes: commands go in as text, and the
 * collected replies are compared with what a reading tool would have to parse. The tests that talk
 * to a bus build their own Line, which feeds SimBus and gathers whatever its output callback
 * delivers. Simulated time moves through bus.advance(), so replies, moves and faults can be
 * checked at a chosen millisecond without real waiting. Inside one test the steps often build on
 * each other, since a drive keeps its parameters, position and program between commands. The _data
 * functions supply rows, mostly to run a case with and without the RS-485 option.
 */
#include "ParameterTable.h"
#include "SimBus.h"
#include "SimTimings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A bus with its output collected, and the helpers a test needs to talk to it.
struct Line {
    // The output callback captures this, so a Line has to stay where it was built; a copied or
    // moved one would leave the callback writing into the old object.
    explicit Line(const SimBusOptions& o = {}) : bus(whatTheyShow(o)) {
        bus.onOutput = [this](const QByteArray& b) {
            out += b;
            pieces.append(b);
        };
    }
    // Clears both collectors first, so the result holds just the output since this command. With
    // settleMs at 0 it returns what feed() delivered synchronously; delayed or paced replies
    // arrive in `out` later, as the test advances the bus.
    QByteArray ask(const QByteArray& command, qint64 settleMs = 0) {
        out.clear();
        pieces.clear();
        bus.feed(command);
        if (settleMs > 0) bus.advance(settleMs);
        return out;
    }
    // The value a query reports, read the way the tool does: after "=", up to the CR.
    QByteArray value(const QByteArray& command) {
        const QByteArray r = ask(command);
        const int eq = r.indexOf('=');
        return eq < 0 ? QByteArray() : r.mid(eq + 1, r.indexOf('\n', eq) - eq - 1);
    }
    // Advances in small steps until the drive at `address` is in position (bounded).
    bool settle(int address = 1, int maxMs = 60000) {
        for (int t = 0; t < maxMs; t += 10) {
            bus.advance(10);
            if (bus.drive(address)->inPosition()) return true;
        }
        return false;
    }

    SimBus bus;
    QByteArray out;
    // Keeps the boundaries between callback calls, which `out` loses; the byte-by-byte fault test
    // needs them.
    QList<QByteArray> pieces;
};

SimBusOptions rs485() {
    SimBusOptions o;
    o.rs485 = true;
    return o;
}

// Works on its own copy. Dropping the LFs turns each "\n\r" line end into a single CR, so replies
// can then be split or matched on CR alone.
QByteArray withoutLf(QByteArray b) {
    return b.replace('\n', "");
}

// Removes echo.size() bytes without comparing them, so the caller must pass the echo exactly as
// sent, or an empty array on RS-485. Empty entries are dropped, and the closing "ok0" stays as the
// last line for the caller to check and remove. For example "#1listp\r\n\n\rOFF\n\rok0\n\r" yields
// "OFF" and "ok0".
QList<QByteArray> listingLines(const QByteArray& reply, const QByteArray& echo) {
    QByteArray body = withoutLf(reply);
    body.remove(0, echo.size());
    if (body.startsWith('\r')) body.remove(0, 1);
    QList<QByteArray> lines = body.split('\r');
    lines.removeAll(QByteArray());
    return lines;
}

}  // namespace

// Qt Test runs the private slots in declaration order and calls a slot once per row when a
// matching _data slot exists. No bus is shared between slots, so their order carries no meaning.
class TestSimBus : public QObject {
    Q_OBJECT
private slots:
    void parameterTable();
    void replyForms_data();
    void replyForms();
    void listing_data();
    void listing();
    void chunksCoverListing_data();
    void chunksCoverListing();
    void addressQueryOnBus();
    void addressing();
    void programTransfer_data();
    void programTransfer();
    void rejectedProgramLineKeepsEntry();
    void missingLabel();
    void resetRestoresDefaults();
    void eepromRoundTrip();
    void corruptEepromIgnored();
    void motionAndStatus();
    void encoderSetup();
    void programRunAndTrace();
    void traceFollowsConditions_data();
    void traceFollowsConditions();
    void faults();
    void pacingAndGap();
    void relayedEchoIgnored();
};

// Guards what the other tests and the listing rely on: unique names, defaults inside their own
// limits, and a listed count small enough for the 200-line requests.
void TestSimBus::parameterTable() {
    const QList<SimParameter> t = simParameterTable();
    QSet<QString> names;
    int listed = 0;
    for (const SimParameter& p : t) {
        QVERIFY2(!names.contains(p.name), qPrintable(p.name));
        names.insert(p.name);
        QVERIFY2(!p.meaning.isEmpty(), qPrintable(p.name));
        if (p.listed) ++listed;
        // A listing line "name=" must put its "=" within the first 8 characters.
        QVERIFY2(p.name.size() <= 7, qPrintable(p.name));
        // Status words are shown as words and decimal parameters need not parse as integers, so
        // the integer range check applies to the rest.
        if (p.kind != SimParameter::StatusWord && !p.decimal) {
            bool ok = false;
            const qint64 v = p.defaultValue.toLongLong(&ok);
            QVERIFY2(ok && v >= p.min && v <= p.max, qPrintable(p.name));
        }
    }
    // The upper limit matters to chunksCoverListing and to the "listp1.200" requests, which expect
    // 200 lines to reach the end of the table.
    QVERIFY(listed > 150 && listed <= 200);
    QCOMPARE(t.first().kind, SimParameter::StatusWord);

    // Short names and the numbers they stand for.
    const QList<QPair<const char*, int>> aliases = {
        {"W", 47},    {"V", 91},    {"A", 138},    {"C1", 100},   {"C2", 101},  {"C3", 102},
        {"R0", 1080}, {"R9", 1089}, {"R10", 1090}, {"R11", 1091}, {"B", 1096},  {"M1", 1101},
        {"M3", 1103}, {"LP", 1042}, {"X", 1047},   {"ADC", 1046}, {"POS", 336}, {"D", 1100},
        {"D2", 1164}, {"DB", 1165}, {"O1", 1201},  {"O16", 1216}};
    // The short name and the "P" form must lead to the same table entry, so a write through one is
    // seen through the other: "W" and "P47" share an index.
    for (const auto& [name, number] : aliases) {
        const int i = simParameterIndex(QString::fromLatin1(name));
        QVERIFY2(i >= 0, name);
        QCOMPARE(t[i].number, number);
        QCOMPARE(simParameterIndex(QStringLiteral("P%1").arg(number)), i);
    }
    // Parameters the tool reads, writes or shows by number.
    for (int n : {0,    2,    11,   12,   41,   42,   44,   51,   76,   103,  108,  121,  122,  123,  134,  147,  160,
                  265,  1003, 1004, 1010, 1011, 1014, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1025, 1028, 1029, 1030,
                  1031, 1034, 1035, 1036, 1037, 1038, 1043, 1045, 1050, 1053, 1054, 1055, 1060, 1066, 1067, 1068, 1092,
                  1097, 1098, 1099, 1119, 1120, 1125, 1126, 1127, 1128, 1130, 1131, 1132, 1138, 1139, 1140, 1143, 1144,
                  1145, 1152, 1153, 1154, 1155, 1156, 1158, 1160, 1161, 1162, 1163, 1300, 1716})
        QVERIFY2(simParameterIndex(QStringLiteral("P%1").arg(n)) >= 0, qPrintable(QString::number(n)));
    QCOMPARE(simParameterIndex(QStringLiteral("P9999")), -1);
}

// Without RS-485 a reply is the command echoed, then LF, the answer and LF CR; with it the echo is
// absent and the reply starts at the LF. The digit after "ok" varies with the command: 0 for
// writes and queries, 1 for a started move, 2 for a program start, 3 for psave. Rejections start
// with "** " and carry no "ok".
void TestSimBus::replyForms_data() {
    QTest::addColumn<bool>("onRs485");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("write") << false << QByteArray("#1P1010=500\r") << QByteArray("#1P1010=500\r\nok0\n\r");
    QTest::newRow("write rs485") << true << QByteArray("#1P1010=500\r") << QByteArray("\nok0\n\r");
    QTest::newRow("lower-case write") << false << QByteArray("#1p1035=0\r") << QByteArray("#1p1035=0\r\nok0\n\r");
    QTest::newRow("access value") << false << QByteArray("#1p1716=12345678\r")
                                  << QByteArray("#1p1716=12345678\r\nok0\n\r");
    QTest::newRow("query") << false << QByteArray("#1P265?\r") << QByteArray("#1P265?\r\nP265=0\n\rok0\n\r");
    QTest::newRow("query rs485") << true << QByteArray("#1P1017?\r") << QByteArray("\nP1017=2\n\rok0\n\r");
    QTest::newRow("query with unit") << false << QByteArray("#1V?\r") << QByteArray("#1V?\r\nV=1000 Hz\n\rok0\n\r");
    QTest::newRow("position keeps its trailing blank")
        << false << QByteArray("#1P51?\r") << QByteArray("#1P51?\r\nP51=0 \n\rok0\n\r");
    QTest::newRow("poll query without address")
        << false << QByteArray("#P336?\r") << QByteArray("#P336?\r\nP336=1\n\rok0\n\r");
    QTest::newRow("in position by short name")
        << false << QByteArray("#POS?\r") << QByteArray("#POS?\r\nPOS=1\n\rok0\n\r");
    QTest::newRow("on/off word") << false << QByteArray("#P134?\r") << QByteArray("#P134?\r\nOFF\n\rok0\n\r");
    QTest::newRow("program state idle") << false << QByteArray("#P0?\r") << QByteArray("#P0?\r\nP0=0\n\rok0\n\r");
    QTest::newRow("output") << false << QByteArray("#O1?\r") << QByteArray("#O1?\r\nO1=0\n\rok0\n\r");
    QTest::newRow("analogue") << false << QByteArray("#ADC?\r") << QByteArray("#ADC?\r\nADC=512\n\rok0\n\r");
    QTest::newRow("inputs") << false << QByteArray("#P1300?\r") << QByteArray("#P1300?\r\nP1300=0\n\rok0\n\r");
    QTest::newRow("version") << false << QByteArray("#1ver\r") << QByteArray("#1ver\r\nVersion 150612\n\rok0\n\r");
    QTest::newRow("version rs485") << true << QByteArray("#1ver\r") << QByteArray("\nVersion 150612\n\rok0\n\r");
    QTest::newRow("bare address") << false << QByteArray("#1\r") << QByteArray("#1\r\nok\n\r");
    QTest::newRow("bare address rs485") << true << QByteArray("#1\r") << QByteArray("\nok\n\r");
    QTest::newRow("quit") << false << QByteArray("#1quit\r") << QByteArray("#1quit\r\nok0\n\r");
    QTest::newRow("all drives") << false << QByteArray("#*quit\r") << QByteArray("#*quit\r\nok0\n\r");
    QTest::newRow("motion command") << false << QByteArray("#1ON E\r") << QByteArray("#1ON E\r\nok1\n\r");
    QTest::newRow("program start") << false << QByteArray("#1run\r") << QByteArray("#1run\r\nok2\n\r");
    QTest::newRow("psave") << false << QByteArray("#1psave\r") << QByteArray("#1psave\r\nok3\n\r");
    // An address nobody has gets silence, not even an echo, unlike an unknown command at a known
    // address.
    QTest::newRow("unknown address") << false << QByteArray("#7ver\r") << QByteArray();
    QTest::newRow("unknown command") << false << QByteArray("#1XYZ\r")
                                     << QByteArray("#1XYZ\r\n** unknown command: XYZ\n\r");
    QTest::newRow("unknown parameter") << false << QByteArray("#1P9999=1\r")
                                       << QByteArray("#1P9999=1\r\n** unknown parameter: P9999\n\r");
    // The message repeats the assignment and gives the accepted limits, here 100 to 14500 for
    // P1010.
    QTest::newRow("value out of range") << false << QByteArray("#1P1010=99999\r")
                                        << QByteArray(
                                               "#1P1010=99999\r\n** value out of range: P1010=99999 (100..14500)\n\r");
    QTest::newRow("read only") << false << QByteArray("#1P0=1\r")
                               << QByteArray("#1P0=1\r\n** parameter is read only: P0\n\r");
    // The rows start from a fresh bus, whose power stage is off; "motion command" above therefore
    // switches it on in the same body before E.
    QTest::newRow("motion while off") << false << QByteArray("#1e\r") << QByteArray("#1e\r\n** power stage is off\n\r");
    QTest::newRow("rejected rs485") << true << QByteArray("#1XYZ\r") << QByteArray("\n** unknown command: XYZ\n\r");
}

void TestSimBus::replyForms() {
    QFETCH(bool, onRs485);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    Line l(onRs485 ? rs485() : SimBusOptions{});
    QCOMPARE(l.ask(command), reply);
    if (reply.contains("ok") && !onRs485)
        QVERIFY(withoutLf(reply).startsWith(command));  // the reader looks for the command followed by "ok"
    // The word "label" is kept for the one failure missingLabel provokes, so ordinary replies and
    // rejections must not contain it.
    QVERIFY(!reply.contains("label"));
}

void TestSimBus::listing_data() {
    QTest::addColumn<bool>("onRs485");
    QTest::newRow("rs232") << false;
    QTest::newRow("rs485") << true;
}

// Checks the full parameter listing as a reader sees it: where the first record starts, how the
// listing ends, and that each record has a form the reader can split.
void TestSimBus::listing() {
    QFETCH(bool, onRs485);
    Line l(onRs485 ? rs485() : SimBusOptions{});
    const QByteArray reply = l.ask("#1listp\r");
    const QByteArray flat = withoutLf(reply);
    if (onRs485) {
        QVERIFY(flat.startsWith("OFF\r"));  // nothing to strip before the first record
    } else {
        QVERIFY(flat.startsWith("#1listp\r\rOFF\r"));
    }
    QVERIFY(reply.endsWith("ok0\n\r"));
    // A reader that waits for "ok" would stop early if a record contained those letters, so they
    // may occur once, in the final acknowledgement.
    QCOMPARE(reply.count("ok"), 1);

    const QList<QByteArray> lines = listingLines(reply, onRs485 ? QByteArray() : QByteArray("#1listp\r"));
    QCOMPARE(lines.last(), QByteArray("ok0"));
    // The subtraction leaves out "ok0", so at most 200 records are allowed.
    QVERIFY(lines.size() - 1 < 201);
    QVERIFY(lines.contains("RF"));
    QVERIFY(lines.contains("POS0"));
    QVERIFY(lines.contains("V=1000 Hz"));
    QVERIFY(lines.contains("W=0"));
    QVERIFY(lines.contains("O16=0"));
    QVERIFY(lines.contains("P1097=0"));
    QVERIFY(lines.contains("Z=0"));
    // A record is either a bare status word or a name of one to seven characters, "=", and a
    // number with an optional unit behind it, as in "V=1000 Hz".
    static const QRegularExpression form(
        QStringLiteral("^(ON|OFF|RS|LS|RF|LF|POSR|POS0|[A-Z][A-Z0-9]{0,6}=-?[0-9.]+.*)$"));
    // Stops one short of the end because the last entry is "ok0", which the pattern would refuse.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(form.match(QString::fromLatin1(lines[i])).hasMatch(), lines[i].constData());
        QVERIFY2(!lines[i].startsWith("P3"), lines[i].constData());
    }
}

void TestSimBus::chunksCoverListing_data() {
    listing_data();
}

// Reads the listing in pieces of 20 and requires the joined pieces to equal the whole, with no
// record lost, doubled or moved at a boundary. The second address on the bus must not add records
// of its own.
void TestSimBus::chunksCoverListing() {
    QFETCH(bool, onRs485);
    SimBusOptions o = onRs485 ? rs485() : SimBusOptions{};
    o.addresses = {1, 2};
    Line l(o);
    const QList<QByteArray> whole = listingLines(l.ask("#1listp\r"), onRs485 ? QByteArray() : QByteArray("#1listp\r"));
    QList<QByteArray> joined;
    int emptyChunks = 0;
    // The starts run 1, 21, 41 up to 221, so the requests reach record 240. With at most 200
    // records the last two lie past the end, which is how the empty reply gets tested.
    for (int first = 1; first <= 221; first += 20) {
        const QByteArray cmd = "#1listp" + QByteArray::number(first) + ".20\r";
        const QByteArray reply = l.ask(cmd);
        if (!onRs485) QVERIFY(withoutLf(reply).startsWith(cmd + "\r"));  // the reader strips through ".20\r\r"
        QList<QByteArray> lines = listingLines(reply, onRs485 ? QByteArray() : cmd);
        QCOMPARE(lines.takeLast(), QByteArray("ok0"));
        QVERIFY(lines.size() <= 20);
        if (lines.isEmpty()) {
            ++emptyChunks;
            // An empty piece still has its normal frame. With an echo the extra LF CR stays in
            // front of "ok0", so a reader stripping through ".20" and two CRs finds what it
            // expects.
            QCOMPARE(reply, onRs485 ? QByteArray("\nok0\n\r") : cmd + "\n\n\rok0\n\r");
        }
        joined += lines;
    }
    QVERIFY(emptyChunks >= 1);
    // The whole listing still ends in "ok0", while each piece had its own taken off above.
    QCOMPARE(joined, whole.mid(0, whole.size() - 1));
}

// "#*" addresses all drives, and they answer one after another in the order of o.addresses. The
// list is deliberately unsorted, so sorted answers would fail.
void TestSimBus::addressQueryOnBus() {
    SimBusOptions o = rs485();
    o.addresses = {7, 200, 3};
    Line l(o);
    QByteArray r = l.ask("#*P1050?\r");
    QCOMPARE(r.count("ok0\n\r"), 3);
    // Read the way the search does: the number between "=" and LF CR, answer after answer.
    QList<int> found;
    while (r.contains('=')) {
        const int eq = r.indexOf('=');
        const int end = r.indexOf("\n\r", eq);
        QVERIFY(end > eq);
        bool ok = false;
        found.append(r.mid(eq + 1, end - eq - 1).toInt(&ok));
        QVERIFY(ok);
        // Cuts through the LF CR of the value just read. The "ok0" left in front holds no "=", so
        // the next search lands on the next drive's value and the loop ends after the last one.
        r.remove(0, end + 2);
    }
    QCOMPARE(found, (QList<int>{7, 200, 3}));

    QCOMPARE(l.ask("#200ver\r"), QByteArray("\nVersion 150612\n\rok0\n\r"));
    QCOMPARE(l.ask("#*quit\r"), QByteArray("\nok0\n\r\nok0\n\r\nok0\n\r"));
}

// Covers how a command finds its drive and how one body with several assignments is worked
// through. The later checks use values left by the earlier ones.
void TestSimBus::addressing() {
    SimBusOptions o;
    o.addresses = {1, 5};
    Line l(o);
    // A command without address goes to the drive addressed last.
    l.ask("#5P1010=600\r");
    QCOMPARE(l.value("#P1010?\r"), QByteArray("600 mA"));
    QCOMPARE(l.value("#1P1010?\r"), QByteArray("1000 mA"));
    // A new address takes effect at once.
    QCOMPARE(l.ask("#5P1050=9\r"), QByteArray("#5P1050=9\r\nok0\n\r"));
    QCOMPARE(l.ask("#5ver\r"), QByteArray());
    QVERIFY(l.ask("#9ver\r").contains("Version"));
    // Several assignments in one body, with and without blanks.
    l.ask("#1P44=2P76=2P160=2\r");
    QCOMPARE(l.value("#1P76?\r"), QByteArray("2"));
    QCOMPARE(l.ask("#1V=100 W=360 P1054=0.25000\r"), QByteArray("#1V=100 W=360 P1054=0.25000\r\nok0\n\r"));
    // The decimal comes back with the digits it was written with, trailing zeros included.
    QCOMPARE(l.value("#1P1054?\r"), QByteArray("0.25000"));
    QCOMPARE(l.value("#1W?\r"), QByteArray("360"));
    // A rejected command stops the body at the fault.
    QVERIFY(l.ask("#1W=5 P1010=1 V=7\r").contains("** value out of range"));
    QCOMPARE(l.value("#1W?\r"), QByteArray("5"));
    QCOMPARE(l.value("#1V?\r"), QByteArray("100 Hz"));
}

void TestSimBus::programTransfer_data() {
    listing_data();
}

// Sends a program line by line, closes it with quit and reads it back unchanged. While entry is
// open a line is acknowledged with "pgm" instead of "ok".
void TestSimBus::programTransfer() {
    QFETCH(bool, onRs485);
    Line l(onRs485 ? rs485() : SimBusOptions{});
    const QByteArray echo = onRs485 ? QByteArray() : QByteArray("#1new\r");
    QCOMPARE(l.ask("#1new\r"), echo + "\npgm\n\r");
    // The empty line has to survive the round trip, which is why the listing is split by hand
    // below: listingLines would drop it. L1 exists, so the jump in the IF line does not make quit
    // fail.
    const QList<QByteArray> program = {"ON", "L1 W=100 E", "D=3", "IF I1=1 GT 1", "", "OFF"};
    for (const QByteArray& line : program) {
        const QByteArray cmd = "#1" + line + "\r";
        QCOMPARE(l.ask(cmd), (onRs485 ? QByteArray() : cmd) + "\npgm\n\r");
    }
    QCOMPARE(l.ask("#1quit\r"), (onRs485 ? QByteArray() : QByteArray("#1quit\r")) + "\nok0\n\r");

    const QByteArray reply = l.ask("#1list\r");
    QByteArray flat = withoutLf(reply);
    // The program reader strips through "list" CR CR, or through the first CR on an RS-485 line.
    if (onRs485)
        flat.remove(0, flat.indexOf('\r') + 1);
    else
        flat.remove(0, flat.indexOf("list\r\r") + 6);
    QList<QByteArray> lines = flat.split('\r');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.takeLast(), QByteArray("ok0"));
    QCOMPARE(lines, program);
    QVERIFY(!reply.contains("#1list\r\nok"));  // the echo is never followed directly by "ok"
}

// A bad line is refused without being stored and without leaving program entry, so the sender can
// simply go on with the next line.
void TestSimBus::rejectedProgramLineKeepsEntry() {
    Line l;
    l.ask("#1new\r");
    const QByteArray bad = l.ask("#1FOO 3\r");
    QVERIFY(bad.startsWith("#1FOO 3\r\n** "));
    QVERIFY(!bad.contains("pgm"));
    QVERIFY(!bad.contains("label"));
    QCOMPARE(l.ask("#1ON\r"), QByteArray("#1ON\r\npgm\n\r"));
    // A query is valid outside entry but cannot be a program line, so it is refused instead of
    // answered.
    QCOMPARE(l.ask("#1P51?\r"), QByteArray("#1P51?\r\n** not allowed in a program: P51?\n\r"));
    QCOMPARE(l.ask("#1quit\r"), QByteArray("#1quit\r\nok0\n\r"));
    QCOMPARE(l.bus.drive(1)->programLines(), QStringList{QStringLiteral("ON")});
}

// GS 4 has no L4 to go to. The complaint is checked at quit because a label may be defined after
// its use, as L5 is in programRunAndTrace. Entry is closed all the same, so the drive does not
// stay stuck in it.
void TestSimBus::missingLabel() {
    Line l;
    l.ask("#1new\r");
    l.ask("#1L1 ON\r");
    l.ask("#1GS 4\r");
    const QByteArray r = l.ask("#1quit\r");
    QVERIFY(r.startsWith("#1quit\r\n** "));
    QVERIFY(r.contains("label"));
    QVERIFY(r.endsWith("\n\r"));
    QVERIFY(!r.contains("ok"));
    QVERIFY(!l.bus.drive(1)->programEntry());
}

// Writing 3 to P1004 acts as a command: it restores the defaults, answers "ok3" like psave, and
// the parameter itself reads 0 afterwards.
void TestSimBus::resetRestoresDefaults() {
    Line l;
    l.ask("#1P1010=500 P108=150 P265=1\r");
    QCOMPARE(l.value("#1P1010?\r"), QByteArray("500 mA"));
    QCOMPARE(l.ask("#1P1004=3\r"), QByteArray("#1P1004=3\r\nok3\n\r"));
    QCOMPARE(l.value("#1P1010?\r"), QByteArray("1000 mA"));
    QCOMPARE(l.value("#1P108?\r"), QByteArray("100 %"));
    QCOMPARE(l.value("#1P265?\r"), QByteArray("0"));
    QCOMPARE(l.value("#1P1004?\r"), QByteArray("0"));
    // Other values of P1004 change nothing.
    l.ask("#1P1010=500\r");
    QCOMPARE(l.ask("#1P1004=1\r"), QByteArray("#1P1004=1\r\nok0\n\r"));
    QCOMPARE(l.value("#1P1010?\r"), QByteArray("500 mA"));
}

// Three buses use the same directory in turn, and the scopes end one before the next reads the
// file. The first saves, the second checks and resets, the third sees what the reset left.
void TestSimBus::eepromRoundTrip() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimBusOptions o;
    o.eepromDir = dir.path();
    o.addresses = {3};
    {
        Line l(o);
        l.ask("#3P1010=777 W=-5 P1054=0.5\r");
        QCOMPARE(l.ask("#3psave\r"), QByteArray("#3psave\r\nok3\n\r"));
        l.ask("#3P1011=5\r");  // changed after psave: not kept
        // The program is kept by quit with no further psave. Storing it must not carry the unsaved
        // P1011=5 along, which the second bus proves by reading 0.
        l.ask("#3new\r");
        l.ask("#3ON\r");
        l.ask("#3L2 W=10 E\r");
        l.ask("#3quit\r");
    }
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("drive3.eeprom"))));
    {
        Line l(o);
        QCOMPARE(l.value("#3P1010?\r"), QByteArray("777 mA"));
        QCOMPARE(l.value("#3W?\r"), QByteArray("-5"));
        QCOMPARE(l.value("#3P1054?\r"), QByteArray("0.5"));
        QCOMPARE(l.value("#3P1011?\r"), QByteArray("0"));
        QCOMPARE(l.bus.drive(3)->programLines(), (QStringList{QStringLiteral("ON"), QStringLiteral("L2 W=10 E")}));
        // A factory reset is permanent too.
        l.ask("#3P1004=3\r");
    }
    Line l(o);
    QCOMPARE(l.value("#3P1010?\r"), QByteArray("1000 mA"));
    // The reset reached the file without a psave, yet it touches parameters and not the two
    // program lines.
    QCOMPARE(l.bus.drive(3)->programLines().size(), 2);
}

// The contents are, in order: no header, a value out of range, an unknown parameter, a good value
// followed by a bad program line, and a value before any section. A file is taken whole or not at
// all, so even the valid P1010=700 must not come through.
void TestSimBus::corruptEepromIgnored() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<QByteArray> contents = {
        "not an eeprom\n",
        "DRIX-SIM-EEPROM 1\n[parameters]\nP1010=99999\n",
        "DRIX-SIM-EEPROM 1\n[parameters]\nP4242=1\n",
        "DRIX-SIM-EEPROM 1\n[parameters]\nP1010=700\n[program]\nFOO BAR\n",
        "DRIX-SIM-EEPROM 1\nP1010=700\n",
    };
    for (const QByteArray& c : contents) {
        QFile f(dir.filePath(QStringLiteral("drive1.eeprom")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c);
        // Closing writes the data out before the bus opens the same file. Truncation keeps a
        // shorter content from ending in remains of the previous one.
        f.close();
        SimBusOptions o;
        o.eepromDir = dir.path();
        // Has to be registered before the bus can warn. It is also a check, since Qt Test fails
        // the function if the expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignoring corrupt EEPROM file")));
        Line l(o);
        QCOMPARE(l.value("#1P1010?\r"), QByteArray("1000 mA"));
        QVERIFY(l.bus.drive(1)->programLines().isEmpty());
    }
}

// Takes one drive through a full sequence, each step starting from the position and status the
// last one left.
void TestSimBus::motionAndStatus() {
    Line l;
    QCOMPARE(l.ask("#1ON\r"), QByteArray("#1ON\r\nok0\n\r"));
    QCOMPARE(l.ask("#P134?\r"), QByteArray("#P134?\r\nON\n\rok0\n\r"));
    l.ask("#1W=1000 E\r");
    // No time has passed since E, so the move has begun but cannot be finished.
    QCOMPARE(l.value("#P336?\r"), QByteArray("0"));
    QVERIFY(l.settle());
    QCOMPARE(l.value("#P336?\r"), QByteArray("1"));
    QCOMPARE(l.value("#1P51?\r"), QByteArray("1000 "));

    // Jog left until stopped; the limit word shows the direction.
    l.ask("#1ls\r");
    l.bus.advance(100);
    QVERIFY(l.bus.drive(1)->isMoving());
    // The CRs on both sides make this match a whole record, not letters inside another one.
    QVERIFY(withoutLf(l.ask("#1listp1.200\r")).contains("\rLF\r"));
    l.ask("#1s\r");
    QVERIFY(l.settle());
    const double stopped = l.value("#1P51?\r").trimmed().toDouble();
    QVERIFY(stopped < 1000);
    l.bus.advance(500);
    // Half a second later the position must be the same, which shows the jog has ended and is not
    // merely slow.
    QCOMPARE(l.value("#1P51?\r").trimmed().toDouble(), stopped);

    // Jogging fast to the right ends at the positive limit.
    l.ask("#1P122=3000 rf\r");
    QVERIFY(l.settle());
    QCOMPARE(l.value("#1P51?\r"), QByteArray("3000 "));
    QVERIFY(withoutLf(l.ask("#1listp1.200\r")).contains("\rRS\r"));

    // Reference run.
    QVERIFY(withoutLf(l.ask("#1listp1.200\r")).contains("\rPOS0\r"));
    // The run ends at the value of P1039, so 25 is read instead of 0, and the status word goes
    // from POS0 to POSR.
    l.ask("#1P1039=25 h\r");
    QVERIFY(l.settle());
    QCOMPARE(l.value("#1P51?\r"), QByteArray("25 "));
    QVERIFY(withoutLf(l.ask("#1listp1.200\r")).contains("\rPOSR\r"));

    // Outputs, inputs, analogue input, position preset, error reset.
    l.ask("#1O3=1\r");
    QCOMPARE(l.ask("#1O3?\r"), QByteArray("#1O3?\r\nO3=1\n\rok0\n\r"));
    // Inputs are given as a bit pattern and P1300 returns it as a number: 5 sets the first and
    // third.
    l.bus.drive(1)->setInputs(5);
    l.bus.drive(1)->setAnalogue(300);
    QCOMPARE(l.value("#P1300?\r"), QByteArray("5"));
    QCOMPARE(l.value("#ADC?\r"), QByteArray("300"));
    // Writing P51 presets the counter; no move is started.
    l.ask("#1P51=0\r");
    QCOMPARE(l.value("#1P51?\r"), QByteArray("0 "));

    // Off stops a move.
    l.ask("#1W=100000 E\r");
    l.bus.advance(10);
    l.ask("#1OFF\r");
    // Checked without advancing, so OFF has to end the move at once.
    QVERIFY(!l.bus.drive(1)->isMoving());
    QCOMPARE(l.ask("#P134?\r"), QByteArray("#P134?\r\nOFF\n\rok0\n\r"));
}

// With P1054=1 the position is reported in raw encoder counts, 1440 for a move of 360. The factor
// is then 360 / 1440 = 0.25.
void TestSimBus::encoderSetup() {
    // The commands of the encoder set-up, and a position read about a second later.
    Line l;
    for (const QByteArray& c :
         {QByteArray("#1ON P12=0\r"), QByteArray("#1P51=0\r"), QByteArray("#1P1029=2 P1053=8 P1054=1\r"),
          QByteArray("#1P44=2 P76=2 P160=2\r"), QByteArray("#1V=100 W=360 E\r")})
        QVERIFY2(l.ask(c).endsWith("\n\r") && l.out.contains("ok"), c.constData());
    l.bus.advance(1100);
    QCOMPARE(l.value("#1P12?\r"), QByteArray("0"));
    QCOMPARE(l.value("#1P51?\r"), QByteArray("1440 "));
    // With the factor found, the counter reads position units again.
    l.ask("#1P1054=0.25000\r");
    QCOMPARE(l.value("#1P51?\r"), QByteArray("360 "));

    SimBusOptions none;
    // An encoder that gives no counts leaves the position at 0 although the move was commanded.
    none.encoderCounts = 0;
    Line n(none);
    n.ask("#1ON P1029=2 P1054=1 V=100 W=360 E\r");
    n.bus.advance(1100);
    QCOMPARE(n.value("#1P51?\r"), QByteArray("0 "));
}

// Runs the same stored program twice, first freely in simulated time and then one command at a
// time. END stands before L5 so that the main part does not run on into the subroutine.
void TestSimBus::programRunAndTrace() {
    Line l;
    for (const QByteArray& c :
         {QByteArray("#1new\r"), QByteArray("#1ON\r"), QByteArray("#1L1 W=100 E D=2\r"), QByteArray("#1GS 5 W=0 E\r"),
          QByteArray("#1END\r"), QByteArray("#1L5 O1=1 RT\r"), QByteArray("#1quit\r")})
        l.ask(c);

    // A free run: it waits for the move and the delay, calls and returns, and ends.
    l.ask("#1run\r");
    QCOMPARE(l.ask("#P0?\r"), QByteArray("#P0?\r\nRUN\n\rok0\n\r"));
    QVERIFY(l.bus.drive(1)->isMoving());
    // Bounded to 10 simulated seconds, so a program that never ends fails the next check instead
    // of looping for ever.
    for (int t = 0; t < 10000 && l.bus.drive(1)->programRunning(); t += 10) l.bus.advance(10);
    QVERIFY(!l.bus.drive(1)->programRunning());
    QCOMPARE(l.value("#O1?\r"), QByteArray("1"));
    // The 0 comes from W=0 E, which stands after the call on the same line, so the return must
    // resume within the line.
    QCOMPARE(l.value("#1P51?\r"), QByteArray("0 "));
    QCOMPARE(l.ask("#P0?\r"), QByteArray("#P0?\r\nP0=0\n\rok0\n\r"));

    // Trace: each "List." names the command the next "TR" runs; jumps and returns are followed.
    l.ask("#1O1=0\r");
    // Trace mode is switched on before RUN, so the program waits at its first command instead of
    // running freely.
    l.ask("#1TRON\r");
    l.ask("#1RUN\r");
    // Labels are not commands and do not appear. "GS 5" leads to the body of L5, and RT goes back
    // to the W=0 behind the call.
    const QList<QByteArray> expected = {"ON", "W=100", "E", "D=2", "GS 5", "O1=1", "RT", "W=0", "E", "END"};
    for (const QByteArray& command : expected) {
        const QByteArray r = l.ask("#1List.\r");
        QCOMPARE(r, "#1List.\r\n\n\r" + command + "\n\rok0\n\r");
        // The trace reader: skip "List." and two characters, cut before the first "ok".
        QByteArray flat = withoutLf(r);
        flat.remove(0, flat.indexOf("List.") + 7);
        // Five letters of "List." and two CRs are skipped above; the -1 here drops the CR before
        // "ok". From "#1List.\r\rGS 5\rok0\r" this leaves "GS 5".
        QCOMPARE(flat.left(flat.indexOf("ok") - 1), command);
        // The bus is not advanced between steps, so tracing goes past E and D=2 without waiting
        // for the move or the delay.
        QCOMPARE(l.ask("#1TR\r"), QByteArray("#1TR\r\nok0\n\r"));
    }
    // Program end: nothing listed.
    QCOMPARE(l.ask("#1List.\r"), QByteArray("#1List.\r\n\n\rok0\n\r"));
    QVERIFY(!l.bus.drive(1)->programRunning());
    l.ask("#1S\r");
    l.ask("#1TROFF\r");
    QVERIFY(!l.bus.drive(1)->traceMode());
}

void TestSimBus::traceFollowsConditions_data() {
    QTest::addColumn<int>("inputs");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("condition holds") << 1 << QByteArray("GT 2");
    QTest::newRow("condition fails") << 0 << QByteArray("O2=1");
}

// The IF and what follows it on the line are separate trace steps. With input 1 set the rest of
// the line runs and "GT 2" comes next; otherwise the rest is skipped and the next line, "O2=1",
// follows. Both ways meet at L2, so the third step is "O3=1" in either case.
void TestSimBus::traceFollowsConditions() {
    QFETCH(int, inputs);
    QFETCH(QByteArray, after);
    Line l;
    for (const QByteArray& c : {QByteArray("#1new\r"), QByteArray("#1IF I1=1 GT 2\r"), QByteArray("#1O2=1\r"),
                                QByteArray("#1L2 O3=1\r"), QByteArray("#1quit\r")})
        l.ask(c);
    l.bus.drive(1)->setInputs(inputs);
    l.ask("#1TRON\r");
    l.ask("#1RUN\r");
    QCOMPARE(l.ask("#1List.\r"), QByteArray("#1List.\r\n\n\rIF I1=1\n\rok0\n\r"));
    l.ask("#1TR\r");
    QCOMPARE(l.ask("#1List.\r"), "#1List.\r\n\n\r" + after + "\n\rok0\n\r");
    l.ask("#1TR\r");
    QCOMPARE(l.ask("#1List.\r"), QByteArray("#1List.\r\n\n\rO3=1\n\rok0\n\r"));
}

// Each block sets up one fault on its own bus. Command and reply counts start at 1, so 2 means the
// second.
void TestSimBus::faults() {
    // Dropped reply: the second command gets nothing, the others their normal answer.
    {
        SimBusOptions o;
        o.faults.dropReplies = {2};
        Line l(o);
        QVERIFY(l.ask("#1ver\r").contains("ok0"));
        QCOMPARE(l.ask("#1ver\r"), QByteArray());
        QVERIFY(l.ask("#1ver\r").contains("ok0"));
    }
    // Byte by byte: the same bytes, one per call, spread over time.
    {
        SimBusOptions o;
        o.faults.byteByByte = true;
        Line l(o);
        const QByteArray expected = "#1P265?\r\nP265=0\n\rok0\n\r";
        l.ask("#1P265?\r");
        QVERIFY(l.out.size() < expected.size());
        // Allows about one millisecond per byte and one to spare, enough for the whole reply to
        // leave.
        l.bus.advance(expected.size() + 1);
        QCOMPARE(l.out, expected);
        for (const QByteArray& p : l.pieces) QCOMPARE(p.size(), 1);
    }
    // Garbage: meaningless bytes before every second reply, the reply intact behind them.
    {
        SimBusOptions o;
        o.faults.garbageEvery = 2;
        Line l(o);
        QCOMPARE(l.ask("#1ver\r"), QByteArray("#1ver\r\nVersion 150612\n\rok0\n\r"));
        const QByteArray r = l.ask("#1ver\r");
        // The reply alone is 28 bytes, so at least three bytes of noise are required.
        QVERIFY(r.size() > 30);
        QVERIFY(r.endsWith("#1ver\r\nVersion 150612\n\rok0\n\r"));
        const QByteArray noise = r.left(r.indexOf('#'));
        QVERIFY(!noise.isEmpty());
        // Bytes from 0x80 up cannot be mistaken for "#", which is what makes the search for the
        // end of the noise valid. The cast is needed because char may be signed.
        for (char c : noise) QVERIFY(quint8(c) >= 0x80);
    }
    // Delay: nothing before it has passed.
    {
        SimBusOptions o;
        o.faults.delayMs = 50;
        Line l(o);
        QCOMPARE(l.ask("#1ver\r"), QByteArray());
        l.bus.advance(49);
        QCOMPARE(l.out, QByteArray());
        l.bus.advance(1);
        QVERIFY(l.out.endsWith("ok0\n\r"));
    }
    // Vanish: signalled once, after the reply to the chosen command has left.
    {
        SimBusOptions o;
        o.faults.vanishAfter = 2;
        // The delay separates receiving the command from sending its reply, so a signal raised too
        // early would find `out` still empty.
        o.faults.delayMs = 5;
        Line l(o);
        int vanished = 0;
        QByteArray outAtVanish;
        l.bus.onVanish = [&] {
            ++vanished;
            outAtVanish = l.out;
        };
        l.ask("#1ver\r", 10);
        QCOMPARE(vanished, 0);
        l.ask("#1P265?\r", 10);
        QCOMPARE(vanished, 1);
        QVERIFY(outAtVanish.endsWith("ok0\n\r"));
        l.ask("#1ver\r", 10);
        QCOMPARE(vanished, 1);
    }
}

// Checks two timings: bytes paced by the baud rate, and the pause between a value and its
// acknowledgement.
void TestSimBus::pacingAndGap() {
    SimBusOptions o;
    o.pace = true;
    o.baudRate = 1200;  // 10 bit times a byte: 8.34 ms
    Line l(o);
    const QByteArray expected = "#1ver\r\nVersion 150612\n\rok0\n\r";
    l.ask("#1ver\r");
    QCOMPARE(l.out, QByteArray());
    l.bus.advance(50);  // the command's own six bytes take 50 ms on the wire
    QCOMPARE(l.out, QByteArray());
    // At 140 ms about 90 ms remain after the command, and 90 / 8.34 is 10.8, so ten bytes are
    // complete and the eleventh is still on its way.
    l.bus.advance(9 * 10);
    QCOMPARE(l.out, expected.left(10));
    // Nine milliseconds a byte is more than the line needs, so the rest is certain to be out.
    l.bus.advance(qint64(expected.size()) * 9);
    QCOMPARE(l.out, expected);

    SimBusOptions g;
    g.ackGapMs = 10;
    Line m(g);
    QCOMPARE(m.ask("#1P265?\r"), QByteArray("#1P265?\r\nP265=0\n\r"));
    m.bus.advance(9);
    QCOMPARE(m.out, QByteArray("#1P265?\r\nP265=0\n\r"));
    m.bus.advance(1);
    QCOMPARE(m.out, QByteArray("#1P265?\r\nP265=0\n\rok0\n\r"));
    // A plain acknowledgement follows its echo without a gap.
    QCOMPARE(m.ask("#1P265=1\r"), QByteArray("#1P265=1\r\nok0\n\r"));
}

void TestSimBus::relayedEchoIgnored() {
    // In master mode the tool writes back what it receives; our own echo must not run again.
    Line l;
    // The same "#1run\r" starts the program in replyForms; here the acknowledgement text follows
    // it in the same feed, which marks it as an echo. The count of 0 shows that it was not run
    // silently either.
    QCOMPARE(l.ask("#1run\r\nok2\n\r"), QByteArray());
    QCOMPARE(l.bus.commandCount(), 0);
    // Noise and a half command do not disturb the next command.
    QCOMPARE(l.ask("xx\r#1P1"), QByteArray());
    QCOMPARE(l.ask("#1ver\r"), QByteArray("#1ver\r\nVersion 150612\n\rok0\n\r"));
    // A new "#" discards the unfinished command before it, whether it came in an earlier feed or
    // in the same one, and the echo shows just the command that ran.
    QCOMPARE(l.ask("#1P10#1ver\r"), QByteArray("#1ver\r\nVersion 150612\n\rok0\n\r"));
}

// Supplies a main() with a core application and no GUI, so the tests run without a display. The
// moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSimBus)
#include "test_simbus.moc"
