// The text catalogue on the main window and the windows it made, and the
// German/English switch: the main window's own, as it re-texts them all.
#include "texts/DataFiles.h"

#include "app/HelpDisplay.h"
#include "app/Unit1.h"
#include "app/windows/Unit2.h"
#include "app/windows/Unit3.h"
#include "app/pages/ParameterPage.h"
#include "app/StopKeys.h"
#include "texts/Caption.h"
#include "texts/Catalogue.h"
#include "texts/Descriptions.h"
#include "texts/OwnTexts.h"
#include "connection/DeviceSearch.h"
#include "texts/GermanTranslator.h"
#include "app/pages/LivePlotWindow.h"
#include "app/CompareWindow.h"
#include "app/pages/TrafficLogDisplay.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"
#include "ui_Unit3.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QTranslator>
#include <QLabel>
#include <QMenu>

namespace {
enum Property { Caption, Hint };
// One text to set: the control's object name, which of its two texts is meant, and the number of
// the catalogue entry that Shared::text() is asked for.
struct TextPlace {
    const char* control;
    Property property;
    int text;
};

// Captions and hints of the main window and the catalogue entry each shows.
const TextPlace kMainWindowTexts[] = {
    {"Sprache1", Caption, 1},
    {"Datei1", Caption, 2},
    {"Parameter1", Caption, 3},
    {"Manuell1", Caption, 4},
    {"Achse1", Caption, 5},
    {"Terminal1", Caption, 6},
    {"Beenden2", Caption, 7},
    {"Info1", Caption, 8},
    {"Deutsch1", Caption, 9},
    {"english1", Caption, 10},
    {"Fileffnen1", Caption, 11},
    {"N1", Caption, 12},
    {"FileSpeichern1", Caption, 13},
    {"DRIXffnen1", Caption, 14},
    {"Schnittstelle1", Caption, 15},
    {"Automatisch1", Caption, 16},
    {"DRIX1", Caption, 17},
    {"ParameterSpeichern1", Caption, 18},
    {"Parameterffnen1", Caption, 71},
    {"neulesen1", Caption, 158},
    {"nachFunktionSortieren1", Caption, 160},
    {"ffnen1", Caption, 163},
    {"ManuellKonfigurieren1", Caption, 177},
    {"Label3", Caption, 19},
    {"Label4", Caption, 20},
    {"Button5", Caption, 21},
    {"Liste_Speichern", Caption, 22},
    {"Button4", Caption, 23},
    {"Button1", Caption, 24},
    {"Label13", Caption, 25},
    {"Button13", Caption, 27},
    {"Button3", Caption, 28},
    {"Button8", Caption, 70},
    {"Label8", Caption, 72},
    {"Label15", Caption, 172},
    {"Label16", Caption, 178},
    {"Button5", Hint, 76},
    {"Liste_Speichern", Hint, 147},
    {"Button4", Hint, 148},
    {"Button1", Hint, 149},
    {"Button2", Hint, 150},
    {"Button12", Hint, 153},
    {"Button14", Hint, 154},
    {"BitBtn3", Hint, 244},
    {"Shape2", Hint, 245},
    {"Shape1", Hint, 246},
    {"BitBtn1", Hint, 247},
    {"BitBtn2", Hint, 248},
};

// The same for the manual window. Several labels may share an entry, as Label4 and Label11 do with
// 40.
const TextPlace kManualWindowTexts[] = {
    {"Button4", Caption, 29}, {"Button6", Caption, 30},        {"Button7", Caption, 31},  {"Button8", Caption, 32},
    {"Button9", Caption, 33}, {"Button11", Caption, 34},       {"Button13", Caption, 35}, {"Button14", Caption, 36},
    {"Label7", Caption, 37},  {"Referenzfahren", Caption, 38}, {"Label10", Caption, 39},  {"Label4", Caption, 40},
    {"Label11", Caption, 40}, {"Label14", Caption, 41},        {"Label8", Caption, 42},   {"Label12", Caption, 42},
    {"Label15", Caption, 43}, {"Label9", Caption, 44},         {"Label13", Caption, 44},  {"Label6", Caption, 45},
    {"Label16", Caption, 46},
};

// Controls whose texts the catalogue does not hold.
struct OwnPlace {
    // Like TextPlace, but with both languages' words in place of a catalogue number.
    const char* control;
    Property property;
    OwnText text;
};

// A control can stand in both tables: Button8 has its caption from catalogue entry 70 and only its
// hint from here.
const OwnPlace kMainWindowOwnTexts[] = {
    {"FixedLine", Caption, kFixedLineText},
    {"Button11", Caption, {"DRIX suchen", "Search DRIX"}},
    {"Button17", Caption, {"Abbrechen", "Cancel"}},
    {"Button10", Caption, {"Abbrechen", "Cancel"}},
    {"GroupBox2", Caption, {"     Neuer Wert", "     New value"}},
    {"Label24", Caption, {"Zeile", "Line"}},
    {"Label25", Caption, {"Spalte", "Column"}},
    {"Hilfedatei1", Caption, {"Hilfedatei", "Help file"}},
    {"Label19", Caption, {"Master läuft", "Master running"}},
    {"Label20", Caption, {"Programm läuft", "Program Running"}},
    {"Button8",
     Hint,
     {"Alle Parameter aus der Tabelle werden in die DRIX geschrieben",
      "Writes every parameter of the table into the DRIX"}},
    {"Button16",
     Hint,
     {"Fügt in aktiver Zeile die aktueller DRIX-Position ein",
      "Puts the DRIX's current position into the active line"}},
    {"RadioGroup1", Hint, {"Bitte wählen Sie eine Wichtung aus", "Please choose a weighting"}},
    {"MemoTxD", Hint, {"Eingabe von Zeichen an die DRIX", "Characters to send to the DRIX"}},
    {"MemoRxD", Hint, {"von der DRIX gesendete Zeichen", "Characters sent by the DRIX"}},
};

// Button13 and Button14 have catalogue captions too (35 and 36). These are applied afterwards and
// are the ones that stay.
const OwnPlace kManualWindowOwnTexts[] = {
    {"Button10", Caption, {"Start Programm", "Start program"}}, {"Button13", Caption, {"Reset Fehler", "Reset error"}},
    {"Button14", Caption, {"Reset Warnung", "Reset warning"}},  {"Label31", Caption, {"Adresse", "address"}},
    {"ButtonPlot", Caption, {"Verlauf...", "Plot..."}},
};

// Sets the caption or hint of the named control, whatever kind it is.
void applyText(QWidget* window, const TextPlace& place, const QString& text) {
    // Searched as a plain QObject because menus, actions and widgets are all named in the tables.
    // A name the window does not have is skipped without a message.
    QObject* o = window->findChild<QObject*>(QString::fromLatin1(place.control));
    if (!o) return;
    // A hint is finished here, so that it never reaches the captions below.
    if (place.property == Hint) {
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setToolTip(text);
        else if (auto* a = qobject_cast<QAction*>(o))
            a->setToolTip(text);
        return;
    }
    // Each kind of control keeps its caption under a different setter. A kind not listed here
    // keeps the text it has.
    if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
}

void applyOwnTexts(QWidget* window, const OwnPlace* begin, const OwnPlace* end, int language) {
    // The 0 only fills the place of the catalogue number; applyText takes its text from the third
    // argument.
    for (const OwnPlace* p = begin; p != end; ++p)
        applyText(window, {p->control, p->property, 0}, p->text.in(language));
}
}

