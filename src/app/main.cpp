#include "app/Unit1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("DRIX Programmiersoftware Version V 2.13");
    // A display name would be appended to every window title; the caption
    // is the window's own. The desktop entry carries the tool's name.
    QApplication::setDesktopFileName("drix-tool");
    app.setProperty("helpFile", "DRIX_HILFE_2008.hlp");
    TForm1 form;
    form.setProperty("helpFile", "DRIX_HILFE_2008.HLP");
    form.show();
    return app.exec();
}
