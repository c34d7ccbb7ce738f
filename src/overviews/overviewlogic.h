#pragma once

#include <QDate>
#include <QString>

#include <array>

namespace merkant {

class TDM;

namespace overviews {

// The two kinds of the period overview.
enum OverviewKind { Received = 0, Sold = 1 };

// What the overview's controls say.
struct OverviewConditions {
    int kind = Received;
    QDate from;
    QDate to;
    bool codeChecked = false;
    QString code;                        // digits only, may be empty
    std::array<bool, 3> warehouses{};    // indexed by warehouse number
};

// Rows are one item on one day for one supplier or seller.
inline const QString kOverviewGrouping = QStringLiteral(" group by sur_name, datum, kod ");

// The base statement entry of a kind (11 received, 12 sold).
int overviewBaseIndex(int kind);
// The table the totals are summed over: "prijem_hl_vozer.db" or "prodej.db".
QString overviewTable(int kind);

// The condition of the controls: the period, the code when its box is
// checked, and the checked warehouses in the order 0, 1, 2 (all when none).
QString overviewCondition(const OverviewConditions &c);
// The condition at opening: today's lines only.
QString openingCondition(const QDate &today);

// The supplier's firm (received) or the employee's "first last" (sold) for
// a code; empty when there is no such partner or the code is not a number.
QString partnerName(TDM &dm, int kind, const QString &code);

} // namespace overviews
} // namespace merkant
