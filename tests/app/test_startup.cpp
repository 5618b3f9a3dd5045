#include "MainWindowFixture.h"

#include "serial/Serial.h"
#include "ui_Unit1.h"

#include <QTest>

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void firstStartUp() {
        MainWindowFixture fx("COM3=inproc:s3,COM12=inproc:s12");
        TForm1& f = fx.create();
        QCOMPARE(f.S.PortNumberCount, 2);
        QCOMPARE(f.S.PortNumbers[1], 3);
        QCOMPARE(f.S.PortNumbers[2], 12);
        QCOMPARE(f.windowTitle(), QStringLiteral("BRENKA - DRIX/KDRIX Ansteuerung  V2.13"));
        QVERIFY(!f.isEnabled());
        QVERIFY(f.ui->Image1->isVisibleTo(&f));
        QVERIFY(f.timer(6)->isActive());
        QCOMPARE(f.ui->StringGrid1->rowCount(), 1000);
        QCOMPARE(f.ui->StringGrid1->item(9, 0)->text(), QStringLiteral("    9:#"));
        QCOMPARE(f.ui->StringGrid1->item(10, 0)->text(), QStringLiteral("  10:#"));
        QCOMPARE(f.ui->StringGrid1->item(100, 0)->text(), QStringLiteral("100:#"));
        QCOMPARE(f.ui->StringGrid1->item(0, 1)->text(), QStringLiteral("DRIX-Programm"));
        QCOMPARE(f.ui->StringGrid2->horizontalHeaderItem(0)->text(), f.S.text(64));
        QVERIFY(!f.S.text(64).isEmpty());

        // Without a settings file the tool connects directly to the first port.
        QCOMPARE(f.Serial1->COMPort(), 3);
        QVERIFY(f.Serial1->Active());
        QCOMPARE(fx.written.value(0), QByteArray("#0quit\r"));

        f.Timer6Timer();
        QVERIFY(!f.ui->Image1->isVisibleTo(&f));
        QVERIFY(!f.timer(6)->isActive());
        QVERIFY(f.ui->BitBtn1->isVisibleTo(&f));
        QVERIFY(f.ui->Position->isVisibleTo(&f));
    }

    void secondStartUpStartsClean() {
        MainWindowFixture fx;
        TForm1& f = fx.create();
        const int firstRun = f.Queue.size();
        QVERIFY(firstRun > 1);
        f.S.RxText = "#0quit";
        f.init_daten();
        QVERIFY(f.Queue.empty());
        QCOMPARE(f.Queue.PendingCount, 0);
        QVERIFY(f.S.RxText.isEmpty());
        QCOMPARE(f.S.LinkState, std::uint8_t(0));
        QVERIFY(!f.S.Connected);

        fx.written.clear();
        f.FormCreate();
        QCOMPARE(f.Queue.size(), firstRun);
        QCOMPARE(fx.written.value(0), QByteArray("#0quit\r"));
    }

    void shutdownSendsNothing() {
        MainWindowFixture fx;
        TForm1& f = fx.create();
        QVERIFY(f.Queue.size() > 1);
        InprocPort* port = InprocPort::find("a");
        fx.written.clear();
        f.close();
        QVERIFY(!f.Serial1->Active());
        QVERIFY(f.Queue.empty());
        for (int n = 1; n <= 21; ++n) QVERIFY2(!f.timer(n)->isActive(), qPrintable(QString::number(n)));
        // An answer that still arrives releases nothing.
        port->deliver("#0quit\r\nok0\n\r");
        QCoreApplication::processEvents();
        f.Liste_aktualisieren();
        QVERIFY(fx.written.isEmpty());
        QVERIFY(!QFile::exists(fx.dir.filePath("DRIX.ini")));
    }
};

QTEST_MAIN(TestStartUp)
#include "test_startup.moc"
