/*
 * Runs the tax calculator window: three rows, one per VAT rate, each with a base, a VAT and a
 * total cell, plus a row of column sums and a choice of rounding. A typed change reaches edited,
 * which sets the active kind and calls recalculate. recalculate rewrites the other two kinds in
 * every row through recalcTaxRow and then refreshSums. m_writing is set while the window writes
 * cells itself, so its own setValue calls do not start another recalculation. Closing only hides
 * the window and saves its position.
 */
#include "pricing/tdanova_kalkulacka.h"

#include "widgets/dbgrid.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/numberedit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace merkant::pricing {

namespace {

const QString kMask = u",0.000;-,0.000"_s;

NumberEdit *amountEdit(const QString &name, int kind, QWidget *parent)
{
    auto *e = new NumberEdit(3, kMask, parent);
    e->setObjectName(name);
    // The "Tag" property holds the cell's kind, and the tab loop reads it back when it wires the
    // signals. Sum cells get -1 and are never wired.
    e->setProperty("Tag", kind);
    e->setMinimumWidth(120);
    return e;
}

void makeGrey(NumberEdit *e)
{
    // The greyed cells take no focus, so the tab loop below also skips them.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, platformColor(15658734));
    e->setPalette(p);
}

} // namespace

Tdanova_kalkulacka::Tdanova_kalkulacka(const std::array<int, 3> &ratePercents, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(u"danova_kalkulacka"_s);
    setWindowTitle(u"Daňová kalkulačka"_s);
    setProperty("HelpContext", 26);
    // Whole percents become Currency with 10000 raw units per unit, so 21 becomes 21.0.
    for (int i = 0; i < 3; ++i) m_rates[static_cast<size_t>(i)] = Currency::fromRaw(static_cast<std::int64_t>(ratePercents[static_cast<size_t>(i)]) * 10000);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const QString titles[] = {u"DPH%"_s, u"Základ"_s, u"DPH"_s, u"Včetně DPH"_s};
    for (int c = 0; c < 4; ++c) {
        auto *t = new QLabel(titles[c], this);
        t->setAlignment(Qt::AlignCenter);
        grid->addWidget(t, 0, c);
    }
    for (int i = 0; i < 3; ++i) {
        const size_t r = static_cast<size_t>(i);
        LabDPH[r] = new QLabel(u"%1%"_s.arg(ratePercents[r]), this);
        LabDPH[r]->setObjectName(u"LabDPH%1"_s.arg(i));
        LabDPH[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        zkl[r] = amountEdit(u"zkl%1"_s.arg(i), 0, this);
        bdph[r] = amountEdit(u"bdph%1"_s.arg(i), 1, this);
        sdph[r] = amountEdit(u"sdph%1"_s.arg(i), 2, this);
        grid->addWidget(LabDPH[r], i + 1, 0);
        grid->addWidget(zkl[r], i + 1, 1);
        grid->addWidget(bdph[r], i + 1, 2);
        grid->addWidget(sdph[r], i + 1, 3);
    }
    // Row 0 carries no VAT.
    makeGrey(bdph[0]);
    auto *total = new QLabel(u"Celkem"_s, this);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    grid->addWidget(total, 4, 0);
    for (int c = 0; c < 3; ++c) {
        ckl[static_cast<size_t>(c)] = amountEdit(u"ckl%1"_s.arg(c), -1, this);
        makeGrey(ckl[static_cast<size_t>(c)]);
        ckl[static_cast<size_t>(c)]->setFont(bold);
        grid->addWidget(ckl[static_cast<size_t>(c)], 4, c + 1);
    }
    layout->addLayout(grid);

    auto *rounding = new QGroupBox(u" Zaokrouhlovat DPH "_s, this);
    auto *rl = new QVBoxLayout(rounding);
    const QString options[] = {u"Nezaokrouhlovat"_s, u"Na dvě desetinná místa"_s, u"Na jedno desetinné místo"_s,
                               u"Na padesátníky"_s, u"Na jednotky"_s};
    for (int i = 0; i < 5; ++i) {
        zaokrouhleni[static_cast<size_t>(i)] = new QRadioButton(options[i], rounding);
        zaokrouhleni[static_cast<size_t>(i)]->setObjectName(u"zaokrouhleni%1"_s.arg(i));
        rl->addWidget(zaokrouhleni[static_cast<size_t>(i)]);
        // toggled fires for the button that is switched off as well, so only the one switched on
        // recalculates, from the last kind typed.
        connect(zaokrouhleni[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on) recalculate(m_activeKind);
        });
    }
    // This runs a first recalculate(0) before the cell signals are connected.
    zaokrouhleni[0]->setChecked(true);
    layout->addWidget(rounding);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    vynulovat = new QPushButton(u"&Vynulovat vše"_s, this);
    vynulovat->setObjectName(u"vynulovat"_s);
    zavrit = new QPushButton(u"&Zavřít"_s, this);
    zavrit->setObjectName(u"zavrit"_s);
    vynulovat->setAutoDefault(false);
    zavrit->setAutoDefault(false);
    buttons->addWidget(vynulovat);
    buttons->addWidget(zavrit);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab goes along the rows: base, VAT, total of each rate.
    QWidget *previous = nullptr;
    for (int i = 0; i < 3; ++i)
        for (NumberEdit *e : {zkl[static_cast<size_t>(i)], bdph[static_cast<size_t>(i)], sdph[static_cast<size_t>(i)]}) {
            // The greyed VAT cell of row 0 gets no tab stop, no Enter handling and no
            // recalculation.
            if (e->focusPolicy() == Qt::NoFocus) continue;
            if (previous) setTabOrder(previous, e);
            previous = e;
            e->installEventFilter(this);
            const int kind = e->property("Tag").toInt();
            // Every change of a typed value recomputes; the values the
            // calculator writes itself do not.
            connect(e, &NumberEdit::valueChanged, this, [this, e, kind] {
                if (!m_writing) edited(e, kind);
            });
        }
    connect(vynulovat, &QPushButton::clicked, this, &Tdanova_kalkulacka::resetAll);
    connect(zavrit, &QPushButton::clicked, this, &QWidget::close);
    // resetAll also puts the focus on the first base cell.
    resetAll();
    // Over the main window until the user places it elsewhere.
    adjustSize();
    // The position is relative to the parent's geometry.
    if (parent) move(parent->geometry().center() - rect().center());
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

Tdanova_kalkulacka::~Tdanova_kalkulacka() { LoadSaveLocationForm(this, QString(), 0, u"data"_s); }

void Tdanova_kalkulacka::showCalculator()
{
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
}

NumberEdit *Tdanova_kalkulacka::cell(int kind, int row) const
{
    const size_t r = static_cast<size_t>(row);
    // Any kind other than 0 or 1 gives the total cell.
    return kind == 0 ? zkl[r] : kind == 1 ? bdph[r] : sdph[r];
}

VatRounding Tdanova_kalkulacka::rounding() const
{
    for (int i = 0; i < 5; ++i)
        if (zaokrouhleni[static_cast<size_t>(i)]->isChecked()) return static_cast<VatRounding>(i);
    return VatRounding::None;
}

void Tdanova_kalkulacka::edited(NumberEdit *edit, int kind)
{
    m_activeKind = kind;
    const QString text = edit->text().trimmed();
    // A separator just typed waits for its digits; a text that is no number
    // leaves the other cells as they are.
    if (text.isEmpty() || text.endsWith(u',') || text.endsWith(u'.') || !edit->isValid()) return;
    recalculate(kind);
}

void Tdanova_kalkulacka::recalculate(int kind)
{
    // The rollback resets m_writing on every way out of this method.
    const QScopedValueRollback<bool> writing(m_writing, true);
    const VatRounding r = rounding();
    for (int i = 0; i < 3; ++i) {
        // Only the cell of `kind` feeds recalcTaxRow. The other two values are overwritten.
        TaxRow typed{zkl[static_cast<size_t>(i)]->value(), bdph[static_cast<size_t>(i)]->value(), sdph[static_cast<size_t>(i)]->value()};
        const TaxRow out = recalcTaxRow(kind, typed, m_rates[static_cast<size_t>(i)], r);
        // The typed column is not written back, so the text being edited and its cursor stay as
        // they are.
        if (kind != 0) zkl[static_cast<size_t>(i)]->setValue(out.base);
        if (kind != 1) bdph[static_cast<size_t>(i)]->setValue(out.vat);
        if (kind != 2) sdph[static_cast<size_t>(i)]->setValue(out.total);
    }
    refreshSums();
}

void Tdanova_kalkulacka::refreshSums()
{
    for (int kind = 0; kind < 3; ++kind) {
        Currency sum;
        for (int i = 0; i < 3; ++i) {
            // If adding a cell would overflow, checkedAdd gives no value and that cell is left out
            // of the sum.
            const std::optional<Currency> next = checkedAdd(sum, cell(kind, i)->value());
            sum = next ? *next : sum;
        }
        ckl[static_cast<size_t>(kind)]->setValue(sum);
    }
}

void Tdanova_kalkulacka::resetAll()
{
    const QScopedValueRollback<bool> writing(m_writing, true);
    // Kind 0 is active again, so a change of rounding after a reset recomputes from the bases.
    m_activeKind = 0;
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < 3; ++i) cell(kind, i)->setValue(Currency());
    refreshSums();
    zkl[0]->setFocus();
}

void Tdanova_kalkulacka::closeEvent(QCloseEvent *event)
{
    // The window lives on: closing only hides it, with what was typed.
    LoadSaveLocationForm(this, QString(), 0, u"data"_s);
    event->ignore();
    hide();
}

void Tdanova_kalkulacka::keyPressEvent(QKeyEvent *event)
{
    // Escape puts the tool away like "Zavřít", from any cell.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Tdanova_kalkulacka::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on to the next amount, as Tab does.
            focusNextChild();
            // Returning true keeps the Enter key from the cell itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace merkant::pricing
