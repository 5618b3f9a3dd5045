// A network port whose connection was lost is tried again every second by
// the reconnect probing, on the window's thread. A server that then does not
// answer at all (machine gone, network down) must not hold each try for the
// whole connect time-out; the connect goes on between the tries, and the
// port opens once the server answers.
#include "serial/NetworkBackend.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A listening socket whose queue of connections is full and never taken:
// further connects to its port get no answer, as from a host that is gone.
struct SilentServer {
    int listener = -1, queued = -1;
    explicit SilentServer(quint16 port) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 0) != 0) {
            ::close(listener);
            listener = -1;
            return;
        }
        queued = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(queued, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~SilentServer() {
        if (queued >= 0) ::close(queued);
        if (listener >= 0) ::close(listener);
    }
};
}

class TestNetworkReconnect : public QObject {
    Q_OBJECT
private slots:
    void triesAfterALossDoNotWaitForASilentServer() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        const QString path = QStringLiteral("tcp://127.0.0.1:%1?baud=19200").arg(port);
        const SerialLineSettings settings;

        NetworkBackend line(path);
        QVERIFY(line.open(settings));
        QVERIFY(server.waitForNewConnection(2000));
        QTcpSocket* peer = server.nextPendingConnection();
        QVERIFY(peer);
        peer->abort();
        QTRY_VERIFY(line.lost());
        server.close();

        {
            SilentServer silent(port);
            QVERIFY(silent.listener >= 0);
            NetworkBackend again(path);
            QElapsedTimer clock;
            clock.start();
            QVERIFY(!again.open(settings));
            // Far below the connect time-out that a first open waits.
            QVERIFY2(clock.elapsed() < NetworkBackend::kConnectTimeoutMs / 2,
                     qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(again.problem().Fault, PortFault::Unreachable);
            QCOMPARE(again.problem().Detail, QStringLiteral("no answer yet"));
        }

        // The server answers again: a later try opens the port.
        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        NetworkBackend back(path);
        QTRY_VERIFY_WITH_TIMEOUT(back.open(settings), 10000);
        QVERIFY(server.waitForNewConnection(2000));
        QVERIFY(!back.lost());
    }

    // A port never lost waits for its server as before, and says why it failed.
    void aFirstOpenNamesTheRefusal() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        server.close();
        NetworkBackend line(QStringLiteral("tcp://127.0.0.1:%1?baud=19200").arg(port));
        QVERIFY(!line.open(SerialLineSettings{}));
        QCOMPARE(line.problem().Detail, QStringLiteral("connection refused"));
    }
};

QTEST_GUILESS_MAIN(TestNetworkReconnect)
#include "test_network_reconnect.moc"
