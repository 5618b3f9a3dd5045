#pragma once
// The tool's own texts, which have no entry in the text catalogue (its 350
// entries are taken): each in German and English, chosen by Language.
#include <QString>

struct OwnText {
    const char* german;
    const char* english;
    QString in(int language) const { return QString::fromUtf8(language == 2 ? english : german); }
};

// The status bar's fixed line.
inline constexpr OwnText kFixedLineText{
    "DRIX / KDRIX Schrittmotor-Positioniersteuerungen  -  Service- und Programmiersoftware V2.13",
    "DRIX / KDRIX stepper motor positioning controllers  -  service and programming software V2.13"};

// Beside values the link can no longer refresh (the parameter list's title,
// the manual window's foot line).
inline constexpr OwnText kNotLiveNote{"(nicht aktuell: Verbindung unterbrochen)", "(not live: connection lost)"};

// The interface line and the list and program titles are built from fixed
// texts that name the drive "address" and the program "Programm"; each
// language shows its own words ("Baud - Adresse", "baud - address",
// "program"). Only a text that
// begins as those do ("COMn:<rate> Baud - ", "DRIX-EEProm Parameter - ")
// changes, so a file name shown in a title keeps its letters.
QString withAddressWord(const QString& text, int language);
