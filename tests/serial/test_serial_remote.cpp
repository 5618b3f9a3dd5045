// Network port addresses, their place in the port table, and the Telnet
// side of a device server connection: escaping, commands cut by reads,
// option negotiation.
#include "serial/PortTable.h"
#include "serial/RemoteAddress.h"
#include "serial/TelnetCodec.h"

#include <QTest>

namespace {
// Builds a byte string from plain numbers, so that values above 127 need no cast at each use.
// Appending one byte at a time also keeps zero bytes, which a string literal without a length
// would end at.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out += char(v);
    return out;
}
// Telnet command bytes. IAC introduces a command; WILL, WONT, DO and DONT are followed by an
// option number, while SB and SE enclose the data of an option.
constexpr int IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240;
}  // namespace

// Needed so that the enum can be a column type of the test table and be read back with QFETCH.
Q_DECLARE_METATYPE(RemoteAddress::Kind)

class TestSerialRemote : public QObject {
    Q_OBJECT
private slots:
    void addresses_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<RemoteAddress::Kind>("kind");
        QTest::addColumn<QString>("hostAndPort");
        QTest::addColumn<int>("fixedBaud");
        QTest::addColumn<QString>("error");  // a part of the reason; empty when valid
        using K = RemoteAddress::Kind;
        QTest::newRow("rfc2217") << "rfc2217://10.0.0.5:4001" << K::Rfc2217 << "10.0.0.5:4001" << 0 << "";
        QTest::newRow("upper-case scheme") << "RFC2217://box:4001" << K::Rfc2217 << "box:4001" << 0 << "";
        QTest::newRow("tls") << "rfc2217+tls://gw.plant:3001" << K::Rfc2217Tls << "gw.plant:3001" << 0 << "";
        QTest::newRow("IPv6") << "rfc2217://[::1]:4001" << K::Rfc2217 << "[::1]:4001" << 0 << "";
        // A raw TCP connection has no means of setting the line speed, so the address has to state
        // it; the next two rows are errors for lack of a usable rate.
        QTest::newRow("raw with its rate")
            << "tcp://localhost:4002?baud=57600" << K::RawTcp << "localhost:4002" << 57600 << "";
        QTest::newRow("raw without a rate") << "tcp://localhost:4002" << K::RawTcp << "" << 0 << "line speed";
        QTest::newRow("raw, rate no number") << "tcp://h:1?baud=fast" << K::RawTcp << "" << 0 << "line speed";
        // Here the rate is set over the connection itself, so one in the address is refused as an
        // unknown setting.
        QTest::newRow("rate on rfc2217") << "rfc2217://h:1?baud=9600" << K::Rfc2217 << "" << 0 << "unknown setting";
        QTest::newRow("no port") << "rfc2217://10.0.0.5" << K::Rfc2217 << "" << 0 << "port number";
        QTest::newRow("no host") << "rfc2217://:4001" << K::Rfc2217 << "" << 0 << "host";
        QTest::newRow("a path") << "rfc2217://h:4001/dev/ttyS0" << K::Rfc2217 << "" << 0 << "host:port";
        QTest::newRow("port out of range") << "tcp://h:70000?baud=9600" << K::RawTcp << "" << 0 << "host";
        // Not a network address at all: the kind is None, and that is not an error.
        QTest::newRow("device path") << "/dev/ttyUSB0" << K::None << "" << 0 << "";
    }
    void addresses() {
        QFETCH(QString, path);
        QFETCH(RemoteAddress::Kind, kind);
        QFETCH(QString, hostAndPort);
        QFETCH(int, fixedBaud);
        QFETCH(QString, error);
        const RemoteAddress a = ParseRemoteAddress(path);
        QCOMPARE(a.kind, kind);
        // A malformed network address still counts as a network path, so it is reported as such
        // and not tried as a device file.
        QCOMPARE(IsRemotePortPath(path), kind != RemoteAddress::None);
        QVERIFY2(a.error.contains(error), qPrintable(a.error));
        // Every string contains the empty one, so the check above passes by itself for rows
        // without an expected error; this line is what catches an unexpected one.
        QCOMPARE(a.error.isEmpty(), error.isEmpty());
        if (!a.valid()) return;
        QCOMPARE(a.hostAndPort(), hostAndPort);
        QCOMPARE(a.fixedBaud, fixedBaud);
        QCOMPARE(FixedBaudOfPort(path), fixedBaud);
    }

    // Network ports stand in the table as they are written; a malformed one
    // is left out with its reason, and one server named twice is one port.
    void inThePortTable() {
        QStringList warnings;
        // COM7 is dropped for want of a rate. COM8 differs from COM5 only in the case of its
        // scheme, so it is the same server and is dropped as a repeat, which leaves two of the
        // four.
        const QList<PortMapping> entries = ParsePortsVariable(
            "COM5=rfc2217://10.0.0.5:4001,COM6=tcp://10.0.0.5:4002?baud=57600,COM7=tcp://10.0.0.5:4003,"
            "COM8=RFC2217://10.0.0.5:4001",
            "/dev", warnings);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].Path, QStringLiteral("rfc2217://10.0.0.5:4001"));
        QCOMPARE(entries[1].Path, QStringLiteral("tcp://10.0.0.5:4002?baud=57600"));
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings[0].contains("COM7") && warnings[0].contains("line speed"), qPrintable(warnings[0]));
        QVERIFY2(warnings[1].contains("already COM5"), qPrintable(warnings[1]));
    }

    // Bytes from the server, as the reads cut them: the line's data comes out
    // whole and clean, and the negotiation is answered once.
    void decode_data() {
        QTest::addColumn<QByteArrayList>("reads");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("replies");
        QTest::addColumn<QByteArray>("baudAnswer");  // value of a SET-BAUDRATE answer, if one came
        QTest::newRow("plain data") << QByteArrayList{"#1\r\nok\n\r"} << QByteArray("#1\r\nok\n\r") << QByteArray()
                                    << QByteArray();
        // A data byte 0xFF travels doubled, since a single one would start a command.
        QTest::newRow("escaped 0xFF") << QByteArrayList{bytes({'a', IAC, IAC, 'b'})} << bytes({'a', 255, 'b'})
                                      << QByteArray() << QByteArray();
        // The first read ends in the middle of the pair, so the codec has to remember the open IAC
        // from one decode() call to the next.
        QTest::newRow("escaped 0xFF cut between its bytes") << QByteArrayList{bytes({'a', IAC}), bytes({IAC, 'b'})}
                                                            << bytes({'a', 255, 'b'}) << QByteArray() << QByteArray();
        // The reply is made only once the option number has arrived in the third read; the data on
        // both sides of the offer is kept.
        QTest::newRow("offer cut in three") << QByteArrayList{bytes({'x', IAC}), bytes({WILL}), bytes({3, 'y'})}
                                            << QByteArray("xy") << bytes({IAC, DO, 3}) << QByteArray();
        QTest::newRow("echo refused") << QByteArrayList{bytes({IAC, WILL, 1})} << QByteArray() << bytes({IAC, DONT, 1})
                                      << QByteArray();
        // An option the codec does not know is declined. The command ends with the option number,
        // so the 'k' behind it is data again.
        QTest::newRow("unknown option asked of us")
            << QByteArrayList{bytes({IAC, DO, 24, 'k'})} << QByteArray("k") << bytes({IAC, WONT, 24}) << QByteArray();
        // The greeting offered options 0 and 44 and asked for 0, so these three are the server's
        // consent. Replying to consent could keep both sides answering each other without end.
        QTest::newRow("answers to our own offers are not answered")
            << QByteArrayList{bytes({IAC, DO, 44, IAC, DO, 0, IAC, WILL, 0})} << QByteArray() << QByteArray()
            << QByteArray();
        // Only a change of state is answered: the first WILL 3 gets its DO, the second finds the
        // option already on.
        QTest::newRow("a repeated agreement is not answered")
            << QByteArrayList{bytes({IAC, DO, 0, IAC, DO, 0, IAC, WILL, 3, IAC, WILL, 3})} << QByteArray()
            << bytes({IAC, DO, 3}) << QByteArray();
        // The withdrawal does change the state, from on to off, so unlike the agreement before it,
        // it is confirmed with WONT.
        QTest::newRow("binary withdrawn is confirmed") << QByteArrayList{bytes({IAC, DO, 0, IAC, DONT, 0})}
                                                       << QByteArray() << bytes({IAC, WONT, 0}) << QByteArray();
        // The value is spread over two reads and its closing IAC SE over the next two. The four
        // value bytes 00 00 E1 00 make 0xE100 = 57600, and only the 'o' and 'k' around the command
        // come out as data.
        QTest::newRow("rate answer cut inside")
            << QByteArrayList{bytes({'o', IAC, SB, 44, 101, 0, 0}), bytes({0xE1, 0, IAC}), bytes({SE, 'k'})}
            << QByteArray("ok") << QByteArray() << bytes({0, 0, 0xE1, 0});
        // Inside the option data a doubled IAC is one value byte, 0xFF; the single IAC that
        // follows, together with SE, ends the command.
        QTest::newRow("0xFF inside a rate answer")
            << QByteArrayList{bytes({IAC, SB, 44, 101, 0, 1, 0xC2, IAC, IAC, IAC, SE})} << QByteArray() << QByteArray()
            << bytes({0, 1, 0xC2, 0xFF});
        // 241 and 249 are commands without an option number, so the very next byte is data.
        QTest::newRow("NOP and go-ahead carry nothing") << QByteArrayList{bytes({'a', IAC, 241, 'b', IAC, 249, 'c'})}
                                                        << QByteArray("abc") << QByteArray() << QByteArray();
    }
    void decode() {
        QFETCH(QByteArrayList, reads);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, replies);
        QFETCH(QByteArray, baudAnswer);
        TelnetCodec codec;
        // The greeting has to be taken before anything is decoded, since it makes the offers that
        // the server's answers are measured against.
        QCOMPARE(codec.greeting(), bytes({IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 44}));
        QByteArray got, answered, rate;
        for (const QByteArray& r : reads) {
            got += codec.decode(r);
            // Replies are collected after each read and joined, so an answer given twice would
            // show up as extra bytes.
            answered += codec.takeReplies();
            // The server numbers its answers 100 above the command, so 101 answers the rate
            // command 1. Other answers are passed over, and rate stays empty if none came.
            for (const auto& a : codec.takeComPortAnswers())
                if (a.command == 101) rate = a.value;
        }
        QCOMPARE(got, data);
        QCOMPARE(answered, replies);
        QCOMPARE(rate, baudAnswer);
    }

    // The COM port option: taken, or refused (the server is a plain Telnet one).
    void comPortOption_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<TelnetCodec::ComPortState>("state");
        QTest::newRow("none yet") << QByteArray() << TelnetCodec::ComPortState::Asked;
        QTest::newRow("taken") << bytes({IAC, DO, 44}) << TelnetCodec::ComPortState::Accepted;
        QTest::newRow("refused") << bytes({IAC, DONT, 44}) << TelnetCodec::ComPortState::Refused;
    }
    void comPortOption() {
        QFETCH(QByteArray, answer);
        QFETCH(TelnetCodec::ComPortState, state);
        TelnetCodec codec;
        codec.greeting();
        // For the first row nothing is decoded and the state stays as the greeting left it, Asked.
        codec.decode(answer);
        QCOMPARE(codec.comPortState(), state);
        // Neither consent nor refusal gets a reply, as both already answer our own offer.
        QCOMPARE(codec.takeReplies(), QByteArray());
    }

    // Outside binary mode a lone CR goes as CR NUL; 0xFF is doubled either way.
    void encode_data() {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("binary: command as it is") << true << QByteArray("#1P1010?\r") << QByteArray("#1P1010?\r");
        QTest::newRow("binary: 0xFF doubled") << true << bytes({'a', 255, 'b'}) << bytes({'a', 255, 255, 'b'});
        // The expected text holds zero bytes, so its length is given: two groups of four bytes,
        // each ending in CR NUL. The CR of the next row is followed by LF and therefore gets no
        // NUL.
        QTest::newRow("text: lone CR") << false << QByteArray("#1\r#2\r") << QByteArray("#1\r\0#2\r\0", 8);
        QTest::newRow("text: CR LF kept") << false << QByteArray("a\r\n") << QByteArray("a\r\n");
        QTest::newRow("text: 0xFF doubled") << false << bytes({255}) << bytes({255, 255});
    }
    void encode() {
        QFETCH(bool, binary);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, sent);
        TelnetCodec codec;
        codec.greeting();
        // The server's answer to our offer of option 0 decides how we send: DO turns binary mode
        // on, DONT leaves text mode.
        codec.decode(binary ? bytes({IAC, DO, 0}) : bytes({IAC, DONT, 0}));
        QCOMPARE(codec.sendsBinary(), binary);
        QCOMPARE(codec.encode(data), sent);
    }

    // Rate values go in network order, with an IAC byte in them doubled.
    void comPortCommands() {
        // 57600 is 0xE100, sent as four bytes with the highest first: 00 00 E1 00.
        QCOMPARE(TelnetCodec::setBaudrate(57600), bytes({IAC, SB, 44, 1, 0, 0, 0xE1, 0, IAC, SE}));
        // The low byte of this value is 0xFF, so it is doubled; the third IAC belongs to the
        // closing IAC SE.
        QCOMPARE(TelnetCodec::setBaudrate(0x0001C2FF), bytes({IAC, SB, 44, 1, 0, 1, 0xC2, IAC, IAC, IAC, SE}));
        // Control commands carry a single value byte: command 5 with value 8 switches DTR on.
        QCOMPARE(TelnetCodec::comPortCommand(TelnetCodec::SetControl, QByteArray(1, char(TelnetCodec::DtrOn))),
                 bytes({IAC, SB, 44, 5, 8, IAC, SE}));
    }
};

QTEST_GUILESS_MAIN(TestSerialRemote)
#include "test_serial_remote.moc"
