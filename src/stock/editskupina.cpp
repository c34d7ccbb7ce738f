/*
 * EditSkupina normalizes the warehouse kind and hands the four modes to renameOrAdd or remove; any
 * other mode does nothing. Both work on the groups table in the data folder, and both end by
 * reopening the caller's group list with its own statement. Rename and add loop on the prompter
 * until the name is non-blank, fits kSkupinaMaxLength and is not used, ignoring case, by another
 * group of the same warehouse. Remove asks for confirmation, deletes in one transaction only
 * groups that hold no stock items, and lists the groups it kept.
 */
#include "stock/editskupina.h"

#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "storage/prompter.h"
#include "storage/services.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"

#include <utility>
#include <vector>

namespace merkant::stock {

namespace {

const QString kNameExists = QStringLiteral("** !! POZOR !! **\r\n\nZadaný název skladové skupiny již existuje !");

// The table is the file in the data folder, wrapped in single quotes so the engine takes the path
// as a table name.
QString groupsTable(const TDM &dm) { return QStringLiteral("'") + dm.dataFolder() + QStringLiteral("skupiny.db'"); }

// Reopens the list the caller handed in with its own statement.
void reopen(TDM &dm, DataSet &groups)
{
    const QString sql = groups.sql();
    groups.close();
    // A list that had no statement stays closed.
    if (!sql.isEmpty()) OpenQuery(dm, groups, sql);
}

// The group ids come from the table; anything that is not a number is no group.
bool readId(const QString &text, qlonglong *id)
{
    bool ok = false;
    *id = text.trimmed().toLongLong(&ok);
    return ok;
}

EditSkupinaResult renameOrAdd(TDM &dm, Prompter &prompter, DataSet &groups, int w, int mode)
{
    QString name;
    qlonglong id = 0;
    if (mode == RenameGroup) {
        // Renaming needs a current row whose field 1 holds a numeric id; otherwise the empty
        // result is returned and nothing changes.
        if (!groups.isOpen() || groups.isEmpty() || groups.eof() || !readId(groups.text(1), &id)) return {};
        name = groups.text(0);
    }
    for (;;) {
        QString answer = name;
        if (!prompter.input(QStringLiteral("Nová skladová skupina"), QStringLiteral("Zadejte nový název skladové skupiny"),
                            &answer))
            return {};
        // A blank answer is offered again as typed, so the user sees what was rejected.
        if (answer.trimmed().isEmpty()) {
            name = answer;
            continue;
        }
        // A name longer than the column is cut and offered again, so that
        // what is stored is what the user last saw.
        if (answer.size() > kSkupinaMaxLength) {
            name = answer.left(kSkupinaMaxLength);
            continue;
        }
        name = answer;
        // The warehouse number and a case-insensitive name comparison are appended to base
        // statement 6.
        QString check = dm.baseSql(6) + QString::number(w) + QStringLiteral(" and upper(skupina) = upper(") + sqlQuote(name)
            + QStringLiteral(") ");
        // Renaming leaves the group itself out of the check, so keeping the name or only changing
        // its case, e.g. "Tools" to "TOOLS", passes.
        if (mode == RenameGroup) check += QStringLiteral(" and id <> ") + QString::number(id);
        OpenQuery(dm, *dm.Qpom, check);
        // The check could not run (the error is shown): write nothing rather
        // than risk a second group of the same name.
        if (!dm.Qpom->isOpen()) return {};
        const bool exists = !dm.Qpom->isEmpty();
        dm.Qpom->close();
        if (!exists) break;
        // After the warning the loop offers the rejected name again.
        prompter.message(kNameExists, QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Ok);
    }

    if (mode == AddGroup) {
        const ResultSet max = dm.db().query(QStringLiteral("select max(id) from ") + groupsTable(dm)
                                            + QStringLiteral(" where vozer_id = ") + QString::number(w));
        id = 1;
        // New ids are one above the warehouse's highest id, e.g. 1, 2 and 5 give 6; a warehouse
        // with no groups starts at 1.
        if (!max.isEmpty() && !max.isNull(0)) id = max.asInteger(0) + 1;
        dm.db().execute(QStringLiteral("insert into ") + groupsTable(dm) + QStringLiteral(" values(") + QString::number(id)
                        + QLatin1Char(',') + sqlQuote(name) + QLatin1Char(',') + QString::number(w) + QLatin1Char(')'));
    } else {
        dm.db().execute(QStringLiteral("update ") + groupsTable(dm) + QStringLiteral(" set skupina = ") + sqlQuote(name)
                        + QStringLiteral(" where vozer_id = ") + QString::number(w) + QStringLiteral(" and id = ")
                        + QString::number(id));
    }
    reopen(dm, groups);
    // Moves the cursor to the new or renamed group by its id in field 1.
    if (groups.isOpen()) LocateAndCount(groups, QString::number(id), 1);
    // Success with the name actually stored, after any cutting to length.
    return {true, name};
}

EditSkupinaResult remove(TDM &dm, Prompter &prompter, DataSet &groups, int w, int mode)
{
    // Pairs of id and name to delete; the name is needed only for the report of kept groups.
    std::vector<std::pair<qlonglong, QString>> doomed;
    QString question;
    if (mode == DeleteGroup) {
        qlonglong id = 0;
        if (!groups.isOpen() || groups.isEmpty() || groups.eof() || !readId(groups.text(1), &id)) return {};
        doomed.emplace_back(id, groups.text(0));
        question = QStringLiteral("Opravdu chcete vymazat skladovou skupinu \"") + groups.text(0) + QStringLiteral("\" ?");
    } else {
        question = QStringLiteral("Opravdu chcete vymazat všechny skladové skupiny ?");
    }
    if (prompter.message(question, QStringLiteral("Potvrzení"), Prompter::Icon::Information, Prompter::Yes | Prompter::No,
                         Prompter::Yes)
        != Prompter::Yes)
        return {};

    if (mode == DeleteAllGroups) {
        const ResultSet all = dm.db().query(QStringLiteral("select id, skupina from ") + groupsTable(dm)
                                            + QStringLiteral(" where vozer_id = ") + QString::number(w));
        for (int r = 0; r < all.recordCount(); ++r) {
            qlonglong id = 0;
            // Rows whose id is not a number are skipped.
            if (readId(all.textAt(r, 0), &id)) doomed.emplace_back(id, all.textAt(r, 1));
        }
    }

    const QString stock = QStringLiteral("'") + dm.dataFolder() + VozerTableName(w) + QStringLiteral("'");
    QStringList kept;
    bool deleted = false;
    {
        // All the deletions of one command or none.
        Transaction t(dm.db());
        for (const auto &[id, name] : doomed) {
            // A group is kept when any row of the warehouse's stock table has druh equal to its
            // id.
            const ResultSet items = dm.db().query(QStringLiteral("select * from ") + stock + QStringLiteral(" where druh = ")
                                                  + QString::number(id));
            if (!items.isEmpty()) {
                // Each kept name is quoted and followed by a comma, one per line of the report.
                kept << QStringLiteral("\"") + name + QStringLiteral("\",");
                continue;
            }
            dm.db().execute(QStringLiteral("delete from ") + groupsTable(dm) + QStringLiteral(" where vozer_id = ")
                            + QString::number(w) + QStringLiteral(" and id = ") + QString::number(id));
            deleted = true;
        }
        // Committed once after the loop, covering every deletion of this command.
        t.commit();
    }
    if (!kept.isEmpty())
        prompter.message(QStringLiteral("Tyto skladové skupiny nebyly smazány:\r\n\n") + kept.join(QStringLiteral("\r\n"))
                             + QStringLiteral("\r\n") + QStringLiteral("obsahují skladové zásoby !"),
                         QStringLiteral("CHYBA"), Prompter::Icon::Warning, Prompter::Ok);
    reopen(dm, groups);
    // true when at least one group was deleted; the list is reopened either way.
    return {deleted, QString()};
}

} // namespace

EditSkupinaResult EditSkupina(TDM &dm, Prompter &prompter, DataSet &groups, int warehouse, int mode)
{
    // Several warehouse numbers may map to one kind, and that kind is what all the statements use.
    const int w = normalizedKind(warehouse);
    switch (mode) {
    case RenameGroup:
    case AddGroup: return renameOrAdd(dm, prompter, groups, w, mode);
    case DeleteGroup:
    case DeleteAllGroups: return remove(dm, prompter, groups, w, mode);
    default: return {};
    }
}

} // namespace merkant::stock
