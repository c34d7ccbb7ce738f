#pragma once

// A temporary program folder with the program's tables, a data module on it,
// and helpers to fill the raw-material stock table.

#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/prompter.h"
#include "storage/sqlengine.h"
#include "support/testapp.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace merkant::test {

struct StockRow {
    int id;
    QString name;
    double ks;
    double inMon;
    double outMon = 0;
};

// A program folder with its data module; lives as long as the owner wants.
class StockFolder {
public:
    StockFolder()
    {
        app();
        m_program = m_dir.path() + QStringLiteral("/");
        QDir().mkpath(m_program + QStringLiteral("data"));
        m_dm = std::make_unique<TDM>(m_program, m_prompter, m_clock);
        m_dm->initStorage();
    }

    TDM &dm() { return *m_dm; }
    Database &db() { return m_dm->db(); }
    ScriptedPrompter &prompter() { return m_prompter; }
    QString dataFolder() const { return m_dm->dataFolder(); }
    QString stockTable() const { return QStringLiteral("'") + dataFolder() + QStringLiteral("hlavni_vozer_sur.db'"); }
    // The raw-material warehouse's stock statement without ordering.
    QString stockSql() const { return m_dm->baseSql(0); }

    void insert(const std::vector<StockRow> &rows)
    {
        Transaction t(db());
        for (const StockRow &r : rows) {
            db().execute(QStringLiteral("insert into %1 (s_id, s_name, s_ks, s_in_mon, s_out_mon, s_dph, druh, min_ks, max_ks) "
                                        "values (%2, %3, %4, %5, %6, 21, 1, 0, 0)")
                             .arg(stockTable())
                             .arg(r.id)
                             .arg(sqlQuote(r.name))
                             .arg(r.ks, 0, 'f', 4)
                             .arg(r.inMon, 0, 'f', 4)
                             .arg(r.outMon, 0, 'f', 4));
        }
        t.commit();
    }

    // n items numbered 1..n; names run in another order than the numbers.
    void insertNumbered(int n)
    {
        std::vector<StockRow> rows;
        rows.reserve(static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i)
            rows.push_back({i, QStringLiteral("Položka %1").arg((i * 7919) % n, 5, 10, QLatin1Char('0')), double(i % 13) - 2,
                            double(i % 50) + 0.5, double(i % 50) + 1.5});
        insert(rows);
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    ScriptedPrompter m_prompter;
    FixedClock m_clock;
    std::unique_ptr<TDM> m_dm;
};

} // namespace merkant::test
