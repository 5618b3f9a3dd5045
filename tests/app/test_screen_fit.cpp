// The main window on a laptop screen (the screen the test runs on, named in
// DRIX_SCREEN: CMakeLists gives the offscreen platform 1366x768 and
// 1024x768), in both languages, in the states that crowd it: a program
// running, the terminal open, the list loading, the manual window, a long
// port message. Geometry, not pixels: no visible control overlaps its
// neighbour or runs past its window, no text is cut, every window lies
// inside the screen. DRIX_LAYOUT_SHOTS=folder keeps a picture of each case.
#include "MainWindowFixture.h"

#include "app/MainLayout.h"
#include "app/pages/ParameterPage.h"
#include "app/pages/ProgramPage.h"
#include "app/windows/Unit2.h"
#include "connection/PortProblemText.h"
#include "ui_Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>

namespace {
const char kByIdPath[] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9X1-if00-port0";

QString name(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Why the widget's own text does not fit it; empty when it does.
QString cutText(QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().trimmed().isEmpty() || !l->pixmap().isNull()) return {};
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap() || Qt::mightBeRichText(l->text())) {
            // Wrapped text may take more lines, as long as they are there.
            if (l->heightForWidth(l->width()) <= l->height()) return {};
            return QStringLiteral("needs %1 px height, has %2").arg(l->heightForWidth(l->width())).arg(l->height());
        }
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
        const int tall = int(lines.size()) * fm.height();
        if (widest <= room.width() && tall <= room.height() + fm.descent()) return {};
        return QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
            .arg(l->text())
            .arg(widest)
            .arg(tall)
            .arg(room.width())
            .arg(room.height());
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (text.trimmed().isEmpty()) return {};
        // Check boxes and radio buttons: indicator, gap and text.
        int needed = fm.horizontalAdvance(text) + 6;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            needed = b->sizeHint().width();
        else if (!b->icon().isNull())
            needed += b->iconSize().width() + 4;
        if (needed <= b->width()) return {};
        return QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(b->width());
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const int needed = fm.horizontalAdvance(g->title().trimmed()) + 12;
        if (g->title().trimmed().isEmpty() || needed <= g->width()) return {};
        return QStringLiteral("title \"%1\" needs %2 px, has %3").arg(g->title()).arg(needed).arg(g->width());
    }
    return {};
}

// Every fault of the visible children of `parent`, and of theirs: two
// siblings overlapping, a child running past its parent's edge, a cut text.
void collectFaults(QWidget* parent, QStringList& faults) {
    QList<QWidget*> shown;
    for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && w->isVisible()) shown << w;
    for (int i = 0; i < shown.size(); ++i) {
        QWidget* a = shown[i];
        if (!parent->rect().contains(a->geometry()))
            faults << QStringLiteral("%1 %2 runs past %3 %4")
                          .arg(name(a), rectText(a->geometry()), name(parent), rectText(parent->rect()));
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget* b = shown[j];
            if (a->geometry().intersects(b->geometry()))
                faults << QStringLiteral("%1 %2 overlaps %3 %4")
                              .arg(name(a), rectText(a->geometry()), name(b), rectText(b->geometry()));
        }
        if (const QString cut = cutText(a); !cut.isEmpty()) faults << name(a) + QStringLiteral(" cut: ") + cut;
        // The insides of composite widgets lay themselves out.
        if (qobject_cast<QGroupBox*>(a)) collectFaults(a, faults);
    }
}
}

class TestScreenFit : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> fx;
    TForm1* f = nullptr;
    QRect screen;

    void settle() { QTRY_VERIFY_WITH_TIMEOUT(f->Queue.empty() && f->isEnabled(), 10000); }

    // Every fault of the tool's visible windows, each named.
    QStringList faults() {
        QStringList all;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
            if (!screen.contains(w->frameGeometry()))
                all << QStringLiteral("window %1 %2 is not inside the screen %3")
                           .arg(name(w), rectText(w->frameGeometry()), rectText(screen));
            if (auto* main = qobject_cast<QMainWindow*>(w)) {
                collectFaults(main->centralWidget(), all);
                collectFaults(main->statusBar(), all);
                // The bars and the central area share the window.
                collectFaults(main, all);
            } else {
                collectFaults(w, all);
            }
        }
        return all;
    }

    void keepShot(const QString& tag) {
        const QString folder = qEnvironmentVariable("DRIX_LAYOUT_SHOTS");
        if (folder.isEmpty()) return;
        QString file = qEnvironmentVariable("DRIX_SCREEN") + QLatin1Char(' ') + tag;
        file.replace(QLatin1Char(' '), QLatin1Char('_'));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
                w->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, file, name(w)));
    }

