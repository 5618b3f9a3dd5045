#pragma once
// The two views of the parameter grid, filled from ParameterDescriptions in
// the current language: the full list in the order read, and the basic view
// of named groups. The main window hides and shows its controls, calls these,
// then mirrors the ParamGrid into StringGrid2.
#include "core/Shared.h"
#include "parameters/ParamGrid.h"
#include <QString>

namespace params {

// Names whose full-view rows MaskRows remembers, in its order (P1060..P1068).
QString maskRowName(int index);

// MaskRows := the rows 1..200 where P1060..P1068 stand in grid column 1 (the
// last row wins; a name not found keeps its entry).
void updateMaskRows(const ParamGrid& grid, Shared& s);

// Alle_Parameter_Anzeigen, data part: LinkState := 0; MaskRows from the grid
// as it stands unless FullViewShown; FullViewShown := true; rows 1..200 from
// the current language's plane; row count := ParamRowCount.
void Alle_Parameter_Anzeigen(ParamGrid& grid, Shared& s);

// Grundparameter_Anzeigen, data part: FullViewShown := false; the grouped
// layout from row 1; row count := last filled row + 1 (56, or 67 with
// ExtendedFirmware), which is also returned.
int showBasicParameters(ParamGrid& grid, Shared& s);

// stringgrid2_Leerzeile: empties the four cells of `row`.
void stringgrid2_Leerzeile(ParamGrid& grid, int row);

// stringgrid2_Parameter: copies the row of ParameterDescriptions (current
// plane) whose plane-1 Key is `name` (row 201, never filled by a list, when
// none is) into grid row `row`; row + 1; unless keepNext, empties the new row.
void stringgrid2_Parameter(ParamGrid& grid, const Shared& s, const QString& name, int& row, bool keepNext);

// stringgrid2_Text: row + 1; text n of the catalogue into column 0 of that
// row, columns 1..3 emptied; row + 1.
void stringgrid2_Text(ParamGrid& grid, const Shared& s, int& row, int n);

}
