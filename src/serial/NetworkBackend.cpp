/*
 * Carries a serial line over a TCP connection, either raw or through Telnet with RFC 2217
 * commands, and with TLS where the address asks for it. open() connects and, for Telnet addresses,
 * negotiates the line settings; after that, socket signals bring bytes through the codec into
 * m_input, where read() and peek() find them. A backend opened with DiscardInput has no socket and
 * sends its line commands through another open backend with the same path. Two tables shared by
 * all instances support this: the open backends, and the paths whose lost connection is being
 * restored. Both are used without locks, so the backends belong on one thread.
 */
#include "serial/NetworkBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace {
// Every open network backend, so that a modem-line opening finds the line's
// connection to its address.
QList<QPointer<NetworkBackend>>& openBackends() {
    static QList<QPointer<NetworkBackend>> list;
    return list;
}

// Ports whose connection was lost: opening them again is the reconnect
// probing's, every second, from the window's own thread. A server that does
// not answer at all must not hold the window for the connect time-out at
// each try, so their connect goes on between the tries instead.
struct PendingConnect {
    // The application's child until taken, so that it never outlives it.
    QPointer<QTcpSocket> socket;
    // Runs from the start of the connect, not of the current try, so the time-out adds up over
    // several tries.
    QElapsedTimer started;
};
// Keyed by path. connectionLost() makes an entry and a successful connect removes it. Its mere
// presence sends connectSocket() to takeReconnection(); a null socket in it means that no connect
// is under way.
QHash<QString, PendingConnect>& reconnecting() {
    static QHash<QString, PendingConnect> ports;
    return ports;
}

// The socket's own reasons, in the words a user reads after "Cannot reach ...:".
QString reasonOf(const QAbstractSocket& socket, bool timedOut) {
    // Asked before the socket's error, because a connect given up by takeReconnection() on its own
    // clock may have left no error in the socket.
    if (timedOut) return QStringLiteral("no answer within %1 s").arg(NetworkBackend::kConnectTimeoutMs / 1000);
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("connection refused");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("host name not found");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("the server closed the connection");
    case QAbstractSocket::NetworkError: return QStringLiteral("network unreachable");
    case QAbstractSocket::SocketTimeoutError: return QStringLiteral("no answer in time");
    case QAbstractSocket::SslHandshakeFailedError:
        return QStringLiteral("the server's certificate was not accepted (%1)").arg(socket.errorString());
    default: return socket.errorString();
    }
}

// A server that vanished without closing (cable pulled, machine off) is
// noticed within seconds rather than after the system's quarter of an hour.
void watchForDeadPeer(qintptr fd) {
    if (fd < 0) return;
    // An idle connection is probed after 5 s and then every 2 s, and sent data may stay
    // unacknowledged for 10 s, so a silent peer is given up after roughly ten seconds.
    const int on = 1, idle = 5, interval = 2, count = 3;
    const unsigned userTimeoutMs = 10000;
    ::setsockopt(int(fd), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
}
}  // namespace

// The address is parsed once, here; a bad one is reported only by open().
NetworkBackend::NetworkBackend(const QString& path) : m_path(path), m_address(ParseRemoteAddress(path)) {}

NetworkBackend::~NetworkBackend() {
    close();
}

QString NetworkBackend::caFile() {
    // Empty when the variable is not set, in which case connectSocket() keeps the default list of
    // authorities.
    return qEnvironmentVariable("DRIX_TLS_CA");
}

bool NetworkBackend::open(const SerialLineSettings& settings) {
    // Reopening first ends the earlier connection, and bytes left from it are dropped so that they
    // are not read as new input.
    close();
    m_problem = PortProblem{};
    m_input.clear();
    if (!m_address.valid()) {
        fail(PortFault::Other, m_address.error);
        return false;
    }
    // Such an opening succeeds without any connection; its line commands return false until a line
    // connection with the same path is open.
    m_modemLinesOnly = settings.DiscardInput;
    if (!m_modemLinesOnly) {
        if (!connectSocket()) return false;
        if (m_address.telnet() && !negotiate(settings)) {
            close();
            return false;
        }
    }
    // Listed only after everything has succeeded. The close() above took out any earlier entry of
    // this object, so it is never listed twice.
    openBackends().removeAll(nullptr);
    openBackends().append(this);
    return true;
}

