// Every text the windows show follows the chosen language: no German word
// left in the English windows, no English one in the German windows.
#include "MainWindowFixture.h"

#include "serial/SerialSettingsDialog.h"
#include "ui_Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

namespace {
// Text and tooltip of every control the user can see, and of every menu entry.
QStringList shownTexts() {
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        out << top->windowTitle();
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(top)) continue;
            const QString where = top->objectName() + '.' + w->objectName() + ": ";
            if (auto* l = qobject_cast<QLabel*>(w))
                out << where + l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                out << where + b->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                out << where + g->title();
            if (!w->toolTip().isEmpty()) out << where + w->toolTip();
        }
        for (QMenu* m : top->findChildren<QMenu*>())
            for (QAction* a : m->actions()) out << m->objectName() + ": " + a->text();
    }
    return out;
}
}

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    // The main window with the parameter list, the program editor and the
    // manual window open, switched to each language while they are open.
    void windowsFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("foreign");
        QTest::newRow("English")
            << 2
            << R"([äöüßÄÖÜ]|\b(und|Programm|Zeile|Spalte|Abbrechen|Adresse|Hilfe\w*|suchen|Fehler|Warnung|läuft|Geschw|Beschleunigung|Verlauf|Neuer|Schrittmotor)\b)";
        QTest::newRow("German")
            << 1 << R"(\b(address|cancel|Cancel|the|Save|Open|Running|running|Search|Help|program|Line|Column)\b)";
    }
    void windowsFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(QString, foreign);
        MainWindowFixture fx("COM1=inproc:a", "DRIX Schnittstellendaten:\r\nAutoscan=1\r\n");
        fx.attachSim({});
        TForm1& f = fx.create();
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        // Switched away and back, so that both directions are passed through.
        if (language == 1) f.english1Click();
        f.Manuell1Click();
        f.BitBtn1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.ui->Label11->text().isEmpty(), 10000);
        language == 2 ? f.english1Click() : f.Deutsch1Click();

        const QRegularExpression word(foreign);
        QStringList mixed;
        for (const QString& text : shownTexts())
            if (text.section(": ", 1).contains(word)) mixed << text;
        QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join('\n')));
        const QString fixedLine = f.statusBar()->findChild<QLabel*>("FixedLine")->text();
        QVERIFY(!fixedLine.contains(word));
        QVERIFY(f.ui->Label2->text().contains(language == 2 ? "baud - address" : "Baud - Adresse"));
    }

    // The interface line's state texts follow a switch made while they show.
    void interfaceStateFollowsTheLanguage() {
        MainWindowFixture fx("COM1=inproc:a", "DRIX Schnittstellendaten:\r\nAutoscan=0\r\n");
        TForm1& f = fx.create();
        f.ui->Label2->setText(QStringLiteral("Nicht verbunden"));
        f.english1Click();
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Not connected"));
        f.ui->Label2->setText(f.S.text(74));
        f.Deutsch1Click();
        QCOMPARE(f.ui->Label2->text(), f.S.TextCatalogue[1][74]);
        QVERIFY(f.S.TextCatalogue[1][74] != f.S.TextCatalogue[2][74]);
    }

    // The port settings dialog, written in English, speaks German in German.
    void portSettingsDialogFollowsTheLanguage() {
        MainWindowFixture fx("COM1=inproc:a", "DRIX Schnittstellendaten:\r\nAutoscan=0\r\n");
        TForm1& f = fx.create();
        for (int language : {1, 2, 1}) {
            language == 2 ? f.english1Click() : f.Deutsch1Click();
            TSerialSettingsDialog dialog;
            QStringList labels;
            for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
            const QStringList expected = language == 2 ? QStringList{"Data bits:", "Parity:", "Flow control:"}
                                                       : QStringList{"Datenbits:", "Parität:", "Flusssteuerung:"};
            for (const QString& text : expected) QVERIFY2(labels.contains(text), qPrintable(labels.join(", ")));
            QCOMPARE(dialog.ParityBox->itemText(0), language == 2 ? QStringLiteral("None") : QStringLiteral("Keine"));
        }
    }
};

QTEST_MAIN(TestLanguages)
#include "test_languages.moc"