void TForm1::applyTranslators(int language) {
    // Both are taken out first, so that choosing German twice does not install them twice. For any
    // language but 1 it ends there, with no translator of these two left.
    for (auto* t : {qtGerman_.get(), ownGerman_.get()})
        if (t) QCoreApplication::removeTranslator(t);
    if (language != 1) return;
    // A failed load empties the pointer again, so the next switch to German makes a new attempt.
    if (!qtGerman_) {
        qtGerman_ = std::make_unique<QTranslator>();
        // Without Qt's translations installed the standard buttons stay English.
        if (!qtGerman_->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            qtGerman_.reset();
    }
    if (!ownGerman_) ownGerman_ = std::make_unique<GermanTranslator>();
    if (qtGerman_) QCoreApplication::installTranslator(qtGerman_.get());
    // Installed last because Qt asks the newest translator first: the tool's own German words win
    // over Qt's where both have one.
    QCoreApplication::installTranslator(ownGerman_.get());
}

void TForm1::init_Texte() {
    const QString name = QString::fromLatin1(kCatalogueFileName);
    const QString path = locateDataFile(name);
    // When the file was not located, the bare name is still tried. The user then sees only the
    // message about the missing file, not the load error as well.
    const CatalogueLoadResult r = loadCatalogueFile(path.isEmpty() ? name : path, S);
    if (path.isEmpty())
        showError(missingDataFileText(name));
    else if (!r.error.isEmpty())
        showError(r.error);
}

void TForm1::Sprachauswahl(int language, int reloadDescriptions) {
    // S.Language must already hold `language`: applyHelpFile() below reads it from there, not from
    // the argument.
    Shared& s = S;
    applyTranslators(language);
    for (const TextPlace& place : kMainWindowTexts) applyText(this, place, s.text(place.text));
    applyOwnTexts(this, std::begin(kMainWindowOwnTexts), std::end(kMainWindowOwnTexts), language);
    // The interface line's state texts follow as well.
    const int other = language == 2 ? 1 : 2;
    // The label may hold a state text or the name of an interface, so it is changed only if it
    // equals a state text of the other language. Switching to 2 compares with the texts of
    // language 1; anything else is left as it is.
    const QString interface = ui->Label2->text();
    if (interface == notConnectedText(other))
        ui->Label2->setText(notConnectedText(language));
    else if (!interface.isEmpty() && interface == s.TextCatalogue[other][74])
        ui->Label2->setText(s.text(74));
    for (QLabel* l : {ui->Label2, ui->Label7, ui->Label11}) l->setText(withAddressWord(l->text(), language));
    setWindowTitle(mainWindowCaption(s));
    ui->Button12->setText(s.text(s.TraceMode ? 156 : 155));
    showStopKeyHints();
    fitControlsToTexts();
    applyHelpFile();
    if (reloadDescriptions == 1) {
        for (const QString& error : reloadDescriptionFiles(s.StartDirectory, s)) showError(error);
    } else {
        // The descriptions already loaded are used; no file is read on this path.
        Params->relabelDescriptions(language);
    }
    if (Compare) Compare->applyLanguage();
}

void TForm1::applyHelpFile() {
    // HelpDisplay looks for the name in these properties, first on the window and last on the
    // application.
    const QString file = S.Language == 1 ? S.HelpFileGerman : S.HelpFileEnglish;
    setProperty("helpFile", file);
    qApp->setProperty("helpFile", file);
}

void TForm1::Sprachauswahl_Form2() {
    // Form2 must exist; switchLanguage() checks that before it calls.
    Shared& s = S;
    QWidget* w = Form2;
    for (const TextPlace& place : kManualWindowTexts) applyText(w, place, s.text(place.text));
    applyOwnTexts(w, std::begin(kManualWindowOwnTexts), std::end(kManualWindowOwnTexts), s.Language);
    w->setWindowTitle(s.text(63));
    for (int i = 1; i <= 9; ++i)
        if (auto* e = w->findChild<QWidget*>(QStringLiteral("Edit%1").arg(i))) e->setToolTip(s.text(225));
    // The labels follow the catalogue in step: Label56 shows entry 290 and Label87 shows 290 + 87
    // - 56 = 321. A number without a label is skipped.
    for (int i = 56; i <= 87; ++i)
        if (auto* l = w->findChild<QLabel*>(QStringLiteral("Label%1").arg(i))) l->setText(s.text(290 + i - 56));
    showStopKeyHints();
}

void TForm1::Sprachauswahl_unit3() {
    OKBottomDlg->ui->Label1->setText(S.text(68));
    OKBottomDlg->setWindowTitle(S.text(69));
    OKBottomDlg->ui->CancelBtn->setVisible(true);
    OKBottomDlg->ui->CancelBtn->setText(OwnText{"Abbrechen", "Cancel"}.in(S.Language));
}

void TForm1::switchLanguage(int language) {
    Shared& s = S;
    // Set before anything else, as the calls below read the language from S.
    s.Language = static_cast<std::uint8_t>(language);
    Sprachauswahl(language, 0);
    // Windows already open follow at once, not only when next shown.
    if (Form2) Sprachauswahl_Form2();
    if (OKBottomDlg) Sprachauswahl_unit3();
    if (Traffic) Traffic->applyLanguage();
    if (Plot) Plot->applyLanguage();
    // Comes after Sprachauswahl(), which has set the help file of the new language by then; the
    // open page is looked up in that file.
    if (Help) Help->applyLanguage();
    // The drive stores the language as 0 for German and 1 for English, one less than S.Language.
    // The reply handler for P265 turns it back the same way. Without a connection nothing is sent.
    if (s.Connected) link.send("#" + s.DriveAddress + (language == 1 ? "P265=0\r" : "P265=1\r"));
    // The view the user chose, whatever the grid was last filled with.
    const bool basicCurrent = s.BasicViewSelected;
    // German refills the grid only for the basic view; the full list keeps its rows, relabelled by
    // Sprachauswahl(). English refills whichever view is chosen, but only while Memo2 is hidden.
    if (language == 1) {
        if (basicCurrent) Params->Grundparameter_Anzeigen();
    } else if (ui->Memo2->isHidden()) {
        if (basicCurrent)
            Params->Grundparameter_Anzeigen();
        else
            Params->Alle_Parameter_Anzeigen();
    }
    portStateLanguageChanged();
}

void TForm1::Deutsch1Click() {
    switchLanguage(1);
    qApp->setProperty("helpFile", S.HelpFileGerman);
}

void TForm1::english1Click() {
    switchLanguage(2);
    // Set after the switch, because applyHelpFile() within it writes the same property. The main
    // window's own property keeps S.HelpFileEnglish, and HelpDisplay asks that one first.
    qApp->setProperty("helpFile", QStringLiteral("DRIX_HELP_2008.hlp"));
}
