#pragma once

// Grid helpers shared by the widget tests: the stock grid's columns and
// clicks on rows and titles as a user makes them.

#include "widgets/dbgrid.h"

#include <QHeaderView>
#include <QTest>
#include <vector>

namespace merkant::test {

// The item grid of a stock view before its columns are bound.
inline std::vector<GridColumn> stockColumns()
{
    const char *titles[] = {"Kód", "Název položky", "Množství", "Nákupní cena", "Prodejní cena", "DPH %", "Minimální stav",
                            "Maximální stav"};
    std::vector<GridColumn> cols;
    for (const char *t : titles) {
        GridColumn c;
        c.title = QString::fromUtf8(t);
        c.width = 70;
        cols.push_back(c);
    }
    cols[1].width = 160;
    for (size_t i = 2; i < cols.size(); ++i) cols[i].alignment = Qt::AlignRight | Qt::AlignVCenter;
    return cols;
}

inline void clickRow(DBGrid &grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    grid.scrollTo(grid.model()->index(row, 1));
    const QRect r = grid.visualRect(grid.model()->index(row, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, r.center());
}

inline void clickTitle(DBGrid &grid, int column)
{
    QHeaderView *h = grid.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

} // namespace merkant::test
