/*
 * Builds the bulk sale-price dialog and applies its change. The operation, percentage and base
 * price in the sentence row, and the VAT scope group, feed change() and question(). change() packs
 * them into a BulkChange, and question() words the confirmation from the visible texts. apply()
 * asks for confirmation and writes any pending edit on the price screen. It then runs a check
 * query that counts the items the change would refuse. Only when none are refused does it pass the
 * update statement to the screen's runTableUpdate(). After success the dialog stays open for a
 * further change.
 */
#include "pricing/tupp_all_pr_ceny.h"

#include "pricing/dialogbuttons.h"
#include "pricing/pricelogic.h"
#include "pricing/tprodejni_ceny.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"
#include "widgets/loadsavelocationform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace merkant::pricing {

Tupp_all_pr_ceny::Tupp_all_pr_ceny(AppContext &context, Tprodejni_ceny &screen, QWidget *parent)
    : QDialog(parent), m_context(context), m_screen(screen)
{
    setObjectName(u"upp_all_pr_ceny"_s);
    setWindowTitle(u"Hromadné upravení prodejních cen"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const Settings settings(context.programFolder);
    // The rates and the payer flag are read once here. The scope labels and the rate that change()
    // sends come from these copies, so the two always agree.
    m_basicRate = settings.dphZ();
    m_reducedRate = settings.dphSn();
    m_vatPayer = settings.dphPl();

    auto *layout = new QVBoxLayout(this);
    auto *how = new QGroupBox(u" Jak upravit "_s, this);
    auto *sentence = new QHBoxLayout(how);
    auto *lblOper = new QLabel(u"&Způsob"_s, how);
    oper = new QComboBox(how);
    oper->setObjectName(u"oper"_s);
    oper->addItems({u"Povýšit"_s, u"Ponížit"_s});
    oper->setCurrentIndex(0);
    lblOper->setBuddy(oper);
    auto *lblProc = new QLabel(u"o Po&měr"_s, how);
    proc = new QSpinBox(how);
    proc->setObjectName(u"proc"_s);
    // Lowering by more than 100 % is allowed here. Whether the resulting prices are acceptable is
    // left to the check query in apply().
    proc->setRange(0, 9999);
    proc->setSuffix(u" %"_s);
    proc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblProc->setBuddy(proc);
    RadioButton1 = new QRadioButton(u"&nákupních "_s, how);
    RadioButton1->setObjectName(u"RadioButton1"_s);
    RadioButton2 = new QRadioButton(u"&prodejních "_s, how);
    RadioButton2->setObjectName(u"RadioButton2"_s);
    RadioButton1->setChecked(true);
    auto *prices = new QVBoxLayout;
    prices->addWidget(RadioButton1);
    prices->addWidget(RadioButton2);
    sentence->addWidget(lblOper);
    sentence->addWidget(oper);
    sentence->addWidget(lblProc);
    sentence->addWidget(proc);
    sentence->addWidget(new QLabel(u"z"_s, how));
    sentence->addLayout(prices);
    sentence->addWidget(new QLabel(u"cen"_s, how));
    layout->addWidget(how);

    RadioGroup1 = new QGroupBox(u" &Které ceny hromadně upravit "_s, this);
    RadioGroup1->setObjectName(u"RadioGroup1"_s);
    auto *which = new QVBoxLayout(RadioGroup1);
    // scope[1] names m_basicRate and scope[2] names m_reducedRate; change() maps the checked
    // button to a rate by this same order.
    const QString texts[] = {u"Bez rozdílu"_s, u"Pouze u DPH %1%"_s.arg(m_basicRate), u"Pouze u DPH %1%"_s.arg(m_reducedRate)};
    for (int i = 0; i < 3; ++i) {
        scope[i] = new QRadioButton(texts[i], RadioGroup1);
        scope[i]->setObjectName(u"RadioGroup1_%1"_s.arg(i));
        which->addWidget(scope[i]);
    }
    scope[0]->setChecked(true);
    // For a non-payer the group is hidden, and change() ignores the scope buttons altogether, so
    // every item is changed.
    RadioGroup1->setVisible(m_vatPayer);
    layout->addWidget(RadioGroup1);

    const DialogButtons buttons = addDialogButtons(*this, *layout, u"&Upravit ceny"_s);
    upravit = buttons.action;
    zavrit = buttons.close;
    connect(upravit, &QPushButton::clicked, this, &Tupp_all_pr_ceny::apply);
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

Tupp_all_pr_ceny::~Tupp_all_pr_ceny() { LoadSaveLocationForm(this, QString(), 0, u"data"_s); }

// Reads the widget state into a BulkChange. Example: "Ponížit", 10 and "prodejních" with scope[2]
// checked and a reduced rate of 12 give lower true, percent 10, fromSalePrice true and vatRate 12.
// With "Bez rozdílu", or for a non-payer, vatRate keeps the BulkChange default.
BulkChange Tupp_all_pr_ceny::change() const
{
    BulkChange c;
    c.warehouse = m_screen.warehouse();
    c.lower = oper->currentIndex() == 1;
    c.percent = proc->value();
    c.fromSalePrice = RadioButton2->isChecked();
    if (m_vatPayer) {
        if (scope[1]->isChecked()) c.vatRate = m_basicRate;
        else if (scope[2]->isChecked()) c.vatRate = m_reducedRate;
    }
    return c;
}

QString Tupp_all_pr_ceny::question() const
{
    // Radio buttons sharing a parent are auto-exclusive in Qt, so one index is found; 0 stays when
    // none is checked.
    int chosen = 0;
    for (int i = 0; i < 3; ++i)
        if (scope[i]->isChecked()) chosen = i;
    const QRadioButton *start = RadioButton2->isChecked() ? RadioButton2 : RadioButton1;
    // The operation and scope texts are lowercased so they read inside the sentence, for example
    // "povýšit" and "bez rozdílu".
    return bulkQuestion(oper->currentText().toLower(), proc->value(), scope[chosen]->text().toLower(), start->text());
}

void Tupp_all_pr_ceny::apply()
{
    if (m_context.prompter.message(question(), u"Potvrzení"_s, Prompter::Icon::Information, Prompter::Yes | Prompter::No,
                                   Prompter::Yes)
        != Prompter::Yes)
        return;
    const BulkChange c = change();
    TDM &dm = m_context.dm;
    // A price typed but not yet written goes in before the change reads it.
    if (!m_screen.postPendingEdit()) return;
    // A count above zero stops before the update, so either every price changes or none does, as
    // the warning says.
    try {
        DataSet &check = *dm.Qpom;
        check.setSql(bulkCheckSql(dm.dataFolder(), c));
        check.open();
        // The check's first column carries the count of refused items.
        const int refused = check.text(0).toInt();
        check.close();
        if (refused > 0) {
            m_context.prompter.message(
                u"Ceny nelze takto upravit: u %1 položek by vyšla záporná prodejní cena nebo cena větší než 999 999 999 Kč."
                u"\r\nŽádná cena nebyla změněna."_s.arg(refused),
                u"Varování"_s, Prompter::Icon::Warning, Prompter::Ok);
            return;
        }
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
        return;
    }
    // When this fails, the error has already been shown and no confirmation follows.
    if (!m_screen.runTableUpdate(bulkUpdateSql(dm.dataFolder(), c))) return;
    // The dialog is not closed after success, so the next change can start from the same settings.
    m_context.prompter.message(u"Zadané prodejní ceny byly upraveny."_s, u"Potvrzení"_s, Prompter::Icon::Information, Prompter::Ok);
}

} // namespace merkant::pricing
