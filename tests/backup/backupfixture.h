#pragma once

#include "support/testapp.h"

// A temporary program folder with the program's tables, a data module, a
// scripted prompter and a fixed clock; helpers to read archives with Info-ZIP
// and to take a byte-exact picture of a folder.

#include "backup/backupmodule.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"
#include "zalpak/zalpak.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace merkant::test {

// Every file under a folder (hidden ones too) with a hash of its bytes.
inline std::map<QString, QByteArray> folderPicture(const QString &folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

// Entry names of an archive as Info-ZIP lists them, sorted.
inline QStringList zipEntries(const QString &archive)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    p.waitForFinished(30000);
    QStringList names = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

inline int runTool(const QString &program, const QStringList &args, const QString &workingFolder = QString())
{
    QProcess p;
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    p.start(program, args);
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class BackupFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5))};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<AppContext> ctx;
    backup::BackupModule module;
    qint64 shownFreeBytes = 5'000'000;

    void SetUp() override
    {
        app();
        ProgramPaths::setProgramFolder(folder());
        startData();
        module.freeBytes = [this](const QString &) { return shownFreeBytes; };
        module.chooseFolder = [](QWidget *, const QString &, const QString &) { return QString(); };
    }
    void TearDown() override
    {
        ctx.reset();
        dm.reset();
        ZalpakSetMessageHandler(nullptr, nullptr);
    }

    void startData()
    {
        ctx.reset();
        dm.reset();
        dm = std::make_unique<TDM>(folder(), prompter, clock);
        dm->initStorage();
        ctx = std::make_unique<AppContext>(AppContext{*dm, prompter, clock, folder(), nullptr, nullptr});
    }

    QString folder() const { return dir.path() + QStringLiteral("/"); }
    QString dataFolder() const { return folder() + QStringLiteral("sklady/"); }
    QString backups() const { return folder() + QStringLiteral("zalohy/"); }
    Settings settings() const { return Settings(folder()); }

    // Group names of a warehouse, in id order, read through the program's engine.
    QStringList groups()
    {
        DataSet &q = *dm->Qpom2;
        q.setSql(QStringLiteral("select skupina from '%1skupiny.db' order by id").arg(dataFolder()));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.text(0);
        q.close();
        return out;
    }
    void addGroup(int id, const QString &name)
    {
        dm->db().execute(QStringLiteral("insert into '%1skupiny.db' (skupina, id, vozer_id) values (%2, %3, 0)")
                             .arg(dataFolder(), sqlQuote(name))
                             .arg(id));
    }
};

} // namespace merkant::test
