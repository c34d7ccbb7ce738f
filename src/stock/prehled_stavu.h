#pragma once

#include "stock/stocklogic.h"

#include <QWidget>

class QLabel;
class QRadioButton;
class QToolButton;

namespace merkant {

struct AppContext;
class DBGrid;
class SearchPanel;

namespace stock {

class StockModule;

// The stock-level overview: the items of one warehouse below their minimum
// or above their maximum stock, with the missing or surplus quantity and its
// value, and the print of that list.
class Tprehled_stavu : public QWidget {
    Q_OBJECT
public:
    Tprehled_stavu(AppContext &context, StockModule &module, QWidget *parent = nullptr);
    ~Tprehled_stavu() override;

    // The warehouse and the kind of list the radio buttons choose.
    StockLevelQuery currentQuery() const;
    // Runs the chosen list (every click on a radio button).
    void refresh();
    void print();

    QRadioButton *podstav;
    QRadioButton *nadstav;
    QRadioButton *skl0;
    QRadioButton *skl1;
    QRadioButton *skl2;
    DBGrid *DBTablePrehledStav;
    SearchPanel *FindPan;
    QLabel *All0;
    QLabel *All1;
    QToolButton *but0;   // "Tisk"

private:
    AppContext &m_context;
    StockModule &m_module;
};

} // namespace stock
} // namespace merkant
