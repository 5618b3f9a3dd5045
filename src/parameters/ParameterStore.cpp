/*
 * Copies the parameter grid into the shared description tables, one plane per language, and
 * updates single values there. storeList makes two passes: the first fills both planes, the second
 * takes the current language's descriptions from the grid itself. Rows count from 1, and texts are
 * cut to kFieldLength.
 */
#include "parameters/ParameterStore.h"

#include <algorithm>

namespace params {

void resetParameterState(Shared& s) {
    s.ParamRowCount = kParamRows;
    s.BasicViewSelected = true;
    s.EditorItemCount = 0;
    s.EditorWriteFailed = false;
}

namespace {
QString field(const QString& text) {
    return text.left(kFieldLength);
}
int rowsToStore(int n) {
    return std::clamp(n, 0, kListRows);
}
}

// Any Language other than 2, even 0, gives plane 1, so the result can be used as an index
// unchecked.
int languagePlane(const TextsShared& s) {
    return s.Language == 2 ? 2 : 1;
}

void Parameter_Sichern(const ParamGrid& grid, Shared& s, int n) {
    const int last = rowsToStore(n);
    for (int r = 1; r <= last; ++r) {
        for (int plane = 1; plane <= 2; ++plane) {
            ParameterRow& row = s.ParameterDescriptions[plane][r];
            row.Description = field(s.RowDescriptions[r][plane]);
            row.Key = field(grid.cell(ParamGrid::colName, r));
            row.Unit = field(grid.cell(ParamGrid::colUnit, r));
            row.Value = field(grid.cell(ParamGrid::colValue, r));
        }
    }
}

// Rows keep their order and Value is not touched; the description also goes back to
// RowDescriptions so that both tables agree.
void Sortieren_Parameter(const ParamGrid& grid, Shared& s, int n) {
    const int last = rowsToStore(n);
    const int plane = languagePlane(s);
    for (int r = 1; r <= last; ++r) {
        ParameterRow& row = s.ParameterDescriptions[plane][r];
        row.Description = field(grid.cell(ParamGrid::colDescription, r));
        row.Key = field(grid.cell(ParamGrid::colName, r));
        row.Unit = field(grid.cell(ParamGrid::colUnit, r));
        s.RowDescriptions[r][plane] = row.Description;
    }
}

void storeList(const ParamGrid& grid, Shared& s, int n) {
    Parameter_Sichern(grid, s, n);
    Sortieren_Parameter(grid, s, n);
}

// The name must be in its stored form: after a listing "P47 (W)" matches, "W" does not. The value
// goes into both planes at the first matching row; 0 means no match.
int Parameterwert_in_Par_Text(TextsShared& s, const QString& value, const QString& selectedRowName) {
    const int plane = languagePlane(s);
    for (int r = 1; r <= kListRows; ++r) {
        if (s.ParameterDescriptions[plane][r].Key != selectedRowName) continue;
        s.ParameterDescriptions[1][r].Value = field(value);
        s.ParameterDescriptions[2][r].Value = field(value);
        return r;
    }
    return 0;
}

}
