#pragma once
// The client side of a Telnet connection with the COM port option: what goes
// out is escaped (IAC doubled), what comes in is freed of Telnet commands,
// whichever way the reads cut them, and the option negotiation is answered.
// No sockets here: bytes in, bytes out.
#include <QByteArray>
#include <QList>
#include <array>

class TelnetCodec {
public:
    enum Byte : unsigned char {
        SE = 240,
        NOP = 241,
        SB = 250,
        WILL = 251,
        WONT = 252,
        DO = 253,
        DONT = 254,
        IAC = 255,
    };
    enum Option : unsigned char { Binary = 0, Echo = 1, SuppressGoAhead = 3, ComPort = 44 };
    // COM port option commands, client to server; the server answers with 100 added.
    enum ComPortCommand : unsigned char {
        SetBaudrate = 1,
        SetDataSize = 2,
        SetParity = 3,
        SetStopSize = 4,
        SetControl = 5,
        PurgeData = 12,
    };
    static constexpr unsigned char kServerOffset = 100;
    // SET-CONTROL values.
    enum Control : unsigned char {
        NoFlowControl = 1,
        XonXoffFlowControl = 2,
        HardwareFlowControl = 3,
        BreakOn = 5,
        BreakOff = 6,
        DtrOn = 8,
        DtrOff = 9,
        RtsOn = 11,
        RtsOff = 12,
    };

    struct ComPortAnswer {
        unsigned char command = 0;  // as the server sent it (101 answers SET-BAUDRATE)
        QByteArray value;
        bool operator==(const ComPortAnswer& o) const { return command == o.command && value == o.value; }
    };
    enum class ComPortState { Asked, Accepted, Refused };

    // What the client says first: binary both ways and the COM port option.
    QByteArray greeting();
    // Data for the line, escaped for the connection.
    QByteArray encode(const QByteArray& data) const;
    // A COM port option command with its value (IAC in the value doubled).
    static QByteArray comPortCommand(unsigned char command, const QByteArray& value);
    static QByteArray setBaudrate(quint32 rate);

    // Takes bytes as they came from the server; returns the line's data in them.
    // Replies owed to the server's negotiation collect in takeReplies().
    QByteArray decode(const QByteArray& bytes);
    QByteArray takeReplies();
    QList<ComPortAnswer> takeComPortAnswers();
    ComPortState comPortState() const { return m_comPort; }
    bool sendsBinary() const { return m_local[Binary] == On; }

private:
    enum State : unsigned char { Off, Asked, On };
    enum Parse { Data, Command, Negotiation, Sub, SubCommand };
    void negotiate(unsigned char verb, unsigned char option);
    void endSub();
    static bool wanted(unsigned char option, bool local);

    std::array<State, 256> m_local{};   // options this side performs
    std::array<State, 256> m_remote{};  // options the server performs
    ComPortState m_comPort = ComPortState::Asked;
    Parse m_parse = Data;
    unsigned char m_verb = 0;
    bool m_afterCr = false;  // the last data byte was CR (NVT: CR NUL is CR)
    QByteArray m_sub;
    QByteArray m_replies;
    QList<ComPortAnswer> m_answers;
};