private slots:
    void initTestCase() {
        const QStringList size = qEnvironmentVariable("DRIX_SCREEN").split(QLatin1Char('x'));
        QVERIFY2(size.size() == 2, "DRIX_SCREEN names the screen the test expects, such as 1366x768");
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A platform that ignored the screen given would test another one.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(size[0].toInt(), size[1].toInt()));

        fx = std::make_unique<MainWindowFixture>("COM1=inproc:a", kAutoscan);
        fx->attachSim({});
        f = &fx->create();
        f->show();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*f), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f->ui->StringGrid2->isHidden(), 3000);
        // The title picture has gone.
        f->Timer6Timer();

        // A program that runs until it is stopped, so that "Programm läuft"
        // stands in the top line in every case.
        settle();
        f->BitBtn1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->S.ProgramReadActive && f->Queue.empty(), 10000);
        f->Program->setEditorText(QStringLiteral("L1 X=1 D=10 GT 1\n"));
        f->Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(!f->Program->Control.downloadRunning() && f->Queue.empty(), 20000);
        f->ui->Button1->click();
        QTRY_VERIFY_WITH_TIMEOUT(fx->sim->drive(1)->programRunning(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f->ui->Label20->isVisible(), 10000);
    }
    void cleanupTestCase() { fx.reset(); }

    // The top line's rule on its own: the progress bar gives way to the
    // running notice, never below a usable width, and the line's three
    // pieces stand in order without touching, the notice before the port text
    // whenever there is room for it.
    void topLineGivesWay_data() {
        QTest::addColumn<int>("portLeft");
        QTest::addColumn<int>("runningWidth");
        QTest::addColumn<int>("progressWidth");
        QTest::newRow("room for everything") << 600 << 100 << 150;
        QTest::newRow("the bar shrinks") << 428 << 100 << 79;
        QTest::newRow("the bar at its least") << 300 << 100 << 40;
    }
    void topLineGivesWay() {
        QFETCH(int, portLeft);
        QFETCH(int, runningWidth);
        QFETCH(int, progressWidth);
        const mainlayout::TopLine t = mainlayout::topLine(181, portLeft, 16, 150, 40, runningWidth);
        QCOMPARE(t.progress.width(), progressWidth);
        QCOMPARE(t.progress.left(), 191);
        QVERIFY(t.progress.right() < t.percent.left() && t.percent.right() < t.running.left());
        QCOMPARE(t.running.width(), runningWidth);
        if (progressWidth > 40) QVERIFY(t.running.right() < portLeft);
        for (const QRect& r : {t.progress, t.percent, t.running}) QVERIFY(r.top() >= 0 && r.bottom() < 16);
    }

    void init() {
        // Each case from the program view with nothing else open.
        if (f->S.TerminalOpen) f->closeTerminal();
        f->Form2->hide();
        f->reportNotice(QString());
        settle();
        f->BitBtn1Click();
    }

    void nothingOverlapsNothingIsCut_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("state");
        const QStringList states = {"program running",
                                    "program running, terminal open",
                                    "parameter view loading",
                                    "parameter view, terminal open",
                                    "manual window open",
                                    "long port message",
                                    "port gone"};
        for (int language : {1, 2})
            for (const QString& state : states)
                QTest::addRow("%s, %s", language == 1 ? "German" : "English", qPrintable(state)) << language << state;
    }
    void nothingOverlapsNothingIsCut() {
        QFETCH(int, language);
        QFETCH(QString, state);
        if (language == 1)
            f->Deutsch1Click();
        else
            f->english1Click();
        QVERIFY(f->ui->Label20->isVisible());
        if (state.startsWith("parameter view")) f->BitBtn2Click();
        if (state == "parameter view loading") f->Params->listingStarted();
        if (state.endsWith("terminal open")) {
            f->Terminal1Click();
            QTRY_VERIFY(f->ui->MemoRxD->isVisible());
        }
        if (state == "manual window open") {
            f->Manuell1Click();
            QTRY_VERIFY(f->Form2->isVisible());
        }
        // The longest a port's summary gets: a by-id name and the longest fault.
        if (state == "long port message") {
            PortProblem problem;
            problem.Fault = PortFault::NotAssigned;
            problem.Port = 1;
            problem.Path = QString::fromLatin1(kByIdPath);
            f->reportNotice(portProblemSummary(problem, language));
        }
        if (state == "port gone") f->reportNotice(deviceGoneSummary(1, kByIdPath, language));
        QVERIFY(f->ui->Label5->isVisible() && f->ui->Position->isVisible());
        QCoreApplication::processEvents();

        keepShot(QTest::currentDataTag());
        const QStringList found = faults();
        if (state == "parameter view loading") {
            f->Params->listingFinished(false);
            QTRY_VERIFY_WITH_TIMEOUT(f->ui->ProgressBar1->isHidden(), 3000);
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("\n") + found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestScreenFit)
#include "test_screen_fit.moc"
