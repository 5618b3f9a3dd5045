#pragma once
// The text catalogue "DRIX-Texte.ini" (init_Texte): every user-interface text
// in German (language 1) and English (language 2), entries 1 to 350.
//
// File layout: a heading line, then entry lines [language,entry]"text"...
// Quoted pieces are appended to the entry; the one character after a closing
// quote is consumed, so pieces are joined as "a" "b" and continued with
// "a" + (next line after a line break) or "a" ++ (after an empty line).
// An empty line, a line "end" or the end of the file ends the catalogue.
#include "core/Shared.h"

#include <QByteArray>
#include <QString>

inline constexpr char kCatalogueFileName[] = "DRIX-Texte.ini";

struct CatalogueLoadResult {
    bool fileFound = false;
    int errorLine = 0;  // 1-based file line that stopped loading, 0 if none
    QString error;      // German / English text for the user, empty if none
};

// Sets Language to 1, empties all entries and loads the catalogue from the
// file's bytes (Windows-1252). A bad entry line stops loading; earlier entries stay.
CatalogueLoadResult loadCatalogue(const QByteArray& fileBytes, Shared& s,
                                  const QString& fileName = QString::fromLatin1(kCatalogueFileName));

// init_Texte on a path: as loadCatalogue; a missing file leaves all entries
// empty with no error, an unreadable one gives an error text.
CatalogueLoadResult loadCatalogueFile(const QString& path, Shared& s);
