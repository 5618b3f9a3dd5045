// Mirrors the parameter grid model into the page's grid so that it reads like a
// parameter table: group headings set apart, values in bold, columns as wide
// as their content.
#include "app/pages/ParameterPage.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {
// A row counts as a heading when column 0 alone has text. "Motor" with three empty cells is one, a
// wholly blank row is not.
bool isHeadingRow(const ParamGrid& g, int r) {
    return !g.cell(0, r).isEmpty() && g.cell(1, r).isEmpty() && g.cell(2, r).isEmpty() && g.cell(3, r).isEmpty();
}

QTableWidgetItem* itemAt(QTableWidget* t, int row, int col) {
    QTableWidgetItem* item = t->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(row, col, item);
    }
    return item;
}
}

void ParameterPage::showGrid() {
    auto* t = w_.grid;
    // Model row 0 holds the column captions, so the table has one row fewer: 201 model rows give
    // 200. The clamp turns an empty model into 0 instead of -1.
    const int rows = std::max(0, Grid.rowCount() - 1);
    t->setUpdatesEnabled(false);
    // Spans belong to table positions, not to texts. One left from the last showing would hide the
    // value of a parameter that now stands there.
    t->clearSpans();
    t->setRowCount(rows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setHighlightSections(false);

    QFont normal = t->font();
    QFont bold = normal;
    bold.setBold(true);
    const QBrush headingBack(QColor(0xDD, 0xE6, 0xF0));
    for (int r = 1; r <= rows; ++r) {
        const bool heading = isHeadingRow(Grid, r) && !S.FullViewShown;
        for (int c = 0; c < ParamGrid::kColumns; ++c) {
            QTableWidgetItem* item = itemAt(t, r - 1, c);
            item->setText(Grid.cell(c, r));
            item->setFont(heading || c == ParamGrid::colValue ? bold : normal);
            // Items are reused between showings, so font, background and alignment are set for
            // ordinary rows too. The empty brush clears a former heading's colour.
            item->setBackground(heading ? headingBack : QBrush());
            item->setTextAlignment(c == ParamGrid::colValue ? (Qt::AlignRight | Qt::AlignVCenter)
                                                            : (Qt::AlignLeft | Qt::AlignVCenter));
        }
        if (heading) t->setSpan(r - 1, 0, 1, ParamGrid::kColumns);
    }
    const int minimum[ParamGrid::kColumns] = {0, 80, 50, 80};
    for (int c = 1; c < ParamGrid::kColumns; ++c) {
        t->resizeColumnToContents(c);
        // A measured width of 45 becomes 53 and is then raised to 80 in column 1.
        t->setColumnWidth(c, std::max(minimum[c], t->columnWidth(c) + 8));
    }
    t->setUpdatesEnabled(true);
    fitGridWidth();
}
