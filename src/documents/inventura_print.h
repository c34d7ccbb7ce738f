#pragma once

#include "reports/bandreport.h"

#include <QDate>
#include <QString>

namespace merkant::documents {

// The print-out of a stocktaking: every item with its prices, book and
// counted quantity and difference, then the values before and after at
// purchase and at sale prices and the number of items.
class Ttisk_inventura_hl_vozer {
public:
    Ttisk_inventura_hl_vozer(const QString &warehouseName, const QString &number, bool vatColumn,
                             const QDate &printDate = QDate::currentDate());
    BandReport &report() { return m_report; }
    const BandReport &report() const { return m_report; }

private:
    BandReport m_report;
};

// The blank counting sheet: two columns of items per page, each with its
// book quantity and an empty box for the counted one.
class Ttisk_blank_inventura_hl_vozer {
public:
    Ttisk_blank_inventura_hl_vozer(const QString &warehouseName, const QString &number,
                                   const QDate &printDate = QDate::currentDate());
    BandReport &report() { return m_report; }
    const BandReport &report() const { return m_report; }

private:
    BandReport m_report;
};

} // namespace merkant::documents
