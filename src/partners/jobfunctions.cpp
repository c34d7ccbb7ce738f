/*
 * Carries out the four changes of the job-function table funkce.db that EditFunkce dispatches:
 * asking for a new or changed name and storing it, or deleting one or all functions after a
 * confirmation. Questions and warnings go through the data module's prompter, lookups and
 * statements through its scratch query Qpom, and each write runs in one transaction. A function
 * still named by an employee's f_id is kept and listed afterwards. The caller's data set is then
 * reopened with its own statement.
 */
#include "partners/jobfunctions.h"

#include "storage/datamodule.h"
#include "storage/prompter.h"
#include "storage/services.h"
#include "storage/sqlengine.h"

#include <utility>
#include <vector>

namespace merkant::partners {

namespace {

QString functionTable(const TDM &dm) { return QStringLiteral("'") + dm.dataFolder() + QStringLiteral("funkce.db'"); }

// Whether another function (not `exceptCode`) has this name in any letter case.
bool nameTaken(TDM &dm, const QString &answer, const QString &exceptCode)
{
    // Both sides go through upper, so "Sklad" and "SKLAD" collide; a rename passes its own code so
    // keeping its old name is not counted as taken.
    QString sql = dm.baseSql(10) + QStringLiteral(" where upper(funkce) = upper(") + sqlQuote(answer) + QStringLiteral(") ");
    if (!exceptCode.isEmpty()) sql += QStringLiteral(" and id <> ") + exceptCode;
    DataSet &q = *dm.Qpom;
    OpenQuery(dm, q, sql);
    const bool taken = q.isOpen() && !q.isEmpty() && !q.text(0).isEmpty();
    q.close();
    return taken;
}

void reopen(TDM &dm, DataSet &source)
{
    // The data set's own statement is run again, so its filter and order stay as they were.
    const QString sql = source.sql();
    source.close();
    OpenQuery(dm, source, sql);
}

bool storeName(TDM &dm, DataSet &source, int mode, QString *name)
{
    Prompter &p = dm.prompter();
    QString code;
    QString answer;
    if (mode == FunkceRename) {
        // A rename needs a current row: column 0 pre-fills the prompt and column 1 gives the code,
        // rebuilt from the number so only digits go into the statement; a code that is not a
        // number ends without asking.
        if (!source.isOpen() || source.isEmpty() || source.eof()) return false;
        answer = source.text(0);
        bool ok = false;
        code = QString::number(source.text(1).toLongLong(&ok));
        if (!ok) return false;
    }
    for (;;) {
        // Cancel leaves with nothing stored; a blank answer asks again.
        if (!p.input(QStringLiteral("Nová funkce"), QStringLiteral("Zadejte nový název funkce"), &answer)) return false;
        if (answer.trimmed().isEmpty()) continue;
        // A name longer than the column is cut and offered again, so that
        // what is stored is what the user last saw.
        if (answer.size() > kFunkceMaxLength) {
            // Example: a 105-character name is cut to 100 and shown in the prompt once more.
            answer.truncate(kFunkceMaxLength);
            continue;
        }
        // After the warning the prompt opens again with the taken name still in it.
        if (nameTaken(dm, answer, code)) {
            p.message(QStringLiteral("** !! POZOR !! **\r\n\nZadaný název funkce již existuje !"), QStringLiteral("Varování"),
                      Prompter::Icon::Warning, Prompter::Ok);
            continue;
        }
        break;
    }

    Transaction t(dm.db());
    QString sql;
    if (mode == FunkceNew) {
        DataSet &q = *dm.Qpom;
        q.setSql(QStringLiteral("select max(id) from ") + functionTable(dm));
        q.open();
        // The new code is max(id) + 1, read inside the transaction; an empty table gives 1.
        const qint64 max = q.isEmpty() || q.isNull(0) ? 0 : q.text(0).toLongLong();
        q.close();
        code = QString::number(max + 1);
        sql = QStringLiteral("insert into ") + functionTable(dm) + QStringLiteral(" values(") + code + QStringLiteral(",")
              + sqlQuote(answer) + QStringLiteral(")");
    } else {
        sql = QStringLiteral("update ") + functionTable(dm) + QStringLiteral(" set funkce = ") + sqlQuote(answer)
              + QStringLiteral(" where id = ") + code;
    }
    if (name) *name = answer;
    dm.Qpom->setSql(sql);
    dm.Qpom->execSql();
    t.commit();

    reopen(dm, source);
    // The cursor moves to the stored function by its code in column 1.
    if (source.isOpen()) LocateAndCount(source, code, 1);
    return true;
}

bool deleteFunctions(TDM &dm, DataSet &source, int mode)
{
    Prompter &p = dm.prompter();
    std::vector<std::pair<qint64, QString>> victims;
    QString question;
    if (mode == FunkceDelete) {
        if (!source.isOpen() || source.isEmpty() || source.eof()) return false;
        // Delete-one takes its single victim from the current row before asking; delete-all reads
        // its list only after the Yes.
        victims.emplace_back(source.text(1).toLongLong(), source.text(0));
        question = QStringLiteral("Opravdu chcete vymazat funkci \"") + source.text(0) + QStringLiteral("\" ?");
    } else {
        question = QStringLiteral("Opravdu chcete vymazat všechny funkce ?");
    }
    if (p.message(question, QStringLiteral("Potvrzení"), Prompter::Icon::Information, Prompter::Yes | Prompter::No,
                  Prompter::Yes)
        != Prompter::Yes)
        return false;

    Transaction t(dm.db());
    DataSet &q = *dm.Qpom;
    if (mode == FunkceDeleteAll) {
        q.setSql(dm.baseSql(10));
        q.open();
        q.disableControls();
        for (q.first(); !q.eof(); q.next()) victims.emplace_back(q.text(1).toLongLong(), q.text(0));
        q.enableControls();
        q.close();
    }
    QStringList kept;
    // Each victim is checked against zamestnanci.db's f_id; a used one only gets a message line,
    // the rest are deleted, all in the one transaction.
    for (const auto &[code, fname] : victims) {
        q.setSql(QStringLiteral("select id from '") + dm.dataFolder() + QStringLiteral("zamestnanci.db' where f_id = ")
                 + QString::number(code));
        q.open();
        const bool used = !q.isEmpty() && !q.text(0).isEmpty();
        q.close();
        if (used) {
            kept << QStringLiteral("\"") + fname + QStringLiteral("\",");
        } else {
            q.setSql(QStringLiteral("delete from ") + functionTable(dm) + QStringLiteral(" where id = ") + QString::number(code));
            q.execSql();
        }
    }
    t.commit();

    if (!kept.isEmpty()) {
        QString text = QStringLiteral("Tyto funkce nebyly smazány:\r\n\n");
        for (const QString &line : kept) text += line + QStringLiteral("\r\n");
        text += QStringLiteral("\r\nexistuje k nim záznam u zaměstnanců !");
        p.message(text, QStringLiteral("CHYBA"), Prompter::Icon::Warning, Prompter::Ok);
    }
    // The source is reopened even when every function was kept.
    reopen(dm, source);
    return true;
}

} // namespace

bool EditFunkce(TDM &dm, DataSet &source, int mode, QString *name)
{
    // Cleared first, so name stays empty on cancel, for deletes and for an unknown mode, which
    // returns false without asking anything.
    if (name) name->clear();
    switch (mode) {
    case FunkceRename:
    case FunkceNew: return storeName(dm, source, mode, name);
    case FunkceDelete:
    case FunkceDeleteAll: return deleteFunctions(dm, source, mode);
    default: return false;
    }
}

} // namespace merkant::partners
