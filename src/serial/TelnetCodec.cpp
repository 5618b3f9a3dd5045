#include "serial/TelnetCodec.h"

namespace {
QByteArray triple(unsigned char a, unsigned char b, unsigned char c) {
    QByteArray out(3, '\0');
    out[0] = char(a);
    out[1] = char(b);
    out[2] = char(c);
    return out;
}
}  // namespace

QByteArray TelnetCodec::greeting() {
    m_local[Binary] = m_remote[Binary] = m_local[ComPort] = Asked;
    m_comPort = ComPortState::Asked;
    return triple(IAC, WILL, Binary) + triple(IAC, DO, Binary) + triple(IAC, WILL, ComPort);
}

QByteArray TelnetCodec::encode(const QByteArray& data) const {
    QByteArray out;
    out.reserve(data.size() + 8);
    const bool binary = sendsBinary();
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        out += c;
        if (uchar(c) == IAC) out += c;
        // Outside binary mode a lone CR is "CR NUL", or the server would
        // wait for the byte after it or take the pair as a line end.
        else if (!binary && c == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n'))
            out += '\0';
    }
    return out;
}

QByteArray TelnetCodec::comPortCommand(unsigned char command, const QByteArray& value) {
    QByteArray out = triple(IAC, SB, ComPort);
    out += char(command);
    for (const char c : value) {
        out += c;
        if (uchar(c) == IAC) out += c;
    }
    out += char(IAC);
    out += char(SE);
    return out;
}

QByteArray TelnetCodec::setBaudrate(quint32 rate) {
    QByteArray v(4, '\0');
    for (int i = 0; i < 4; ++i) v[i] = char((rate >> (24 - 8 * i)) & 0xFF);
    return comPortCommand(SetBaudrate, v);
}

bool TelnetCodec::wanted(unsigned char option, bool local) {
    if (option == Binary) return true;
    if (option == ComPort) return local;
    if (option == SuppressGoAhead) return !local;  // the server's; we send no go-aheads anyway
    return false;
}

// Answers as RFC 1143 asks: a request that changes nothing gets no reply,
// and the answer to our own request is not answered again, so no loop starts.
void TelnetCodec::negotiate(unsigned char verb, unsigned char option) {
    const bool local = verb == DO || verb == DONT;
    const bool enable = verb == DO || verb == WILL;
    State& state = local ? m_local[option] : m_remote[option];
    const unsigned char yes = local ? WILL : DO;
    const unsigned char no = local ? WONT : DONT;
    if (enable) {
        if (state == On) return;
        if (state == Asked || wanted(option, local)) {
            if (state == Off) m_replies += triple(IAC, yes, option);
            state = On;
        } else {
            m_replies += triple(IAC, no, option);
        }
    } else {
        if (state == On) m_replies += triple(IAC, no, option);
        state = Off;
    }
    if (local && option == ComPort) m_comPort = enable ? ComPortState::Accepted : ComPortState::Refused;
}

void TelnetCodec::endSub() {
    if (m_sub.size() >= 2 && uchar(m_sub[0]) == ComPort) m_answers.append({uchar(m_sub[1]), m_sub.mid(2)});
    m_sub.clear();
}

QByteArray TelnetCodec::decode(const QByteArray& bytes) {
    QByteArray data;
    data.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = uchar(ch);
        switch (m_parse) {
        case Data:
            if (c == IAC) {
                m_parse = Command;
            } else if (c == 0 && m_afterCr && m_remote[Binary] != On) {
                m_afterCr = false;
            } else {
                data += ch;
                m_afterCr = ch == '\r';
            }
            break;
        case Command:
            m_parse = Data;
            if (c == IAC) {
                data += ch;
                m_afterCr = false;
            } else if (c >= WILL && c <= DONT) {
                m_verb = c;
                m_parse = Negotiation;
            } else if (c == SB) {
                m_sub.clear();
                m_parse = Sub;
            }
            // Any other command (NOP, GA, AYT ...) carries nothing for the line.
            break;
        case Negotiation:
            negotiate(m_verb, c);
            m_parse = Data;
            break;
        case Sub:
            if (c == IAC)
                m_parse = SubCommand;
            else if (m_sub.size() < 1024)  // a runaway subnegotiation is cut short, not kept
                m_sub += ch;
            break;
        case SubCommand:
            if (c == IAC) {
                m_sub += ch;
                m_parse = Sub;
            } else {
                // IAC SE, or a command that ends the subnegotiation just as well.
                endSub();
                m_parse = Data;
            }
            break;
        }
    }
    return data;
}

QByteArray TelnetCodec::takeReplies() {
    return std::exchange(m_replies, {});
}

QList<TelnetCodec::ComPortAnswer> TelnetCodec::takeComPortAnswers() {
    return std::exchange(m_answers, {});
}
