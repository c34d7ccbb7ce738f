#pragma once

// The stock fixture with the document screens registered as well: a
// temporary program folder, the tables, a scripted prompter, a small
// workspace that opens the receipt and runs its change handlers, and a
// script for the modal dialogs the receipt opens.

#include "../stock/stockfixture.h"

#include "documents/receipt_logic.h"
#include "documents/receipt_screen.h"
#include "stock/seznam_skupin.h"
#include "widgets/codeedit.h"
#include "documents/registerscreens.h"
#include "stock/new_surovina.h"
#include "widgets/numberedit.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <deque>
#include <map>

namespace merkant::test {

class ReceiptFixture : public StockFixture {
protected:
    using DialogStep = std::function<int(QDialog &)>;

    ReceiptFixture() { documents::registerScreens(registry); }

    // Opens the receipt of warehouse w as the workspace does and routes its
    // dialogs, picker, supplier chooser and print-out to the test.
    documents::Tprijem_na_hl_vozer *openReceipt(int w)
    {
        workspace->nextWarehouse = w;
        if (!workspace->openCommand(Command::GoodsReceipt)) return nullptr;
        auto *screen = activeScreen<documents::Tprijem_na_hl_vozer>();
        screen->runDialog = [this](QDialog &d) {
            if (steps.empty()) {
                ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            DialogStep step = std::move(steps.front());
            steps.pop_front();
            return step(d);
        };
        screen->pickItems = [this](const documents::PickerRequest &r) {
            pickerRequests.push_back(r);
            std::vector<documents::PickedItem> out;
            if (!picks.empty()) {
                out = picks.front();
                picks.pop_front();
            }
            return out;
        };
        screen->chooseSupplier = [this](const QString &) { return chosenSupplier; };
        screen->printList = [this](const PrintListArgs &args) { printed.push_back(args); };
        return screen;
    }

    // An item dialog step: fills what is given and confirms (or cancels).
    static DialogStep itemDialog(const QString &name, double ks, double price, const QString &group = QString(), bool ok = true)
    {
        return [=](QDialog &d) {
            auto &dialog = dynamic_cast<stock::Tnew_surovina &>(d);
            if (!name.isEmpty() && dialog.NewPolName->isEnabled()) dialog.NewPolName->setText(name);
            dialog.NewPolKs->setValue(Currency::fromDouble(ks));
            dialog.NewPolMon->setValue(Currency::fromDouble(price));
            if (!group.isEmpty()) dialog.NewPolSkup->setCurrentIndex(dialog.NewPolSkup->findText(group));
            if (!ok) return int(QDialog::Rejected);
            EXPECT_TRUE(dialog.canConfirm()) << name.toStdString();
            return dialog.canConfirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }

    void addSupplier(int id, const QString &firma)
    {
        dm->db().execute(QStringLiteral("insert into %1 (id, firma, jmeno, prijmeni) values(%2, %3, 'Jan', 'Novák')")
                             .arg(table(QStringLiteral("dodavatele.db")))
                             .arg(id)
                             .arg(sqlQuote(firma)));
    }

    // A typed line straight into the pending receipt.
    void typedLine(int w, const QString &name, double ks, double price, int group = 1)
    {
        NewPolPrijem r;
        r.name = name;
        r.ks = Currency::fromDouble(ks);
        r.in_mon = Currency::fromDouble(price);
        r.dph = QStringLiteral("21");
        r.group = group;
        r.w = w;
        ASSERT_TRUE(documents::PutPrijemLine(*dm, r));
    }

    // Fills the header so the commit's checks pass.
    static void fillHeader(documents::Tprijem_na_hl_vozer &s, const QString &code = QStringLiteral("1"))
    {
        s.KodPrijemkaDod->setText(QStringLiteral("FA-2026-1"));
        s.KodDodavatel->setText(code);
    }

    // The hash of every file under the data folder, by path.
    std::map<QString, QByteArray> dataFiles()
    {
        dm->db().releaseFiles();
        std::map<QString, QByteArray> out;
        QDirIterator it(df(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QStringLiteral("-journal"))) continue;
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            out[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        }
        return out;
    }

    std::deque<DialogStep> steps;
    std::deque<std::vector<documents::PickedItem>> picks;
    std::vector<documents::PickerRequest> pickerRequests;
    std::optional<partners::Chosen> chosenSupplier;
};

} // namespace merkant::test

namespace merkant::test {

// Makes every insert into the table file whose row matches `when` fail, as an
// engine error in the middle of a commit would.
inline void injectInsertFailure(Database &db, const QString &file, const QString &when)
{
    db.releaseFiles();
    const QString path = Database::tableFile(file);
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, QStringLiteral("select name from sqlite_master where type = 'table'")});
    p.waitForFinished();
    const QString table = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    p.start(QStringLiteral("sqlite3"),
            {path, QStringLiteral("create trigger injected before insert on \"%1\" when %2 begin select raise(abort, 'vložená chyba'); end")
                       .arg(table, when)});
    p.waitForFinished();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

inline void removeInjectedFailure(Database &db, const QString &file)
{
    db.releaseFiles();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {Database::tableFile(file), QStringLiteral("drop trigger injected")});
    p.waitForFinished();
    ASSERT_EQ(p.exitCode(), 0);
}

} // namespace merkant::test
