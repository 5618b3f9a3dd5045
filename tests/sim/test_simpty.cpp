// Starts the drix-sim executable and talks to it through its pseudo-terminal.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The tool's end of the line: the slave opened raw at a given speed.
class Port {
public:
    // Closes whatever is still open, so a failed check that leaves the test early does not leak
    // the descriptor.
    ~Port() { close(); }
    bool open(const QString& path, speed_t speed) {
        // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
        // O_NONBLOCK makes a read without data fail with EAGAIN, which readUntil expects.
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return m_fd >= 0 && setSpeed(speed);
    }
    bool setSpeed(speed_t speed) {
        termios tio{};
        if (::tcgetattr(m_fd, &tio) != 0) return false;
        ::cfmakeraw(&tio);
        // CLOCAL ignores the modem control lines and CREAD enables the receiver; cfmakeraw sets
        // neither.
        tio.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        // TCSANOW switches the rate at once, without waiting for output still queued.
        return ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
    }
    void close() {
        if (m_fd >= 0) ::close(m_fd);
        // With -1 here a second close does nothing, so a test may close the port early and leave
        // the rest to the destructor.
        m_fd = -1;
    }
    // A partial write counts as a failure; nothing is retried.
    bool write(const QByteArray& bytes) {
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Collects what arrives until `until` has been seen or the deadline passes.
    QByteArray readUntil(const QByteArray& until, int timeoutMs) {
        QByteArray got;
        QDeadlineTimer deadline(timeoutMs);
        // An empty `until` never ends the loop, so the call listens for the whole timeout; that is
        // how a test shows that nothing is sent. The result may also hold bytes read along with or
        // before `until`, so comparing it whole finds stray output too.
        while (!deadline.hasExpired() && (until.isEmpty() || !got.contains(until))) {
            pollfd p{m_fd, POLLIN, 0};
            // Waits for the time that is left, at least 1 ms. A timeout or an interrupted poll
            // goes back to the loop condition, which alone decides whether to give up.
            if (::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            // EAGAIN only means that nothing is there yet. Another error, such as the far end of
            // the terminal being gone, ends the wait early with what has arrived so far.
            if (n > 0)
                got.append(buffer, int(n));
            else if (n < 0 && errno != EAGAIN)
                break;
        }
        return got;
    }

private:
    int m_fd = -1;
};

// Runs the simulator as a child process and learns the terminal's path from its standard output.
// `path` is valid only after start() has returned true.
class Sim {
public:
    ~Sim() { stop(); }
    bool start(const QStringList& args) {
        process.setProgram(QStringLiteral(DRIX_SIM_EXE));
        process.setArguments(args);
        process.start();
        if (!process.waitForStarted(5000)) return false;
        // The first line printed is the slave's path. A line that does not start with a slash, or
        // none within 5 s, counts as a failed start.
        path = nextLine(5000);
        return path.startsWith(QLatin1Char('/'));
    }
    QString nextLine(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        // One wake-up may bring only part of a line, so this repeats until a line end is buffered
        // or the time is up. After a timeout the result is empty or an unfinished line.
        while (!process.canReadLine() && !deadline.hasExpired())
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    void stop() {
        // A process that has already ended, as after a test's own terminate(), is left alone.
        // Otherwise it is asked to quit first and killed only if it has not ended after 5 s.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) process.kill();
        }
    }

    QProcess process;
    QString path;
};

// The whole answer on the wire: the echoed command with its CR, an LF, then the version and the
// "ok", each ended by LF CR.
const QByteArray kVersionReply = "#1ver\r\nVersion 150612\n\rok0\n\r";

}  // namespace

// Each test starts its own process, so no simulator state passes from one test or data row to the
// next.
class TestSimPty : public QObject {
    Q_OBJECT
private slots:
    void answersOnlyAtItsRate_data();
    void answersOnlyAtItsRate();
    void survivesReopenAndQuitsCleanly();
    void vanishesAndReturns();
    void variantOptions();
    void rejectsBadVariantOptions_data();
    void rejectsBadVariantOptions();
};

void TestSimPty::answersOnlyAtItsRate_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rightSpeed");
    QTest::addColumn<int>("wrongSpeed");
    // The speeds are termios constants for the port, while --baud takes the rate as decimal text;
    // a row has to keep the two in step.
    QTest::newRow("default 19200") << QStringList() << int(B19200) << int(B9600);
    QTest::newRow("paced 9600") << QStringList{QStringLiteral("--baud"), QStringLiteral("9600"),
                                               QStringLiteral("--pace")}
                                << int(B9600) << int(B19200);
}

