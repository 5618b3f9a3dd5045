// The access value in a whole session against the simulated controller: the
// connection writes it, the terminal types it (accepted, and once with a
// digit too many, which the controller rejects with a message quoting it),
// and a new search writes it again with the terminal open. Afterwards it must
// be nowhere: not in any widget's text, the message box, the traffic log as
// shown and as saved, stderr and the messages the tool logs, or any file the
// tool wrote.
#include "MainWindowFixture.h"

#include "app/pages/TrafficLogDisplay.h"
#include "app/windows/Unit3.h"
#include "ui_Unit1.h"
#include "ui_Unit3.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <QTextEdit>
#include <unistd.h>

namespace {

const QByteArray kValue = "12345678";  // what the fixture configures

// Every text a widget shows: its own, its window title, tooltip, items.
QStringList widgetTexts(QWidget* w) {
    QStringList t{w->windowTitle(), w->toolTip(), w->statusTip(), w->accessibleName()};
    if (auto* x = qobject_cast<QLabel*>(w)) t << x->text();
    if (auto* x = qobject_cast<QLineEdit*>(w)) t << x->text() << x->placeholderText();
    if (auto* x = qobject_cast<QPlainTextEdit*>(w)) t << x->toPlainText();
    if (auto* x = qobject_cast<QTextEdit*>(w)) t << x->toPlainText();
    if (auto* x = qobject_cast<QAbstractButton*>(w)) t << x->text();
    if (auto* x = qobject_cast<QGroupBox*>(w)) t << x->title();
    if (auto* x = qobject_cast<QStatusBar*>(w)) t << x->currentMessage();
    if (auto* x = qobject_cast<QMessageBox*>(w)) t << x->text() << x->informativeText() << x->detailedText();
    if (auto* x = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < x->count(); ++i) t << x->itemText(i);
    if (auto* x = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < x->count(); ++i) t << x->item(i)->text();
    if (auto* x = qobject_cast<QTableWidget*>(w))
        for (int r = 0; r < x->rowCount(); ++r)
            for (int c = 0; c < x->columnCount(); ++c)
                if (QTableWidgetItem* item = x->item(r, c)) t << item->text() << item->toolTip();
    if (auto* x = qobject_cast<QMenu*>(w))
        for (QAction* a : x->actions()) t << a->text() << a->toolTip() << a->statusTip();
    return t;
}

// Where the value shows on screen now, by widget; the input memo excepted,
// which holds what the user typed there.
QStringList valueOnScreen(TForm1& f) {
    QStringList found;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w == f.ui->MemoTxD) continue;
        for (const QString& text : widgetTexts(w))
            if (text.contains(QString::fromLatin1(kValue)))
                found
                    << QStringLiteral("%1 (%2): %3").arg(w->objectName(), w->metaObject()->className(), text.left(200));
    }
    return found;
}

void type(TForm1& f, const QByteArray& line) {
    QTest::keyClicks(f.ui->MemoTxD, QString::fromLatin1(line));
    QTest::keyClick(f.ui->MemoTxD, Qt::Key_Return);
}

// Redirects fd 2 into a file for as long as it lives.
struct StderrCapture {
    QTemporaryFile file;
    int saved = -1;
    StderrCapture() {
        file.open();
        fflush(stderr);
        saved = dup(2);
        dup2(file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    void restore() {
        if (saved < 0) return;
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }
    QByteArray text() {
        restore();
        QFile f(file.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Every message the tool logs through Qt (which a test's logger would
// otherwise take off stderr), passed on as before.
QStringList loggedMessages;
QtMessageHandler previousHandler = nullptr;
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    loggedMessages << text;
    if (previousHandler) previousHandler(type, context, text);
}

}

class TestSecrecy : public QObject {
    Q_OBJECT
private slots:
    void valueNowhereAfterASession() {
        StderrCapture err;
        previousHandler = qInstallMessageHandler(keepMessage);
        QStringList onScreen;
        const auto look = [&](const char* when) {
            for (const QString& s : valueOnScreen(*fx()))
                onScreen << QStringLiteral("%1: %2").arg(QLatin1String(when), s);
        };
        MainWindowFixture fixture("COM1=inproc:a", kAutoscan);
        fixture_ = &fixture;
        fixture.attachSim({});
        TForm1& f = fixture.create();
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QVERIFY(f.S.AccessValue == kValue);
        QVERIFY(fixture.allWritten().contains("p1716=" + kValue + "\r"));  // the controller needs it itself
        f.Traffic->show();
        look("connected");

        // The terminal: an accepted write, echoed.
        f.ui->Terminal1->trigger();
        f.ui->MemoTxD->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        type(f, "#1p1716=" + kValue);
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->MemoRxD->toPlainText().contains("p1716=********"), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        look("accepted in the terminal");

        // A digit too many: the controller rejects it, quoting what it got.
        type(f, "#1p1716=" + kValue + "9");
        QTRY_VERIFY_WITH_TIMEOUT(f.OKBottomDlg->isVisible(), 5000);
        QVERIFY2(f.OKBottomDlg->ui->Label1->text().contains("P1716="), qPrintable(f.OKBottomDlg->ui->Label1->text()));
        look("rejected, message shown");
        f.OKBottomDlg->OKBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);

        // A new search with the terminal open writes it once more.
        const int before = int(fixture.allWritten().count("p1716=" + kValue));
        f.ui->Automatisch1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.allWritten().count("p1716=" + kValue) > before && loaded(f), 30000);
        look("searched again");

        // The traffic log as shown and as saved.
        f.Traffic->refresh();
        const QByteArray shownLog = f.Traffic->text()->toPlainText().toLatin1();
        QVERIFY(shownLog.contains("p1716="));
        QVERIFY(f.Traffic->save(fixture.dir.filePath("traffic.txt"), false));
        QVERIFY(f.Traffic->save(fixture.dir.filePath("traffic.csv"), true));
        look("at the end");
        QVERIFY2(onScreen.isEmpty(), qPrintable(onScreen.join('\n')));
        QVERIFY(!shownLog.contains(kValue));
        QVERIFY(!f.S.RxText.contains(kValue));
        for (const QString& m : f.ShownMessages) QVERIFY2(!m.contains(QString::fromLatin1(kValue)), qPrintable(m));
        fixture.form.reset();
        fixture_ = nullptr;

        int files = 0;
        for (QDirIterator it(fixture.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(kValue), qPrintable(file.fileName()));
            ++files;
        }
        // The data files, the settings, the last find and both saved logs at least.
        QVERIFY2(files >= 7, qPrintable(QString::number(files)));
        QVERIFY(QFile::exists(fixture.dir.filePath("config/drix/last-search.ini")));
        qInstallMessageHandler(previousHandler);
        for (const QString& m : loggedMessages) QVERIFY2(!m.contains(QString::fromLatin1(kValue)), qPrintable(m));
        const QByteArray errText = err.text();
        QVERIFY2(!errText.contains(kValue), errText.constData());
    }

private:
    TForm1* fx() { return fixture_->form.get(); }
    MainWindowFixture* fixture_ = nullptr;
};

QTEST_MAIN(TestSecrecy)
#include "test_secrecy.moc"
