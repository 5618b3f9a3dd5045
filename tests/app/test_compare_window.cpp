// The compare view against the simulated controller: a parameter file with
// values that differ, one the drive takes, one it refuses, and rows that
// must never be written (the address, an output, the reset, a value with a
// second command behind it); and a second drive of an RS-485 bus. What
// reached the line and what the drives hold afterwards are checked, not
// what the view believes; then the differences as CSV.
#include "MainWindowFixture.h"

#include "app/CompareWindow.h"
#include "app/pages/ParameterFilesDisplay.h"
#include "app/windows/Unit3.h"
#include "ui_Unit1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

const QByteArray kFile = "DRIX-Parameter\r\n"
                         "Motorstrom:P1010=2500 [ mA]\r\n"
                         "Betriebsart:P1014=00\r\n"
                         "Rampe:P1018=20000 [ Hz/ms]\r\n"
                         "Adresse:P1050=7\r\n"
                         "Ausgang 1:P1201 (O1)=1\r\n"
                         "Ausgang 2:o02=1\r\n"
                         "Reset:P1004=3\r\n"
                         "Ruhestrom:P1007=1 P1004=3\r\n";

// Confirms every controller message until `done` holds.
bool confirmMessagesUntil(TForm1& f, const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        if (f.OKBottomDlg->isVisible()) f.OKBottomDlg->OKBtnClick();
        QTest::qWait(10);
    }
    return true;
}

const params::CompareRow* compared(const CompareWindow& w, const QString& key) {
    for (const params::CompareRow& r : w.Rows)
        if (r.key == key) return &r;
    return nullptr;
}

QString note(CompareWindow& w, const QString& key) {
    const int row = w.rowOfKey(key);
    return row < 0 ? QString() : w.table()->item(row, 4)->text();
}

bool checkable(CompareWindow& w, const QString& key) {
    const int row = w.rowOfKey(key);
    return row >= 0 && (w.table()->item(row, 0)->flags() & Qt::ItemIsUserCheckable);
}

bool marked(CompareWindow& w, const QString& key) {
    const int row = w.rowOfKey(key);
    return row >= 0 && w.table()->item(row, 0)->background().style() != Qt::NoBrush;
}

