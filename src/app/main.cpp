#include "app/Unit1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("DRIX Programmiersoftware Version V 2.13");
    QApplication::setApplicationDisplayName("DRIX Programmiersoftware Version V 2.13");
    app.setProperty("helpFile", "DRIX_HILFE_2008.hlp");
    TForm1 form;
    form.setProperty("helpFile", "DRIX_HILFE_2008.HLP");
    form.show();
    return app.exec();
}
