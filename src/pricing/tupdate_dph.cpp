/*
 * Builds the VAT change dialog and runs it. Two combo boxes, filled alike from the settings in the
 * program folder, pick the rate to leave and the rate to move to. The "&Upravit DPH" button calls
 * apply(). apply() asks for confirmation, then hands one SQL statement to the price screen's
 * runTableUpdate(). That call writes any typed price, closes the table and shows it again around
 * the statement. The dialog closes only when the update succeeds.
 */
#include "pricing/tupdate_dph.h"

#include "pricing/dialogbuttons.h"
#include "pricing/pricelogic.h"
#include "pricing/tprodejni_ceny.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"
#include "widgets/gridservices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace merkant::pricing {

Tupdate_dph::Tupdate_dph(AppContext &context, Tprodejni_ceny &screen, QWidget *parent)
    : QDialog(parent), m_context(context), m_screen(screen)
{
    setObjectName(u"update_dph"_s);
    setWindowTitle(u"Hromadná změna DPH"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Both combos are filled from this one settings object, so they offer the same list of rates.
    const Settings settings(context.programFolder);
    auto *layout = new QVBoxLayout(this);
    auto *line = new QHBoxLayout;
    dphz = new QComboBox(this);
    dphz->setObjectName(u"dphz"_s);
    dphna = new QComboBox(this);
    dphna->setObjectName(u"dphna"_s);
    FillDphCombo(*dphz, 0, settings);
    FillDphCombo(*dphna, 0, settings);
    line->addWidget(new QLabel(u"DPH"_s, this));
    line->addWidget(dphz);
    line->addWidget(new QLabel(u"% upravit na"_s, this));
    line->addWidget(dphna);
    line->addWidget(new QLabel(u"%"_s, this));
    layout->addLayout(line);
    const DialogButtons buttons = addDialogButtons(*this, *layout, u"&Upravit DPH"_s);
    upravit = buttons.action;
    zavrit = buttons.close;
    connect(upravit, &QPushButton::clicked, this, &Tupdate_dph::apply);
}

void Tupdate_dph::apply()
{
    const QString from = dphz->currentText();
    const QString to = dphna->currentText();
    // Any answer but Yes, including closing the prompt, returns before anything is written.
    if (m_context.prompter.message(vatQuestion(from, to), u"Potvrzení"_s, Prompter::Icon::Information,
                                   Prompter::Yes | Prompter::No, Prompter::Yes)
        != Prompter::Yes)
        return;
    TDM &dm = m_context.dm;
    // On failure runTableUpdate() has already shown the error, so nothing more is reported and the
    // dialog stays open for another choice of rates.
    if (m_screen.runTableUpdate(vatUpdateSql(dm.dataFolder(), m_screen.warehouse(), from, to))) accept();
}

} // namespace merkant::pricing