void TestSimPty::answersOnlyAtItsRate() {
    QFETCH(QStringList, args);
    QFETCH(int, rightSpeed);
    QFETCH(int, wrongSpeed);
    Sim sim;
    QVERIFY(sim.start(args));
    Port port;
    QVERIFY(port.open(sim.path, speed_t(rightSpeed)));
    QVERIFY(port.write("#1ver\r"));
    QCOMPARE(port.readUntil("ok0\n\r", 5000), kVersionReply);

    // A pseudo-terminal carries bytes unchanged at any speed setting, so the silence below has to
    // come from the simulator comparing the rates.
    QVERIFY(port.setSpeed(speed_t(wrongSpeed)));
    QVERIFY(port.write("#1ver\r"));
    // Listens for the full 500 ms; even an echo would fail.
    QCOMPARE(port.readUntil(QByteArray(), 500), QByteArray());

    // Back at the right rate, the garbled command is forgotten and the next one answered.
    QVERIFY(port.setSpeed(speed_t(rightSpeed)));
    QVERIFY(port.write("#1P265?\r"));
    // The comparison covers everything received, so a late answer to the command sent at the wrong
    // rate would show up in front.
    QCOMPARE(port.readUntil("ok0\n\r", 5000), QByteArray("#1P265?\r\nP265=0\n\rok0\n\r"));
}

void TestSimPty::survivesReopenAndQuitsCleanly() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("drix0"));
    Sim sim;
    QVERIFY(sim.start({QStringLiteral("--link"), link, QStringLiteral("--drives"), QStringLiteral("1,3")}));
    QVERIFY(QFileInfo(link).isSymLink());
    {
        // The inner block closes this port before the next one opens the same link.
        Port port;
        QVERIFY(port.open(link, B19200));
        QVERIFY(port.write("#3ver\r"));
        // Only the end is compared here; drive 3 must give the version although the command's echo
        // differs from kVersionReply.
        QVERIFY(port.readUntil("ok0\n\r", 5000).endsWith("Version 150612\n\rok0\n\r"));
    }
    // The slave is closed now; the simulator waits for the next open.
    Port again;
    QVERIFY(again.open(link, B19200));
    QVERIFY(again.write("#1ver\r"));
    QCOMPARE(again.readUntil("ok0\n\r", 5000), kVersionReply);

    sim.process.terminate();
    QVERIFY(sim.process.waitForFinished(5000));
    // A process that SIGTERM simply killed would report CrashExit. NormalExit with code 0 shows
    // that the simulator handled the signal and ended by itself.
    QCOMPARE(sim.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.process.exitCode(), 0);
    // The folder still exists at this point, so the link can only be gone because the simulator
    // removed it.
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestSimPty::vanishesAndReturns() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("drix0"));
    Sim sim;
    // One answered command is enough to make the terminal vanish, so the exchange below both
    // checks the reply and triggers the loss.
    QVERIFY(sim.start({QStringLiteral("--link"), link, QStringLiteral("--vanish-after"), QStringLiteral("1"),
                       QStringLiteral("--return-after"), QStringLiteral("300")}));
    Port port;
    QVERIFY(port.open(link, B19200));
    QVERIFY(port.write("#1ver\r"));
    QCOMPARE(port.readUntil("ok0\n\r", 5000), kVersionReply);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(link).isSymLink(), 5000);
    port.close();

    // On its return the simulator prints a path again, and the link has to lead to that one.
    const QString second = sim.nextLine(5000);
    QVERIFY(second.startsWith(QLatin1Char('/')));
    // Polls, so that the link may appear a little later than the printed line.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 5000);
    QCOMPARE(QFileInfo(link).symLinkTarget(), second);
    Port back;
    QVERIFY(back.open(link, B19200));
    QVERIFY(back.write("#1ver\r"));
    QCOMPARE(back.readUntil("ok0\n\r", 5000), kVersionReply);
}

