// The search over real pseudo-terminals: a silent port and the drix-sim
// executable on another, named in the port table as an installation would.
#include "MainWindowFixture.h"

#include "app/pages/ParameterPage.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"

#include <QProcess>
#include <QTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Starts the simulator as a separate process, lists its link as COM2 behind an unanswering COM1,
// and waits for the main window to connect. The result must name COM2, 57600 baud and drive 3, so
// the search has to get past the first port. The window is destroyed before the simulator is
// stopped.
class TestPtySearch : public QObject {
    Q_OBJECT
private slots:
    void searchFindsTheSimulatorBehindAPseudoTerminal() {
        QTemporaryDir tmp;
        // A port where nobody answers.
        const int silent = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(silent >= 0);
        // The slave side can be opened by path only after both calls succeed.
        QVERIFY(grantpt(silent) == 0 && unlockpt(silent) == 0);
        // ptsname may return a static buffer, so the path is copied at once.
        const QString silentPath = QString::fromLatin1(ptsname(silent));

        QProcess sim;
        const QString link = tmp.filePath("sim0");
        sim.start(QStringLiteral(DRIX_SIM_EXE), {"--baud", "57600", "--drives", "3", "--link", link});
        QVERIFY(sim.waitForStarted(5000));
        // The link is checked only after the simulator's first output, not merely after process
        // start.
        QVERIFY(sim.waitForReadyRead(5000));
        QVERIFY(QFileInfo::exists(link));

        {
            MainWindowFixture fx("COM1=" + silentPath + ",COM2=" + link, "DRIX Schnittstellendaten:\r\nAutoscan=1\r\n");
            TForm1& f = fx.create();
            QCOMPARE(f.S.PortNumberCount, 2);
            // Connected alone is not enough: the window must be enabled again and the list-load
            // watchdog stopped before the row count is read.
            QTRY_VERIFY_WITH_TIMEOUT(f.isEnabled() && f.S.Connected && !f.Search->listLoadWatchdog.isActive(), 40000);
            QCOMPARE(f.S.InterfaceText, QStringLiteral("COM2:57600 Baud - address "));
            QCOMPARE(f.S.DriveAddress, QByteArray("3"));
            QVERIFY(f.S.ParamRowCount > 150);
            QTRY_VERIFY_WITH_TIMEOUT(!f.ui->StringGrid2->isHidden(), 3000);
        }
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
        ::close(silent);
    }
};

QTEST_MAIN(TestPtySearch)
#include "test_pty_search.moc"
