#pragma once
// The cells of the parameter grid StringGrid2 as a plain model: 4 columns,
// header row 0, parameter rows 1 to 201. Everything that fills the grid works
// on this model; the main window copies it into its QTableWidget after each
// change (one function, showGrid), so the logic needs no widget.
#include "core/Shared.h"
#include <QString>
#include <array>

class ParamGrid {
public:
    enum Column { colDescription = 0, colName = 1, colUnit = 2, colValue = 3 };
    static constexpr int kColumns = 4;
    // Header row 0 and rows 1..201. A listing keeps at most rows 1..200; row
    // 201 only takes the lines of a listing that runs past the tables' end.
    static constexpr int kRows = kParamRows + 1;
    // What StringGrid2 is given at start-up.
    static constexpr int kInitialRowCount = 200;

    // Empty outside the grid.
    QString cell(int col, int row) const;
    // Ignored outside the grid.
    void setCell(int col, int row, const QString& text);
    void clearRow(int row);

    // Rows shown, header row included. Cells at or past the count keep their
    // text; they are only not shown.
    int rowCount() const { return rowCount_; }
    // Clamped to 1..kRows.
    void setRowCount(int count);

private:
    std::array<std::array<QString, kColumns>, kRows> cells_{};
    int rowCount_ = kInitialRowCount;
};
