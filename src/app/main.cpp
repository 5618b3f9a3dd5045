#include "app/TitlePicture.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {
const char kHelp[] = "Usage: drix-tool\n"
                     "The service and programming tool for DRIX stepper-motor controllers: finds the\n"
                     "controllers on a serial port, edits their parameters and sequence program, and\n"
                     "moves the motor by hand. It works in the current folder (DRIX.ini, ports.ini).\n"
                     "\n"
                     "  --help      this text\n"
                     "  --version   the version\n"
                     "\n"
                     "DRIX_PORTS=COM1=/dev/ttyUSB0,... names the ports; drix-cli(1) does the same work\n"
                     "from the command line.\n";
}

int main(int argc, char* argv[]) {
    // Answered before a display is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("drix-tool " DRIX_VERSION "\n", stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("DRIX Programmiersoftware Version V 2.13");
    // A display name would be appended to every window title; the caption
    // is the window's own. The desktop entry carries the tool's name.
    // The desktop entry's ID, so that shells match the windows to the launcher.
    QApplication::setDesktopFileName("org.drix.tool");
    // The installed theme icon where there is one, else the built-in one.
    initPictureResources();
    QIcon icon = QIcon::fromTheme(QStringLiteral("drix-tool"));
    if (icon.isNull()) {
        icon.addFile(QStringLiteral(":/icons/drix-tool-64.png"));
        icon.addFile(QStringLiteral(":/icons/drix-tool-256.png"));
    }
    QApplication::setWindowIcon(icon);
    app.setProperty("helpFile", "DRIX_HILFE_2008.hlp");
    TForm1 form;
    form.setProperty("helpFile", "DRIX_HILFE_2008.HLP");
    form.show();
    return app.exec();
}
