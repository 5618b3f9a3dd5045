/*
 * Fills the parameter grid with either the full list or the grouped basic view, both read from the
 * stored descriptions in the current language. The basic view walks a fixed layout, and its
 * helpers advance one row counter, passed by reference, as they write headings, parameters and
 * blank rows. FullViewShown records which view was filled last and decides whether the full view
 * first looks for the mask rows.
 */
#include "parameters/ParameterViews.h"

#include "parameters/ParameterStore.h"

#include <vector>

namespace params {

namespace {

constexpr int kFullViewRows = 200;

struct Group {
    int heading;                     // catalogue text number
    std::vector<const char*> names;  // as they stand in column 1 of the full list
    bool extendedOnly = false;
};

const std::vector<Group>& basicLayout() {
    static const std::vector<Group> layout = {
        {193, {"P1010", "P1011", "P1014", "P147"}},
        {194, {"P76", "P44", "P160"}},
        {222, {"P121", "P122", "P123", "P1037"}},
        {195, {"P91 (V)", "P41", "P1003", "P1019", "P1020"}},
        {196, {"P138 (A)", "P1030", "P42", "P1018"}},
        {223, {"P1021", "P1022", "P1098"}},
        {323, {"P1029", "P1053", "P1054", "P1055", "P1143", "P1144", "P1145", "P1138", "P1139", "P1140"}},
        {338, {"P1152", "P1153", "P1155", "P1156", "P1158", "P1160", "P1161", "P1162", "P1163"}, true},
        {324, {"P1023", "P1130", "P1036", "P1125", "P1126", "P1131", "P1132"}},
    };
    return layout;
}

}

QString maskRowName(int index) {
    return QStringLiteral("P%1").arg(1060 + index);
}

void updateMaskRows(const ParamGrid& grid, Shared& s) {
    for (int r = 1; r <= kFullViewRows; ++r) {
        const QString name = grid.cell(ParamGrid::colName, r);
        for (int i = 0; i < int(s.MaskRows.size()); ++i)
            if (name == maskRowName(i)) s.MaskRows[i] = r;
    }
}

void Alle_Parameter_Anzeigen(ParamGrid& grid, Shared& s) {
    s.LinkState = 0;
    // Has to run before the loop below overwrites column 1, since the mask rows are looked up in
    // the grid as it stands.
    if (!s.FullViewShown) updateMaskRows(grid, s);
    s.FullViewShown = true;
    const auto& plane = s.ParameterDescriptions[languagePlane(s)];
    for (int r = 1; r <= kFullViewRows; ++r) {
        grid.setCell(ParamGrid::colDescription, r, plane[r].Description);
        grid.setCell(ParamGrid::colName, r, plane[r].Key);
        grid.setCell(ParamGrid::colUnit, r, plane[r].Unit);
        grid.setCell(ParamGrid::colValue, r, plane[r].Value);
    }
    grid.setRowCount(s.ParamRowCount);
}

// Each group takes a heading, its parameters and a blank row: the first fills rows 1 to 5 and
// leaves row 6 empty, so the next heading lands on row 7.
int showBasicParameters(ParamGrid& grid, Shared& s) {
    s.FullViewShown = false;
    int row = 0;
    for (const Group& g : basicLayout()) {
        if (g.extendedOnly && !s.ExtendedFirmware) continue;
        stringgrid2_Text(grid, s, row, g.heading);
        for (std::size_t i = 0; i < g.names.size(); ++i)
            stringgrid2_Parameter(grid, s, QLatin1String(g.names[i]), row, i + 1 < g.names.size());
    }
    grid.setRowCount(row);
    return row;
}

void stringgrid2_Leerzeile(ParamGrid& grid, int row) {
    grid.clearRow(row);
}

void stringgrid2_Parameter(ParamGrid& grid, const Shared& s, const QString& name, int& row, bool keepNext) {
    // The search uses plane 1 whatever the language, and the index found is then used in the
    // current plane. With no match i stops at kParamRows, so that row must exist in the table.
    int i = 1;
    while (i < kParamRows && s.ParameterDescriptions[1][i].Key != name) ++i;
    const ParameterRow& source = s.ParameterDescriptions[languagePlane(s)][i];
    grid.setCell(ParamGrid::colDescription, row, source.Description);
    grid.setCell(ParamGrid::colName, row, source.Key);
    grid.setCell(ParamGrid::colUnit, row, source.Unit);
    grid.setCell(ParamGrid::colValue, row, source.Value);
    ++row;
    if (!keepNext) stringgrid2_Leerzeile(grid, row);
}

void stringgrid2_Text(ParamGrid& grid, const Shared& s, int& row, int n) {
    ++row;
    grid.setCell(ParamGrid::colDescription, row, s.text(n));
    for (int c = ParamGrid::colName; c < ParamGrid::kColumns; ++c) grid.setCell(c, row, QString());
    ++row;
}

}