void TestSimPty::variantOptions() {
    Sim sim;
    // With these options the expected replies start with LF and carry no echo of the command. The
    // three drives 7, 200 and 3 account for the three acknowledgements.
    QVERIFY(sim.start({QStringLiteral("--rs485"), QStringLiteral("--drives"), QStringLiteral("7,200,3"),
                       QStringLiteral("--line-end"), QStringLiteral("crlf"), QStringLiteral("--broadcast-acks"),
                       QStringLiteral("separate"), QStringLiteral("--broadcast-gap"), QStringLiteral("20"),
                       QStringLiteral("--pace"), QStringLiteral("--baud"), QStringLiteral("1200")}));
    Port port;
    QVERIFY(port.open(sim.path, B1200));

    // Three acknowledgements, 20 ms apart, behind the command's and their own wire time:
    // (10 + 3 x 6) bytes at 8.33 ms and two gaps make at least 273 ms. Only the lower bound
    // is certain on a loaded machine.
    const QByteArray acks = "\nok0\n\r\nok0\n\r\nok0\n\r";
    QElapsedTimer clock;
    clock.start();
    QVERIFY(port.write("#*p1035=0\r"));
    // The text waited for is the whole expected answer, so an echo or any other byte before it
    // fails the comparison.
    QCOMPARE(port.readUntil(acks, 5000), acks);
    QVERIFY2(clock.elapsed() >= 273, qPrintable(QString::number(clock.elapsed())));

    // The version line ends with CR LF; the "ok" keeps LF CR.
    clock.restart();
    QVERIFY(port.write("#7ver\r"));
    const QByteArray version = "\nVersion 150612\r\nok0\n\r";
    QCOMPARE(port.readUntil("ok0\n\r", 5000), version);
    // At 1200 baud a byte of ten bits takes 25/3 ms. The command has 6 bytes and the reply 22, so
    // 28 x 25 / 3 gives 233 ms. Multiplying first and dividing as integers rounds down, which
    // keeps this a lower bound.
    QVERIFY2(clock.elapsed() >= (6 + version.size()) * 25 / 3, qPrintable(QString::number(clock.elapsed())));
}

void TestSimPty::rejectsBadVariantOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("line end lf") << QStringList{QStringLiteral("--line-end"), QStringLiteral("lf")};
    QTest::newRow("broadcast acks both") << QStringList{QStringLiteral("--broadcast-acks"), QStringLiteral("both")};
    QTest::newRow("negative broadcast gap") << QStringList{QStringLiteral("--broadcast-gap"), QStringLiteral("-1")};
    QTest::newRow("broadcast gap not a number") << QStringList{QStringLiteral("--broadcast-gap"), QStringLiteral("x")};
}

void TestSimPty::rejectsBadVariantOptions() {
    QFETCH(QStringList, args);
    QProcess process;
    process.start(QStringLiteral(DRIX_SIM_EXE), args);
    // The simulator must end without being told to; one that accepted the option and kept running
    // would fail here.
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty());  // no terminal was opened
    QVERIFY(process.readAllStandardError().contains("drix-sim:"));
}

QTEST_GUILESS_MAIN(TestSimPty)
#include "test_simpty.moc"
