#pragma once

// The stock fixture with the sale screen registered: its dialogs answered
// from a script, the picker returning the scripted rows and the print-outs
// recorded. Helpers read the pending sale and the stock straight from the
// tables, and make the next statement on a table fail inside the engine.

#include "../stock/stockfixture.h"

#include "documents/prodej.h"
#include "documents/prodej_logic.h"
#include "documents/sale_module.h"
#include "documents/sale_register.h"
#include "documents/tseznam_surovin_prijem.h"
#include "stock/new_surovina.h"
#include "widgets/numberedit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <deque>
#include <sqlite3.h>

namespace merkant::test {

// How the item dialog is answered: the quantity and price typed (none keeps
// what is offered), and whether "&Přidat" is pressed.
struct LineAnswer {
    std::optional<double> ks;
    std::optional<double> price;
    bool ok = true;
};

// What the item dialog offered and allowed.
struct DialogSeen {
    QString name;
    Currency quantity;
    Currency price;
    QString vat;
    bool okEnabled = false;
    QString quantityLabel;
};

class SaleFixture : public StockFixture {
protected:
    SaleFixture()
    {
        sale = documents::registerSale(registry);
        sale->runDialog = [this](QDialog &d) { return answerDialog(d); };
        sale->printList = [this](AppContext &, const PrintListArgs &args, QWidget *) { printed.push_back(args); };
    }

    documents::Tprodej *openSale()
    {
        EXPECT_TRUE(workspace->openCommand(Command::Sale));
        return activeScreen<documents::Tprodej>();
    }

    // "Přidat" for one item of warehouse w, answered as given.
    void sell(documents::Tprodej *s, int w, int item, LineAnswer answer = {})
    {
        workspace->nextWarehouse = w;
        picks.push_back({item});
        answers.push_back(answer);
        s->addItems();
    }

    // The picker: selects the scripted item numbers and takes them; none cancels.
    int answerPicker(documents::Tseznam_surovin_prijem &picker)
    {
        DataSet *rows = picker.DBTableVozer->dataSet();
        pickerSql.push_back(rows->sql());
        pickerWarehouses.push_back(picker.LabNameVozer->text());
        if (picks.empty()) return QDialog::Rejected;
        const std::vector<int> wanted = picks.front();
        picks.pop_front();
        bool first = true;
        for (int item : wanted)
            for (int row = 0; row < rows->recordCount(); ++row)
                if (rows->result().valueAt(row, 0).toInt() == item) {
                    picker.DBTableVozer->selectGridRow(row, !first);
                    first = false;
                }
        if (!picker.canTake()) return QDialog::Rejected;
        picker.ButPrevzit->click();
        return picker.result();
    }

    int answerDialog(QDialog &d)
    {
        if (auto *picker = qobject_cast<documents::Tseznam_surovin_prijem *>(&d)) return answerPicker(*picker);
        auto *dialog = qobject_cast<stock::Tnew_surovina *>(&d);
        if (!dialog) return QDialog::Rejected;
        seen.push_back({dialog->itemName(), dialog->quantity(), dialog->price(), dialog->vat(), dialog->canConfirm(),
                        dialog->Label2->text()});
        LineAnswer a = answers.empty() ? LineAnswer{} : answers.front();
        if (!answers.empty()) answers.pop_front();
        if (a.ks) dialog->NewPolKs->setValue(Currency::fromDouble(*a.ks));
        if (a.price) dialog->NewPolMon->setValue(Currency::fromDouble(*a.price));
        seen.back().okEnabled = dialog->SpeedButton3->isEnabled();
        if (a.ok && dialog->SpeedButton3->isEnabled()) {
            dialog->SpeedButton3->click();
            return dialog->result();
        }
        return QDialog::Rejected;
    }

    void addEmployee(int id, const QString &jmeno, const QString &prijmeni)
    {
        dm->db().execute(QStringLiteral("insert into %1 (id, jmeno, prijmeni) values (%2, %3, %4)")
                             .arg(table(QStringLiteral("zamestnanci.db")))
                             .arg(id)
                             .arg(jmeno.isNull() ? QStringLiteral("null") : sqlQuote(jmeno),
                                  prijmeni.isNull() ? QStringLiteral("null") : sqlQuote(prijmeni)));
    }

    QString stockOf(int w, int id)
    {
        return scalar(QStringLiteral("select %1_ks from %2 where %1_id = %3").arg(VozerLetter(w), table(VozerTableName(w))).arg(id));
    }
    // The pending or committed lines as "w/id name ks out_mon" in a fixed order.
    QStringList lines(const QString &where = QStringLiteral("prod_id = 0"))
    {
        ResultSet r = dm->db().query(QStringLiteral("select vozer_id, sur_id, sur_name, ks, out_mon from %1 where %2 "
                                                    "order by vozer_id, sur_id")
                                         .arg(table(QStringLiteral("prodej.db")), where));
        QStringList out;
        for (int i = 0; i < r.recordCount(); ++i)
            out << QStringLiteral("%1/%2 %3 %4 %5")
                       .arg(r.textAt(i, 0), r.textAt(i, 1), r.textAt(i, 2), r.textAt(i, 3), r.textAt(i, 4));
        return out;
    }
    // Every row of a table file, for comparing before and after.
    QStringList snapshot(const QString &file)
    {
        ResultSet r = dm->db().query(QStringLiteral("select * from %1").arg(table(file)));
        QStringList out;
        for (int i = 0; i < r.recordCount(); ++i) {
            QStringList row;
            for (int f = 0; f < r.fieldCount(); ++f) row << r.textAt(i, f);
            out << row.join(QLatin1Char('|'));
        }
        out.sort();
        return out;
    }

    // Makes every `event` ("UPDATE", "DELETE", "INSERT") on the table in `file`
    // fail inside the engine, through a trigger in the file itself.
    void injectFault(const QString &file, const QString &event)
    {
        dm->db().releaseFiles();
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open((df() + file).toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        const QByteArray sql = QStringLiteral("create trigger injected_fault before %1 on \"%2\" begin select raise(abort, "
                                              "'injected fault'); end")
                                   .arg(event, name)
                                   .toUtf8();
        char *err = nullptr;
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    std::shared_ptr<documents::SaleModule> sale;
    std::deque<std::vector<int>> picks;   // item numbers the picker selects, per "Přidat"
    std::deque<LineAnswer> answers;
    std::vector<DialogSeen> seen;
    QStringList pickerWarehouses;   // the warehouse name the picker showed
    QStringList pickerSql;
};

} // namespace merkant::test
