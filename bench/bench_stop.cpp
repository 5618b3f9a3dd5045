// Stop latency: the program's Stop pressed while the command in flight waits
// for a reply that was lost, through the link, a pseudo-terminal and drix-sim
// pacing both directions at the wire rate. Prints, on RS-232 and RS-485, the
// time from the press to the Stop's bytes leaving the tool, and to its
// acknowledgement being in, against the wire time of the Stop and its reply.
// No window: the line, the link and the program's run control alone.
#include "cli/CliLine.h"
#include "program/ProgramControl.h"
#include "serial/COMManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void stopBench(int baud, bool rs485, const QString& dir) {
    QProcess sim;
    const QString link = dir + QStringLiteral("/stop%1%2").arg(baud).arg(rs485 ? "b" : "a");
    QStringList args{"--baud", QString::number(baud), "--drives", "1", "--pace", "--drop-reply", "1", "--link", link};
    if (rs485) args << "--rs485";
    sim.start(QStringLiteral(DRIX_SIM_EXE), args);
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::printf("drix-sim did not start\n");
        return;
    }
    TCOMManagerConfig config;
    config.PortsVariable = "COM1=" + link;
    config.Watch = false;
    config.DeviceDir = dir + "/nodev";
    COMManager().Reset(config);

    CliLine line;
    QString error;
    if (!line.open(1, baud, rs485, &error)) {
        std::printf("COM1: %s\n", qPrintable(error));
        return;
    }
    line.S.DriveAddress = "1";
    line.S.DriveCount = 1;
    line.S.Connected = true;
    program::ProgramControl control(line.S, line.link, line.Poll);

    // The reply to this query is lost: it stays in flight for the whole run,
    // with ten more commands waiting behind it.
    line.link.send("#1P336?\r", rkStatus);
    for (int i = 0; i < 10; ++i) line.link.send("#P11?\r", rkStatus);
    waitFor([] { return false; }, 200);

    QElapsedTimer clock;
    qint64 writtenAt = -1;
    line.link.setTap([&](bool sent, const QByteArray& bytes) {
        if (sent && bytes == "#1s\r" && writtenAt < 0) writtenAt = clock.nsecsElapsed();
    });
    const int n = 20;
    std::vector<double> toLine, toAck, excess;
    double wire = 0;
    for (int i = 0; i < n; ++i) {
        writtenAt = -1;
        const quint64 r0 = line.link.BytesRead, w0 = line.link.BytesWritten;
        clock.start();
        control.stopProgram();
        if (!waitFor([&] { return line.link.urgentRepliesOwed() == 0 && writtenAt >= 0; }, 5000)) {
            std::printf("stop    %6d baud %s: the Stop was not acknowledged  DID NOT FINISH\n", baud,
                        rs485 ? "RS-485" : "RS-232");
            return;
        }
        const double acked = clock.nsecsElapsed() / 1e6;
        wire = double(line.link.BytesRead - r0 + line.link.BytesWritten - w0) * 10.0 * 1000.0 / baud;
        toLine.push_back(writtenAt / 1e6);
        toAck.push_back(acked);
        excess.push_back(acked - wire);
        waitFor([] { return false; }, 20);
    }
    const bool held = line.link.Queue.size() == 11;
    std::printf("stop    %6d baud %s: press to bytes on the line %.3f ms (median of %d, max %.3f); press to "
                "acknowledgement %.2f ms against %.2f ms wire time of the Stop and its reply, %.2f ms over it "
                "(max %.2f)%s\n",
                baud, rs485 ? "RS-485" : "RS-232", median(toLine), n, *std::max_element(toLine.begin(), toLine.end()),
                median(toAck), wire, median(excess), *std::max_element(excess.begin(), excess.end()),
                held ? "" : "  (the lost reply's queue moved)");
    sim.terminate();
    sim.waitForFinished(3000);
}

}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    for (bool rs485 : {false, true})
        for (int baud : {115200, 19200, 1200}) stopBench(baud, rs485, dir.path());
    return 0;
}
