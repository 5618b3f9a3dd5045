/*
 * Keeps the grid's bounds in one place: cell and setCell both ask inside(), and clearRow works
 * through setCell, so a row off the grid is ignored there too.
 */
#include "parameters/ParamGrid.h"

#include <algorithm>

namespace {
bool inside(int col, int row) {
    return col >= 0 && col < ParamGrid::kColumns && row >= 0 && row < ParamGrid::kRows;
}
}

QString ParamGrid::cell(int col, int row) const {
    return inside(col, row) ? cells_[row][col] : QString();
}

void ParamGrid::setCell(int col, int row, const QString& text) {
    if (inside(col, row)) cells_[row][col] = text;
}

void ParamGrid::clearRow(int row) {
    for (int c = 0; c < kColumns; ++c) setCell(c, row, QString());
}

void ParamGrid::setRowCount(int count) {
    // A count of 0 becomes 1, which keeps the header row.
    rowCount_ = std::clamp(count, 1, kRows);
}
