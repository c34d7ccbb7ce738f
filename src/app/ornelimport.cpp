/*
 * Two start-up duties around the recipe program that shares tables with the warehouse.
 * CheckOrnelVersion stops the start while that program's not-updated marker file exists.
 * ImportOrnelRawMaterials copies the program's raw materials into stock by posting one receipt
 * line per distinct row through PostToStock. The import is guarded by a settings flag that it
 * clears itself. It reads and writes through the data module's shared query Qpom1, which is closed
 * before each new statement.
 */
#include "app/ornelimport.h"

#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/posting.h"
#include "storage/prompter.h"
#include "storage/settings.h"

#include <QFileInfo>

namespace merkant {

QString ornelNotUpdatedMarker(const QString &programFolder)
{
    return resolvePath(programFolder + QStringLiteral("data\\suroviny_jidel_vl.DB"));
}

QString ornelNotUpdatedMessage()
{
    return QStringLiteral(
        "** !! POZOR !! **\r\n\nProgram Vozer detekoval program Ornel který nebyl aktualizován pro\r\n"
        "provoz se Skladem. Nejprve je nutné stažení, provedení aktualizace\r\n"
        "a první spuštění programu Ornel, při kterém dojde k upravení\r\n"
        "propojovacích databází obou programů. Poté je teprve možné spustit\r\n"
        "program Vozer.\r\n\n"
        "Aktualizaci programu Ornel najdete na stránkách výrobce v části Ke stažení.");
}

bool CheckOrnelVersion(const QString &programFolder, Prompter &prompter)
{
    if (!QFileInfo::exists(ornelNotUpdatedMarker(programFolder))) return true;
    prompter.message(ornelNotUpdatedMessage(), QStringLiteral("merkant - Varování"), Prompter::Icon::Error, Prompter::Ok);
    return false;
}

bool ImportOrnelRawMaterials(TDM &dm)
{
    const QString program = dm.programFolder();
    // While this file exists under the program's data folder, the take-over is skipped and the
    // settings flag stays as it is.
    if (QFileInfo::exists(resolvePath(program + QStringLiteral("data\\cisla_receptu_vl.DB")))) return true;
    Settings settings(program);
    if (!settings.importSurIsOrnel()) return true;

    const QString groups = QStringLiteral("'") + dm.dataFolder() + QStringLiteral("skupiny.db'");
    DataSet &q = *dm.Qpom1;
    q.setSql(QStringLiteral("select id from ") + groups + QStringLiteral(" where vozer_id = 0 order by id"));
    q.open();
    // Receipts go to the first group of warehouse 0 by id; when there is none, group 1 is inserted
    // and used.
    int group = 1;
    if (q.isEmpty()) {
        q.close();
        q.setSql(QStringLiteral("insert into ") + groups + QStringLiteral(" values(1,'Nezařazeno',0)"));
        q.execSql();
    } else {
        group = q.text(0).toInt();
    }
    q.close();

    const QString recipeTable = program + QStringLiteral("data/suroviny_jidel.DB");
    // A missing recipe table ends here with the flag still set, so the take-over is tried again at
    // the next start; a group created above stays.
    if (!QFileInfo::exists(resolvePath(recipeTable))) return true;

    q.setSql(QStringLiteral("select distinct  nazev_suroviny, cislo_suroviny, cena from '") + recipeTable +
             QStringLiteral("' order by cislo_suroviny, nazev_suroviny"));
    q.open();
    // The rate goes into the statement unquoted: anything but a number would
    // make every insert fail.
    QString dph = settings.dphVyrPr().trimmed();
    bool numeric = false;
    dph.toDouble(&numeric);
    // For example a rate of "abc" is posted as 0, while " 21 " becomes "21".
    if (!numeric) dph = QStringLiteral("0");
    QStringList failed;
    const int pricePolicy = settings.prHlCeny();
    for (q.first(); !q.eof(); q.next()) {
        NewPolPrijem line;
        line.w = 0;
        line.item = q.text(1).toInt();
        line.name = q.text(0);
        line.ks = Currency();
        line.in_mon = Currency::fromDouble(q.number(2));
        line.dph = dph;
        line.group = group;
        // A refused line is listed as its number and name, e.g. "12 Mouka", and the loop goes on
        // with the next row.
        if (!PostToStock(dm, line, pricePolicy)) failed << QStringLiteral("%1 %2").arg(line.item).arg(line.name);
    }
    q.close();
    // The take-over runs once: posting again at every start would apply the
    // price rule to the same raw materials again. Lines the stock refused
    // are named instead of passing in silence.
    settings.setImportSurIsOrnel(false);
    if (!failed.isEmpty()) {
        dm.prompter().message(QStringLiteral("** !! UPOZORNĚNÍ !! **\r\n\nTyto suroviny programu Ornel se nepodařilo převzít do skladu:\r\n\n")
                                  + failed.join(QStringLiteral("\r\n")),
                              QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Ok);
    }
    // The result is true even when lines were refused; those were only shown to the user.
    return true;
}

} // namespace merkant
