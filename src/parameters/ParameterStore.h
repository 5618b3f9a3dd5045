#pragma once
// Storing the grid's list into ParameterDescriptions and RowDescriptions, and
// keeping a changed value there. Row r of the tables describes grid row r.
#include "core/Shared.h"
#include "parameters/ParamGrid.h"
#include <QString>

namespace params {

// A new search: the whole list's rows, the basic view, and no editor open.
void resetParameterState(Shared& s);

// Texts of the tables are at most this long.
constexpr int kFieldLength = 50;
// Rows a list may fill; row 201 stays as the catalogue left it, so that a
// name looked up and not found in the list still lands on a row never filled.
constexpr int kListRows = kParamRows - 1;

// Plane of ParameterDescriptions for the current language (1 or 2).
int languagePlane(const TextsShared& s);

// Parameter_Sichern(n): rows 1..n of both planes := (RowDescriptions[r] in
// that language, grid columns 1, 2, 3 of row r). n is clipped to 0..200.
void Parameter_Sichern(const ParamGrid& grid, Shared& s, int n);

// Sortieren_Parameter(n): rows 1..n of the current language's plane take grid
// columns 0..2 (description, name, unit); the description also becomes that
// language's RowDescriptions entry. The list is not reordered.
void Sortieren_Parameter(const ParamGrid& grid, Shared& s, int n);

// Both, in this order: what a completed listing and a loaded parameter file do.
void storeList(const ParamGrid& grid, Shared& s, int n);

// Parameterwert_in_Par_Text: sets Value, in both planes, of the first row
// 1..200 whose Key (current plane) equals `selectedRowName` (column 1 of the
// grid's selected row). Returns that row, or 0 when none matched (nothing changes).
int Parameterwert_in_Par_Text(TextsShared& s, const QString& value, const QString& selectedRowName);

}
