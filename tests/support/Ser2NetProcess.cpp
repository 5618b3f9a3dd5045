/*
 * Writes a ser2net configuration for one device, starts the server with it and waits until the
 * kernel shows its port as listening. The port is chosen once at construction and stays in the
 * configuration, so kill() followed by start() brings the server back at the same address. If the
 * configuration cannot be written, the constructor returns without starting anything. url() builds
 * the client's address from the same port and kind.
 */
#include "Ser2NetProcess.h"

#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace {
// A loopback port nobody listens on right now.
quint16 freePort() {
    QTcpServer probe;
    // Port 0 lets the kernel pick an unused one. The probe releases it when it goes out of scope.
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// Listening on 127.0.0.1:port, read from the kernel's table so that no test
// connection opens the device behind it.
bool listening(quint16 port) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Field 1 is the local address and field 3 the socket state, where 0A means listening.
        if (f.size() > 3 && f[1] == local && f[3] == "0A") return true;
    }
    return false;
}
}  // namespace

bool ser2netInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("ser2net"), {"/usr/sbin", "/usr/bin", "/sbin"}).isEmpty();
}

Ser2NetProcess::Ser2NetProcess(const QString& dir, const QString& device, Kind kind, int rawBaud, const QString& tlsKey,
                               const QString& tlsCert)
    : port(freePort()), m_config(dir + QStringLiteral("/ser2net.yaml")), m_kind(kind), m_baud(rawBaud) {
    QFile f(m_config);
    if (!f.open(QIODevice::WriteOnly)) return;
    QByteArray accepter = kind == RawTcp ? "tcp" : "telnet(rfc2217),tcp";
    if (kind == Rfc2217Tls)
        accepter =
            "telnet(rfc2217),ssl(key=" + QFile::encodeName(tlsKey) + ",cert=" + QFile::encodeName(tlsCert) + "),tcp";
    f.write("connection: &drive\n"
            "  accepter: " +
            accepter + ",127.0.0.1," + QByteArray::number(port) +
            "\n"
            "  connector: serialdev," +
            QFile::encodeName(device) + "," + QByteArray::number(rawBaud) + "n81,local\n");
    // Closing flushes the text to disk before the server reads it.
    f.close();
    start();
}

Ser2NetProcess::~Ser2NetProcess() {
    kill();
}

bool Ser2NetProcess::start() {
    if (process.state() != QProcess::NotRunning) return true;
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("ser2net"), {"/usr/sbin", "/usr/bin", "/sbin"});
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -n: in the foreground, so that it ends with the test.
    process.start(exe, {"-n", "-c", m_config});
    if (!process.waitForStarted(5000)) return false;
    // The wait also ends when the process dies, so a rejected configuration does not cost the full
    // 10 s; the second check then tells the two outcomes apart.
    return QTest::qWaitFor([this] { return listening(port) || process.state() == QProcess::NotRunning; }, 10000) &&
           process.state() == QProcess::Running;
}

void Ser2NetProcess::kill() {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    // Waits for the exit, so that a following start() does not find the old process still running
    // and return at once.
    process.waitForFinished(5000);
}

QString Ser2NetProcess::url() const {
    switch (m_kind) {
    case Rfc2217: return QStringLiteral("rfc2217://127.0.0.1:%1").arg(port);
    case Rfc2217Tls: return QStringLiteral("rfc2217+tls://127.0.0.1:%1").arg(port);
    // A raw socket has no means to set the rate, so the address below carries it for the client.
    case RawTcp: break;
    }
    return QStringLiteral("tcp://127.0.0.1:%1?baud=%2").arg(port).arg(m_baud);
}