bool NetworkBackend::connectSocket() {
    // A close() before this may have left the flag set, and onDisconnected() would then ignore a
    // real loss.
    m_closing = false;
    // Telnet option state belongs to one connection, so each begins with a fresh codec.
    m_telnet = TelnetCodec{};
    // connectionLost() makes no reconnecting() entry for TLS addresses, so each try here starts
    // from scratch.
    if (m_address.kind == RemoteAddress::Rfc2217Tls) {
        if (!QSslSocket::supportsSsl()) {
            fail(PortFault::Unreachable, QStringLiteral("this system offers no TLS"));
            return false;
        }
        auto ssl = std::make_unique<QSslSocket>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Verification stays on in every case; a CA file only says whom to trust.
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!caFile().isEmpty()) {
            const QList<QSslCertificate> cas = QSslCertificate::fromPath(caFile(), QSsl::Pem);
            // A CA file that yields no certificate fails the opening instead of quietly falling
            // back to the default list.
            if (cas.isEmpty()) {
                fail(PortFault::Unreachable, QStringLiteral("no certificate could be read from %1").arg(caFile()));
                return false;
            }
            // Replaces the default list rather than adding to it: only these authorities are
            // accepted.
            config.setCaCertificates(cas);
        }
        ssl->setSslConfiguration(config);
        ssl->connectToHostEncrypted(m_address.host, m_address.port);
        const bool ok = ssl->waitForEncrypted(kConnectTimeoutMs);
        m_socket = std::move(ssl);
        if (!ok) {
            auto* s = static_cast<QSslSocket*>(m_socket.get());
            QString reason = reasonOf(*m_socket, m_socket->error() == QAbstractSocket::SocketTimeoutError);
            // A handshake error names the exact certificate problem, so it takes the place of the
            // more general reason.
            if (!s->sslHandshakeErrors().isEmpty())
                reason = QStringLiteral("the server's certificate was not accepted (%1)")
                             .arg(s->sslHandshakeErrors().first().errorString());
            fail(PortFault::Unreachable, reason);
            m_socket->abort();
            m_socket.reset();
            return false;
        }
    } else if (reconnecting().contains(m_path)) {
        // On failure the entry stays in the table, so the next try comes back to this branch.
        if (!takeReconnection()) return false;
    } else {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(m_address.host, m_address.port);
        if (!m_socket->waitForConnected(kConnectTimeoutMs)) {
            fail(PortFault::Unreachable, reasonOf(*m_socket, m_socket->error() == QAbstractSocket::SocketTimeoutError));
            m_socket->abort();
            m_socket.reset();
            return false;
        }
    }
    // From here the path counts as connected; a later opening takes the ordinary blocking connect
    // unless the connection is lost again.
    reconnecting().remove(m_path);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    watchForDeadPeer(m_socket->socketDescriptor());
    // The signals are joined only after the connect, so a failed attempt is reported by open()
    // alone and not also as a lost connection.
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &NetworkBackend::onSocketData);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &NetworkBackend::onDisconnected);
    // Some errors leave the connection standing; only one that ended it counts as a loss.
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState) onDisconnected();
    });
    connect(m_socket.get(), &QTcpSocket::bytesWritten, this, &NetworkBackend::onBytesWritten);
    return true;
}

// Makes one short try at a lost connection. It returns true with m_socket set, or false with
// either a connect still under way in the table or a failed one cleared away.
bool NetworkBackend::takeReconnection() {
    PendingConnect& pending = reconnecting()[m_path];
    if (!pending.socket) {
        pending.socket = new QTcpSocket(QCoreApplication::instance());
        pending.socket->connectToHost(m_address.host, m_address.port);
        pending.started.start();
    }
    QTcpSocket& socket = *pending.socket;
    // Qt's own wait would give the connect up when it times out; the socket
    // is watched here instead, and handed to Qt only once it has an answer.
    if (socket.state() == QAbstractSocket::ConnectingState && socket.socketDescriptor() >= 0) {
        // The socket turns writable when the connect succeeds, and poll() also returns when it
        // fails, so a result above 0 means there is an answer. waitForConnected(0) then only lets
        // Qt take note of it.
        pollfd p{int(socket.socketDescriptor()), POLLOUT, 0};
        if (::poll(&p, 1, kReconnectWaitMs) > 0) socket.waitForConnected(0);
    }
    if (socket.state() == QAbstractSocket::ConnectedState) {
        // The parent is taken off before m_socket becomes the owner; otherwise the application
        // would delete the socket as well.
        socket.setParent(nullptr);
        m_socket.reset(pending.socket.data());
        pending.socket.clear();
        return true;
    }
    const bool timedOut = pending.started.elapsed() >= kConnectTimeoutMs;
    if (socket.state() == QAbstractSocket::UnconnectedState || timedOut) {
        // Failed, or waited for long enough: the next try connects anew.
        fail(PortFault::Unreachable, reasonOf(socket, timedOut));
        socket.abort();
        // Deleting the socket nulls the QPointer, which is what makes the next call create a new
        // one.
        delete pending.socket.data();
        return false;
    }
    // The host lookup or connect goes on from the event loop, and the next try picks up the same
    // socket.
    fail(PortFault::Unreachable, QStringLiteral("no answer yet"));
    return false;
}

