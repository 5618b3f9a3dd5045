#pragma once
// A main window on in-process ports, optionally wired to a simulated line,
// in a scratch working directory holding the shipped data files.
#include "SimBus.h"
#include "app/Unit1.h"
#include "connection/DeviceSearch.h"
#include "serial/COMManager.h"
#include "serial/InprocPort.h"
// Each test also includes "ui_Unit1.h", so that its build generates it.
#include "ui_Unit1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <memory>

// A settings file that makes the tool search at start-up.
inline const QByteArray kAutoscan = "DRIX Schnittstellendaten:\r\nAutoscan=1\r\n";

// The window as a user finds it after start-up: connected, list loaded, poll running.
inline bool loaded(TForm1& f) {
    return f.isEnabled() && f.S.Connected && f.S.PollingActive && !f.Search->listLoadWatchdog.isActive();
}

// The grid row showing parameter `name`, -1 if none.
inline int rowOf(TForm1& f, const QString& name) {
    auto* t = f.ui->StringGrid2;
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 1) && t->item(r, 1)->text() == name) return r;
    return -1;
}

// The text of a grid cell, empty where the cell has no item.
inline QString cell(TForm1& f, int row, int col) {
    QTableWidgetItem* item = f.ui->StringGrid2->item(row, col);
    return item ? item->text() : QString();
}

// How often `part` stands in `all` (what the tool wrote, usually).
inline int count(const QByteArray& all, const QByteArray& part) {
    return int(all.count(part));
}

struct MainWindowFixture {
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    QList<QByteArray> written;  // everything the tool wrote, per write
    std::unique_ptr<SimBus> sim;
    std::unique_ptr<TForm1> form;
    // The simulated drives keep the wall clock's time, as real drives do: a
    // tick that comes late (a busy machine) advances them by the time that
    // passed, not by its nominal 5 ms.
    QTimer simClock;
    QElapsedTimer simElapsed;
    qint64 simUs = 0;
    QStringList portNames;

    // ports: "COM1=inproc:a,COM3=inproc:b"; each inproc endpoint is created.
    explicit MainWindowFixture(const QString& ports = QStringLiteral("COM1=inproc:a"), const QByteArray& drixIni = {}) {
        QDir::setCurrent(dir.path());
        for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
            QFile::copy(QStringLiteral(DRIX_DATA_DIR "/") + name, dir.filePath(name));
        if (!drixIni.isEmpty()) writeFile("DRIX.ini", drixIni);
        qputenv("DRIX_ACCESS_VALUE", "12345678");
        // What the tool keeps per user stays in the scratch folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        QDir().mkpath(dir.filePath("dev"));
        TCOMManagerConfig config;
        config.PortsVariable = ports;
        config.PortsFile = dir.filePath("ports.ini");
        config.DeviceDir = dir.filePath("dev");
        config.SysDir = dir.filePath("sys");
        config.Watch = false;
        for (const QString& entry : ports.split(',', Qt::SkipEmptyParts)) {
            const QString path = entry.section('=', 1);
            if (path.startsWith(InprocPort::kPrefix)) {
                InprocPort* p = InprocPort::create(path.mid(int(strlen(InprocPort::kPrefix))));
                portNames << p->name();
                p->onWrite = [this](const QByteArray& b) { written << b; };
            }
        }
        COMManager().Reset(config);
    }

    ~MainWindowFixture() {
        form.reset();
        for (const QString& name : portNames) InprocPort::remove(name);
        QDir::setCurrent(previousDir);
    }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Connects a simulated line to the endpoint `name`; its replies leave
    // only while the tool's port runs at the line's rate.
    // DRIX_SIM_TIMING (together, later, bytes) sets the reply timing of a
    // line whose test leaves it at the default, so that a whole test runs
    // under another profile.
    void attachSim(const SimBusOptions& given, const QString& name = QStringLiteral("a")) {
        SimBusOptions options = given;
        const QString timing = qEnvironmentVariable("DRIX_SIM_TIMING");
        if (!timing.isEmpty() && options.ackGapMs == kDefaultAckGapMs && !options.faults.byteByByte &&
            !applySimTiming(options, timing))
            qFatal("DRIX_SIM_TIMING: unknown profile %s", qPrintable(timing));
        sim = std::make_unique<SimBus>(options);
        InprocPort* port = InprocPort::find(name);
        QVERIFY(port);
        port->onWrite = [this, port](const QByteArray& b) {
            written << b;
            if (port->baud() == sim->options().baudRate)
                sim->feed(b);
            else
                sim->discardInput();
        };
        sim->onOutput = [port](const QByteArray& b) { port->deliver(b); };
        simClock.setInterval(5);
        QObject::connect(&simClock, &QTimer::timeout, [this] {
            const qint64 now = simElapsed.nsecsElapsed() / 1000;
            sim->advanceUs(now - simUs);
            simUs = now;
        });
        simElapsed.start();
        simUs = 0;
        simClock.start();
    }

    TForm1& create(bool runFormCreate = true) {
        form = std::make_unique<TForm1>(nullptr, runFormCreate);
        return *form;
    }

    QByteArray allWritten() const {
        QByteArray all;
        for (const QByteArray& w : written) all += w;
        return all;
    }
};