void tick(CompareWindow& w, const QString& key) {
    w.table()->item(w.rowOfKey(key), 0)->setCheckState(Qt::Checked);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

class TestCompareWindow : public QObject {
    Q_OBJECT
    QTemporaryDir files;

private slots:
    void fileAgainstDrive() {
        const QString path = files.filePath("machine.par");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kFile);
        }
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        fx.sim->drive(1)->execute("P1007=33");
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);

        // Opened from the Parameter menu.
        auto* entry = f.findChild<QAction*>(QStringLiteral("Vergleichen1"));
        QVERIFY(entry);
        QVERIFY(f.ui->Parameter1->actions().contains(entry));
        entry->trigger();
        CompareWindow& w = *f.Compare;
        QVERIFY(w.isVisible());

        QVERIFY(w.compareWithFile(path));
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy() && loaded(f), 30000);
        QCOMPARE(f.S.DriveAddress, QByteArray("1"));

        // Differing rows are marked; equal ones (leading zeros) are not.
        const params::CompareRow* current = compared(w, "P1010");
        QVERIFY(current);
        QCOMPARE(*current->drive, QStringLiteral("1000"));
        QCOMPARE(*current->other, QStringLiteral("2500"));
        QVERIFY(current->writable());
        QVERIFY(marked(w, "P1010") && checkable(w, "P1010"));
        QVERIFY(!compared(w, "P1014")->differs);
        QVERIFY(!marked(w, "P1014") && !checkable(w, "P1014"));
        QVERIFY(checkable(w, "P1018"));
        // Rows that may not be written differ, are marked, cannot be ticked and say why.
        for (const char* key : {"P1050", "P1201", "P1202", "P1004", "P1007"}) {
            QVERIFY2(compared(w, key) && compared(w, key)->differs, key);
            QVERIFY2(marked(w, key), key);
            QVERIFY2(!checkable(w, key), key);
            QVERIFY2(!note(w, key).isEmpty(), key);
        }
        QCOMPARE(note(w, "P1050"), params::refusalText(*compared(w, "P1050"), f.S.Language));

        // Only the differences.
        auto* only = w.findChild<QCheckBox*>(QStringLiteral("OnlyDifferences"));
        only->setChecked(true);
        QVERIFY(w.table()->isRowHidden(w.rowOfKey("P1014")));
        QVERIFY(!w.table()->isRowHidden(w.rowOfKey("P1010")));
        only->setChecked(false);
        QVERIFY(!w.table()->isRowHidden(w.rowOfKey("P1014")));

        // Tick the current and the ramp the drive refuses as too large; a
        // forbidden row slipped into the choice is still never sent.
        tick(w, "P1010");
        tick(w, "P1018");
        QCOMPARE(w.Chosen, (QSet<QString>{"P1010", "P1018"}));
        w.Chosen << "P1050"
                 << "P1201"
                 << "P1004"
                 << "P1007";
        fx.written.clear();
        auto* write = w.findChild<QPushButton*>(QStringLiteral("WriteChosen"));
        QVERIFY(write->isEnabled());
        write->click();
        QVERIFY(confirmMessagesUntil(
            f, [&] { return !f.Files->Sets.TransferActive && loaded(f) && !w.busy() && !w.WriteResult.isEmpty(); },
            60000));

        const QByteArray all = fx.allWritten();
        QVERIFY(all.contains("#1P1010=2500\r"));
        QVERIFY(all.contains("#1P1018=20000\r"));
        for (const char* never : {"P1050", "P1201", "O1=", "o02", "P1202", "P1004", "P1007", "P1014="})
            QVERIFY2(!all.contains(never), never);
        // Read back through the list, not taken from what was sent.
        QVERIFY(all.contains("listp"));
        SimDrive* drive = fx.sim->drive(1);
        QCOMPARE(drive->valueText("P1010"), QStringLiteral("2500"));
        QCOMPARE(drive->valueText("P1018"), QStringLiteral("50"));
        QCOMPARE(drive->valueText("P1050"), QStringLiteral("1"));
        QCOMPARE(drive->valueText("O1"), QStringLiteral("0"));
        QCOMPARE(drive->valueText("O2"), QStringLiteral("0"));
        QCOMPARE(drive->valueText("P1007"), QStringLiteral("33"));  // neither written nor reset

        QCOMPARE(w.WriteResult, (QHash<QString, bool>{{"P1010", true}, {"P1018", false}}));
        QVERIFY(!compared(w, "P1010")->differs);
        QVERIFY(compared(w, "P1018")->differs);
        QVERIFY(marked(w, "P1018"));
        QVERIFY(note(w, "P1010").contains(f.S.Language == 1 ? "geschrieben" : "written"));
        QVERIFY(!note(w, "P1018").isEmpty());
        QVERIFY(w.Chosen.isEmpty());

        // The other language: the view's words, the status line and the
        // drive's descriptions follow at once.
        QCOMPARE(w.windowTitle(), QStringLiteral("Parameter vergleichen"));
        auto* status = w.findChild<QLabel*>(QStringLiteral("CompareStatus"));
        QCOMPARE(status->text(), QStringLiteral("1 von 2 Zeilen hat die DRIX nicht übernommen."));
        f.english1Click();
        QCOMPARE(w.windowTitle(), QStringLiteral("Compare parameters"));
        QCOMPARE(status->text(), QStringLiteral("The DRIX did not take 1 of 2 rows."));
        QCOMPARE(w.table()->horizontalHeaderItem(3)->text(), QStringLiteral("File machine.par"));
        QCOMPARE(w.table()->item(w.rowOfKey("P1010"), 1)->text(), QStringLiteral("Motor current"));
        QCOMPARE(note(w, "P1018"), QStringLiteral("not taken by the DRIX"));
        QCOMPARE(entry->text(), QStringLiteral("&Compare parameters..."));
        f.Deutsch1Click();
        QCOMPARE(w.table()->item(w.rowOfKey("P1010"), 1)->text(), QStringLiteral("Motorstrom"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);

        // The differences as CSV: the rows that still differ, quoted, UTF-8.
        const QString csv = files.filePath("diff.csv");
        QVERIFY(w.exportTo(csv));
        const QString text = QString::fromUtf8(readAll(csv));
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 6);
        QVERIFY2(lines[0].startsWith("\"Parameter\",\""), qPrintable(lines[0]));
        QVERIFY2(text.contains("\"P1018\",\""), qPrintable(text));
        QVERIFY(text.contains("\",\"50\",\"20000\"\r\n"));
        QVERIFY(text.contains("\",\"1\",\"7\"\r\n"));  // the address row differs, though never written
        QVERIFY(!text.contains("\"P1010\""));
        QVERIFY(!text.contains("\"P1014\""));
        // Nothing to export: the good file stays as it was.
        const QByteArray before = readAll(csv);
        w.Rows.clear();
        QVERIFY(!w.exportTo(csv));
        QCOMPARE(readAll(csv), before);
    }

    // Another drive of the bus: its list is read at its address, the view
    // returns to the connected drive, and writing changes only that one.
    void otherDriveOfTheBus() {
        SimBusOptions bus;
        bus.addresses = {1, 7};
        bus.rs485 = true;
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim(bus);
        fx.sim->drive(7)->execute("P1010=3000");
        fx.sim->drive(7)->execute("O1=1");
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 60000);
        QCOMPARE(f.S.DriveAddress, QByteArray("1"));
        CompareWindow& w = *f.Compare;
        w.show();
        auto* choice = w.findChild<QComboBox*>(QStringLiteral("OtherDrive"));
        QCOMPARE(choice->count(), 1);
        QCOMPARE(choice->currentData().toInt(), 7);

        fx.written.clear();
        w.findChild<QPushButton*>(QStringLiteral("CompareDrive"))->click();
        QVERIFY(w.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy() && loaded(f) && !w.Rows.isEmpty(), 60000);
        // The connected drive is drive 1 again, its list read after the other's.
        QCOMPARE(f.S.DriveAddress, QByteArray("1"));
        const QByteArray read = fx.allWritten();
        QVERIFY(read.contains("#7listp"));
        QVERIFY(read.lastIndexOf("#1listp") > read.indexOf("#7listp"));
        QVERIFY(!read.contains("#7P"));

        const params::CompareRow* address = compared(w, "P1050");
        QVERIFY(address && address->differs && !checkable(w, "P1050"));
        QCOMPARE(*address->drive, QStringLiteral("1"));
        QCOMPARE(*address->other, QStringLiteral("7"));
        QVERIFY(compared(w, "P1201") && compared(w, "P1201")->differs && !checkable(w, "P1201"));
        const params::CompareRow* current = compared(w, "P1010");
        QVERIFY(current && current->writable());
        QCOMPARE(*current->other, QStringLiteral("3000"));

        fx.written.clear();
        tick(w, "P1010");
        w.Chosen << "P1050"
                 << "P1201";
        QVERIFY(w.writeChosen());
        QVERIFY(confirmMessagesUntil(
            f, [&] { return !f.Files->Sets.TransferActive && loaded(f) && !w.WriteResult.isEmpty(); }, 60000));
        const QByteArray all = fx.allWritten();
        QVERIFY(all.contains("#1P1010=3000\r"));
        for (const char* never : {"P1050=", "P1201=", "O1=", "#7P"}) QVERIFY2(!all.contains(never), never);
        QCOMPARE(fx.sim->drive(1)->valueText("P1010"), QStringLiteral("3000"));
        QCOMPARE(fx.sim->drive(1)->valueText("P1050"), QStringLiteral("1"));
        QCOMPARE(fx.sim->drive(1)->valueText("O1"), QStringLiteral("0"));
        QCOMPARE(fx.sim->drive(7)->valueText("P1010"), QStringLiteral("3000"));
        QCOMPARE(fx.sim->drive(7)->valueText("O1"), QStringLiteral("1"));
        QCOMPARE(w.WriteResult, (QHash<QString, bool>{{"P1010", true}}));
    }
};

QTEST_MAIN(TestCompareWindow)
#include "test_compare_window.moc"