bool NetworkBackend::negotiate(const SerialLineSettings& s) {
    // Both tables are indexed by the setting's enum value, so their order must follow the enums:
    // StopBits of value 1 is sent as 3.
    static const unsigned char parities[] = {1, 2, 3, 4, 5};  // none, odd, even, mark, space
    static const unsigned char stopSizes[] = {1, 3, 2};       // 1, 1.5, 2
    QByteArray out = m_telnet.greeting();
    out += TelnetCodec::setBaudrate(quint32(s.Baudrate));
    // The command wants the number of bits itself, so an enum value of 4 goes out as 8.
    out += TelnetCodec::comPortCommand(TelnetCodec::SetDataSize, QByteArray(1, char(int(s.DataBits) + 4)));
    out += TelnetCodec::comPortCommand(TelnetCodec::SetParity, QByteArray(1, char(parities[s.Parity])));
    out += TelnetCodec::comPortCommand(TelnetCodec::SetStopSize, QByteArray(1, char(stopSizes[s.StopBits])));
    // If both kinds of flow control are set, RTS/CTS wins.
    const auto flow = s.RtsCts    ? TelnetCodec::HardwareFlowControl
                      : s.XOnXOff ? TelnetCodec::XonXoffFlowControl
                                  : TelnetCodec::NoFlowControl;
    out += TelnetCodec::comPortCommand(TelnetCodec::SetControl, QByteArray(1, char(flow)));
    // Cleared before the request goes out, so an answer from an earlier connection cannot count
    // for this one.
    m_baudAnswered = false;
    m_socket->write(out);
    m_socket->flush();
    // The rate must be in place before the first byte for the line goes out;
    // the server answers it. Modem lines are another matter: a server in
    // front of a pseudo-terminal never answers them, so they are not awaited.
    QElapsedTimer clock;
    clock.start();
    // waitForReadyRead() runs onSocketData(), which sets m_baudAnswered. The time left is worked
    // out anew each round, so a server that keeps sending other data cannot stretch the wait.
    while (!m_baudAnswered && m_telnet.comPortState() != TelnetCodec::ComPortState::Refused && m_socket &&
           m_socket->state() == QAbstractSocket::ConnectedState) {
        const qint64 left = kSettingsTimeoutMs - clock.elapsed();
        if (left <= 0 || !m_socket->waitForReadyRead(int(left))) break;
    }
    // Checked before the missing answer, so that a dropped connection is given as the reason and
    // not the baud rate.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        fail(PortFault::Unreachable, QStringLiteral("the server closed the connection"));
        return false;
    }
    if (!m_baudAnswered) {
        fail(PortFault::Setting,
             m_telnet.comPortState() == TelnetCodec::ComPortState::Refused
                 ? QStringLiteral("Baudrate %1: the server takes no line settings (RFC 2217); for a raw port "
                                  "use tcp://%2?baud=%1")
                       .arg(s.Baudrate)
                       .arg(m_address.hostAndPort())
                 : QStringLiteral("Baudrate %1: the server did not confirm it").arg(s.Baudrate));
        return false;
    }
    control(s.DtrDsr || s.DTRActive ? TelnetCodec::DtrOn : TelnetCodec::DtrOff);
    // With RTS/CTS flow control the line belongs to the flow control, so it is not set by hand.
    if (!s.RtsCts) control(s.RTSActive ? TelnetCodec::RtsOn : TelnetCodec::RtsOff);
    return true;
}

void NetworkBackend::onSocketData() {
    if (!m_socket) return;
    const QByteArray bytes = m_socket->readAll();
    QByteArray data = bytes;
    if (m_address.telnet()) {
        data = m_telnet.decode(bytes);
        // What the codec has to answer goes back at once, also while negotiate() is still waiting.
        const QByteArray replies = m_telnet.takeReplies();
        if (!replies.isEmpty()) m_socket->write(replies);
        // The server's answer carries the command's own code plus kServerOffset.
        for (const TelnetCodec::ComPortAnswer& a : m_telnet.takeComPortAnswers())
            if (a.command == TelnetCodec::SetBaudrate + TelnetCodec::kServerOffset) m_baudAnswered = true;
    }
    // A packet may hold nothing but Telnet commands; then there is no input to announce.
    if (data.isEmpty()) return;
    m_input += data;
    emit readyRead();
}

void NetworkBackend::onDisconnected() {
    // Our own close() is no loss, and a single loss can arrive through both disconnected and
    // errorOccurred, so only the first one counts.
    if (m_closing || lost()) return;
    connectionLost();
}

