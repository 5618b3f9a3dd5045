#pragma once
// A small description catalogue in listing order, as the description files
// would give it, and helpers shared by the parameter tests.
#include "core/Shared.h"
#include "parameters/ParamGrid.h"

#include <QStringList>
#include <QString>
#include <memory>

namespace fixture {

struct CatalogueLine {
    int row;
    const char* german;
    const char* english;
    const char* key;
    const char* third;  // second key: the short name a parameter is sent under
};

inline const CatalogueLine kCatalogue[] = {
    {1, "Endstufe", "Power stage", "P134", ""},
    {2, "Verfahrweg", "Travel distance", "P47", "W"},
    {3, "Endschalter", "Limit switches", "P1031", ""},
    {4, "Geschwindigkeit", "Speed", "P91", "V"},
    {5, "Referenz", "Reference", "P1043", ""},
    {6, "Adresse", "Address", "P1010", ""},
    {7, "Intern", "Internal", "P1097", ""},
    {8, "Strom", "Current", "P41", ""},
    {200, "Unbekannt", "Unknown", "", ""},
    {201, "Rand", "Edge", "SENTINEL", "SENTINEL"},
};

// Shared state is large; keep it off the stack.
inline std::unique_ptr<Shared> sharedWithCatalogue() {
    auto s = std::make_unique<Shared>();
    for (const CatalogueLine& c : kCatalogue) {
        for (int plane = 1; plane <= 2; ++plane) {
            ParameterRow& row = s->ParameterDescriptions[plane][c.row];
            row.Description = QString::fromLatin1(plane == 1 ? c.german : c.english);
            row.Key = QString::fromLatin1(c.key);
            row.Unit = QString::fromLatin1(c.third);
            s->RowDescriptions[c.row][plane] = row.Description;
        }
    }
    return s;
}

}

// The cells of grid row r, left to right.
inline QStringList rowOf(const ParamGrid& grid, int r) {
    QStringList cells;
    for (int c = 0; c < ParamGrid::kColumns; ++c) cells << grid.cell(c, r);
    return cells;
}
