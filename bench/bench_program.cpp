// Program transfer benchmark: a 999-line program written to drix-sim and read
// back, through the real queue, the link's reader, a pseudo-terminal and the
// simulator pacing both directions at the wire rate; the program subsystem
// as drix-cli runs it, without a window. Prints each time as a ratio to the
// wire-time limit (bytes sent and received x 10 bit / baud), and where the
// time of a line's round trip goes.
#include "BenchSupport.h"
#include "program/ProgramControl.h"
#include "program/ProgramText.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
using namespace bench;

void reportCpu(double cpu, quint64 sent, quint64 received, int baud) {
    std::printf("         tool CPU %.3f s, %.2f of the wire-time limit\n", cpu,
                cpu / wireSeconds(sent + received, baud));
}

// The editor of a run without a window: the text alone.
struct TextView : program::ProgramView {
    QString text;
    QString editorText() const override { return text; }
    void setEditorText(const QString& t) override { text = t; }
    void replaceEditorLine(int line, const QString& t) override { text = program::withLineReplaced(text, line, t); }
    void insertEditorLine(int line, const QString& t) override { text = program::withLineInserted(text, line, t); }
};

QString programText() {
    QStringList lines{"L1 ON"};
    for (int i = 1; i < 997; ++i) {
        switch (i % 4) {
        case 0: lines << QStringLiteral("W=%1 E").arg(i * 10); break;
        case 1: lines << QStringLiteral("O1=1 D=0.%1").arg(i % 10); break;
        case 2: lines << QStringLiteral("L%1 X=%2").arg(i + 1).arg(i); break;
        default: lines << QStringLiteral("IF X=%1 GS 3").arg(i); break;
        }
    }
    lines << "L3 RT"
          << "GT 1";
    return program::editorText(lines);
}

void transferBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    ToolTrace trace;
    {
        CliLine line;
        if (!prepare(line, baud)) return;
        program::ProgramControl c(line.S, line.link, line.Poll);
        TextView view;
        c.setView(&view);
        c.registerReplyHandlers();
        const QString text = programText();
        view.text = text;
        const int timeout = int(wireSeconds(200000, baud) * 1000) + 10000;

        trace.attach(line);
        quint64 w0 = line.link.BytesWritten, r0 = line.link.BytesRead;
        QElapsedTimer t;
        t.start();
        double cpu0 = cpuSeconds();
        c.DRIX_Programm_Speichern();
        bool ok =
            waitFor([&] { return !c.downloadRunning() && line.link.Queue.empty(); }, timeout) && c.rejectedLines() == 0;
        report("write", baud, QStringLiteral("999 lines"), line.link.BytesWritten - w0, line.link.BytesRead - r0,
               t.nsecsElapsed() / 1e9, ok);
        reportCpu(cpuSeconds() - cpu0, line.link.BytesWritten - w0, line.link.BytesRead - r0, baud);
        line.link.setTap(nullptr);

        view.text.clear();
        w0 = line.link.BytesWritten;
        r0 = line.link.BytesRead;
        t.restart();
        cpu0 = cpuSeconds();
        c.readProgramFromDrive();
        ok = waitFor([&] { return !line.S.ProgramReadActive && line.link.Queue.empty(); }, timeout);
        const bool same = view.text == text;
        report("read", baud, same ? QStringLiteral("999 lines, as written") : QStringLiteral("999 lines, DIFFERENT"),
               line.link.BytesWritten - w0, line.link.BytesRead - r0, t.nsecsElapsed() / 1e9, ok && same);
        reportCpu(cpuSeconds() - cpu0, line.link.BytesWritten - w0, line.link.BytesRead - r0, baud);
    }
    sim.stop();
    printBreakdown("write", baud, trace, sim);
}
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(dir.path() + "/nodev");
    for (int baud : {115200, 9600}) transferBench(baud, dir.path());
    return 0;
}