void NetworkBackend::connectionLost() {
    markLost();
    // The index operator alone creates the entry, with no socket yet; that is enough to steer the
    // next open() to takeReconnection().
    if (!m_modemLinesOnly && m_address.kind != RemoteAddress::Rfc2217Tls) reconnecting()[m_path];
    // The modem-line opening of the same port goes with it, as both ends of
    // an unplugged adapter do.
    for (const QPointer<NetworkBackend>& b : std::as_const(openBackends()))
        if (b && b != this && b->m_modemLinesOnly && b->m_path == m_path) b->markLost();
    // Not closed inside the socket's own signal.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void NetworkBackend::onBytesWritten() {
    // bytesWritten also comes after partial writes, so txEmpty waits until the socket's buffer is
    // empty.
    if (m_socket && m_socket->bytesToWrite() == 0) emit txEmpty();
}

void NetworkBackend::close() {
    // Taken off the list first, so that no modem-line opening picks this backend while it closes.
    openBackends().removeAll(this);
    if (!m_socket) return;
    m_closing = true;
    // From here the socket's signals no longer reach this object, so the wait below cannot run
    // onDisconnected().
    m_socket->disconnect(this);
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        // What is still queued goes out before the connection ends.
        m_socket->disconnectFromHost();
        // With nothing queued the socket may be unconnected already; otherwise it gets at most 500
        // ms, and abort() drops what is left.
        if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->waitForDisconnected(500);
    }
    m_socket->abort();
    // release() makes m_socket null at once, so other methods see a closed port, while the
    // deletion waits for the event loop in case the socket is still in use further up the call
    // stack.
    m_socket.release()->deleteLater();
}

qint64 NetworkBackend::read(char* data, qint64 max) {
    // With 5 bytes queued and max 3, 3 are copied and 2 remain; an empty queue or a negative max
    // gives 0.
    const qint64 n = std::min<qint64>(max, m_input.size());
    if (n <= 0) return 0;
    memcpy(data, m_input.constData(), size_t(n));
    m_input.remove(0, n);
    return n;
}

QByteArray NetworkBackend::peek() {
    return m_input;
}

qint64 NetworkBackend::write(const char* data, qint64 count) {
    if (m_modemLinesOnly || !m_socket || lost() || count <= 0) return 0;
    const QByteArray bytes(data, count);
    if (m_socket->write(m_address.telnet() ? m_telnet.encode(bytes) : bytes) < 0) return 0;
    m_socket->flush();
    // Counts the caller's bytes, not the length after encode(), so callers can compare it with
    // what they passed in.
    return count;
}

void NetworkBackend::waitForInput(int count, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // One packet may bring too few bytes, so the loop goes on with the time left: for 10 bytes
    // within 200 ms, 4 bytes arriving after 150 ms leave 50 ms for the other 6.
    while (m_socket && !lost() && m_input.size() < count) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !m_socket->waitForReadyRead(int(left))) break;
    }
}

int NetworkBackend::outQueue() {
    // Counts bytes still in the socket's own buffer, after Telnet encoding; what the system has
    // already taken is not included.
    return m_socket ? int(m_socket->bytesToWrite()) : 0;
}

// Matches the path text exactly and skips modem-line openings, so control() is passed on once at
// most and cannot go round in circles.
NetworkBackend* NetworkBackend::lineConnection() const {
    for (const QPointer<NetworkBackend>& b : std::as_const(openBackends()))
        if (b && b != this && !b->m_modemLinesOnly && b->m_path == m_path && b->m_socket) return b;
    return nullptr;
}

bool NetworkBackend::control(unsigned char value) {
    if (m_modemLinesOnly) {
        NetworkBackend* line = lineConnection();
        return line && line->control(value);
    }
    // A raw connection has no channel for line commands, so the request fails there.
    if (!m_address.telnet() || !m_socket || lost()) return false;
    m_socket->write(TelnetCodec::comPortCommand(TelnetCodec::SetControl, QByteArray(1, char(value))));
    m_socket->flush();
    // True means the command was sent; the server's answer is not awaited.
    return true;
}

bool NetworkBackend::setDtr(bool on) {
    return control(on ? TelnetCodec::DtrOn : TelnetCodec::DtrOff);
}

bool NetworkBackend::setRts(bool on) {
    return control(on ? TelnetCodec::RtsOn : TelnetCodec::RtsOff);
}

bool NetworkBackend::setBreak(bool on) {
    // On and off are separate commands, so the caller sets the length of a break by the time
    // between two calls.
    return control(on ? TelnetCodec::BreakOn : TelnetCodec::BreakOff);
}
