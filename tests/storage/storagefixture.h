/*
 * Gives each test a fresh temporary program folder with a data subfolder. It builds a TDM there
 * with a scripted prompter and a fixed clock, and calls initStorage so the tables exist before the
 * test body runs. The helpers then run statements, queries and single-value reads on the TDM's
 * database, and table() quotes a file path under sklady for use in SQL.
 */
#pragma once

// A temporary program folder with the program's tables created, for tests
// that need real table files.

#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/schema.h"
#include "storage/sqlengine.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash matters because df() and table() append their parts directly to this
        // path.
        m_program = m_dir.path() + QStringLiteral("/");
        QDir().mkpath(m_program + QStringLiteral("data"));
        m_dm = std::make_unique<merkant::TDM>(m_program, m_prompter, m_clock);
        m_dm->initStorage();
    }

    merkant::TDM &dm() { return *m_dm; }
    merkant::Database &db() { return m_dm->db(); }
    QString df() const { return m_program + QStringLiteral("sklady/"); }
    QString table(const QString &file) const { return QStringLiteral("'") + df() + file + QStringLiteral("'"); }
    void exec(const QString &sql) { db().execute(sql); }
    merkant::ResultSet query(const QString &sql) { return db().query(sql); }
    // The first field of the first row as Czech text.
    QString scalar(const QString &sql)
    {
        const merkant::ResultSet rs = query(sql);
        // An empty result gives a readable marker instead of indexing a result with no rows, so a
        // failed comparison still prints something useful.
        return rs.isEmpty() ? QStringLiteral("<no row>") : rs.textAt(0, 0);
    }

    // Declaration order matters: members are destroyed in reverse order, so m_dm goes before the
    // clock, the prompter and the temporary folder it was built on.
    QTemporaryDir m_dir;
    QString m_program;
    merkant::ScriptedPrompter m_prompter;
    merkant::FixedClock m_clock;
    std::unique_ptr<merkant::TDM> m_dm;
};
