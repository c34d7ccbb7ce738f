/*
 * Checks and deletes records of a table that documents name by code, building each statement from
 * a ReferencedTable. The reads go through the data module's scratch queries: Qpom for counts and
 * referenced codes, and Qpom1 for walking the list. Each query is closed before its function
 * returns. Single deletes go straight to the database.
 */
#include "partners/recordstore.h"

#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "storage/sqlengine.h"

#include <set>
#include <vector>

namespace merkant::partners {

bool isReferenced(TDM &dm, const ReferencedTable &t, qint64 code)
{
    DataSet &q = *dm.Qpom;
    q.setSql(QStringLiteral("select count(*) from ") + t.documents + QStringLiteral(" where ") + t.referenceColumn
             + QStringLiteral(" = ") + QString::number(code));
    q.open();
    // A count above zero, for example 3 receipt lines naming code 7, means the record must stay.
    const bool used = q.result().asInteger(0) > 0;
    q.close();
    return used;
}

void removeRecord(TDM &dm, const ReferencedTable &t, qint64 code)
{
    dm.db().execute(QStringLiteral("delete from ") + t.table + QStringLiteral(" where id = ") + QString::number(code));
}

QStringList removeAllUnreferenced(TDM &dm, const ReferencedTable &t, const std::function<QString(const DataSet &)> &describe)
{
    Transaction transaction(dm.db());
    // The codes documents name, read once rather than once per record.
    std::set<qint64> referenced;
    DataSet &used = *dm.Qpom;
    used.setSql(QStringLiteral("select distinct ") + t.referenceColumn + QStringLiteral(" from ") + t.documents
                + QStringLiteral(" where ") + t.referenceColumn + QStringLiteral(" is not null"));
    used.open();
    // Each code is converted to qint64 so it can be compared with the list's codes, which are read
    // as text below.
    for (int r = 0; r < used.recordCount(); ++r) referenced.insert(static_cast<qint64>(used.result().numberAt(r, 0)));
    used.close();

    DataSet &all = *dm.Qpom1;
    all.setSql(t.listSql);
    all.open();
    QStringList kept;
    std::vector<qint64> unused;
    all.disableControls();
    // Controls stay disabled while the walk runs. Each row goes either into the kept descriptions
    // or into the codes to delete.
    for (all.first(); !all.eof(); all.next()) {
        // A code whose text is not a number becomes 0 here.
        const qint64 code = all.text(0).toLongLong();
        if (referenced.count(code)) kept << describe(all);
        else unused.push_back(code);
    }
    all.enableControls();
    all.close();
    // Deleting starts only after the walk and its query are closed, so the rows being walked never
    // change under it.
    for (qint64 code : unused) removeRecord(dm, t, code);
    transaction.commit();
    return kept;
}

} // namespace merkant::partners
