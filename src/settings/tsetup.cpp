/*
 * A modal settings dialog: three control pages in a stacked widget, switched by flat checkable
 * buttons, filled from loadSetupValues once every page exists. Signal handlers keep dependent
 * controls enabled or disabled as their owners change. values() reads the controls back into a
 * SetupValues, and save() checks, in order, empty spin edits, enabled margin fields and
 * passwordProblem before calling saveSetupValues. The VAT lists cdphv and cdphp mirror the two
 * spin edits: position 0 is "0", and positions 1 and 2 hold the reduced and basic rates, rewritten
 * as the spins change. A loaded password locks both password fields until passwordBoxClicked
 * unlocks them.
 */
#include "settings/tsetup.h"

#include "platform/registry.h"
#include "security/tautorizace.h"
#include "storage/currency.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/numberedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace merkant::settings {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The captions are UTF-8 literals with Czech letters, so they are decoded as UTF-8 rather than
// Latin-1.
QString u(const char *text) { return QString::fromUtf8(text); }

// A margin below -100 % would make sale prices negative.
constexpr double kMinMargin = -100;
// Upper bound of each margin field; the warning in save() names the same range, -100 to 99 999 %.
constexpr double kMaxMargin = 99999;

// The rows of the warehouse lines, top to bottom: kind and caption.
constexpr std::array<std::pair<int, const char *>, 3> kPriceRows = {{
    {1, "Prodejní položky"},
    {0, "Výrobní položky"},
    {2, "Prodejní výrobky"},
}};

} // namespace

// All three pages must be built before load() runs, because load() writes into controls on every
// page and into the VAT lists.
Tsetup::Tsetup(const Settings &settings, const RegistryKey &key, Services services, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_key(key), m_services(std::move(services))
{
    setObjectName(QStringLiteral("setup"));
    setWindowTitle(u("Nastavení"));
    setProperty("HelpContext", 29);
    // With CustomizeWindowHint only the listed hints apply, so the frame shows a title but not the
    // usual window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    // The dialog takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *tabs = new QHBoxLayout;
    // The group makes the page buttons exclusive, and each button's id equals the index of its
    // page in m_pages.
    auto *pageGroup = new QButtonGroup(this);
    const char *captions[] = {"Nastavení", "Příjem na sklad a prodej", "Ostatní nastavení"};
    const char *names[] = {"ButStranka0", "ButStranka1", "ButStranka2"};
    for (int i = 0; i < 3; ++i) {
        auto *b = named(new QPushButton(u(captions[i]), this), names[i]);
        b->setFlat(true);
        b->setCheckable(true);
        pageGroup->addButton(b, i);
        tabs->addWidget(b);
        m_pageButtons[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { showPage(i); });
    }
    tabs->addStretch();
    layout->addLayout(tabs);

    m_pages = named(new QStackedWidget(this), "Stranky");
    // The order of addWidget fixes the page indexes that the buttons and save() use: 0 general, 1
    // prices, 2 other.
    m_pages->addWidget(buildGeneralPage());
    m_pages->addWidget(buildPricesPage());
    m_pages->addWidget(buildOtherPage());
    layout->addWidget(m_pages);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *saveButton = named(new QPushButton(u("Uložit"), this), "ButUlozit");
    auto *cancelButton = named(new QPushButton(u("&Zrušit"), this), "ButZrusit");
    saveButton->setDefault(true);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // load() is called only after every control exists and all signals are connected, so its
    // setChecked calls also run the enabling handlers.
    load(loadSetupValues(m_settings, m_key));
    if (!m_services.placementFolder.isEmpty())
        LoadSaveLocationForm(this, QString(), -1, m_services.placementFolder);
    // After load() a non-empty Edit1 means a stored password came in, so both fields stay
    // read-only until passwordBoxClicked accepts the current password.
    if (!Edit1->text().isEmpty()) {
        Edit1->setReadOnly(true);
        Edit2->setReadOnly(true);
    }
    showPage(0);
}

Tsetup::~Tsetup() = default;

QWidget *Tsetup::buildGeneralPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *central = named(new QGroupBox(u(" Centrální nastavení "), page), "GroupCentralni");
    auto *c = new QVBoxLayout(central);
    CheckBox7 = named(new QCheckBox(u("Startovat program maximalizovaně"), central), "CheckBox7");
    CheckBox9 = named(new QCheckBox(u("Upozornění při ukončování programu"), central), "CheckBox9");
    RadioButton1 = named(new QRadioButton(u("Klasické upozornění"), central), "RadioButton1");
    RadioButton2 = named(new QRadioButton(u("Upozornění s možností zálohování programu"), central), "RadioButton2");
    CheckBox14 = named(new QCheckBox(u("Umožnit manuelní ovládání hlavního skladu (pouze pro přenos dat)"), central),
                       "CheckBox14");
    // Hidden, yet load() and values() still pass its value through, so the stored option is
    // written back unchanged.
    CheckBox14->setVisible(false);
    // A separate group makes only these two radio buttons exclude each other, whatever else the
    // group box holds.
    auto *closing = new QButtonGroup(central);
    closing->addButton(RadioButton1);
    closing->addButton(RadioButton2);
    c->addWidget(CheckBox7);
    c->addWidget(CheckBox9);
    for (QRadioButton *r : {RadioButton1, RadioButton2}) {
        auto *row = new QHBoxLayout;
        row->addSpacing(20);
        row->addWidget(r);
        c->addLayout(row);
    }
    c->addWidget(CheckBox14);
    // toggled fires only on a change, so load() also sets the enabled state of both radio buttons
    // directly.
    connect(CheckBox9, &QCheckBox::toggled, this, [this](bool on) {
        RadioButton1->setEnabled(on);
        RadioButton2->setEnabled(on);
    });
    layout->addWidget(central);

    auto *security = named(new QGroupBox(u(" Zabezpečení programu "), page), "GroupZabezpeceni");
    auto *s = new QGridLayout(security);
    CheckBox19 = named(new QCheckBox(u("Požadovat heslo při startu programu"), security), "CheckBox19");
    Edit1 = named(new QLineEdit(security), "Edit1");
    Edit2 = named(new QLineEdit(security), "Edit2");
    for (QLineEdit *e : {Edit1, Edit2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(kMaxPasswordLength);
        // Both fields start disabled; the toggled handler below and load() enable them while the
        // option is on.
        e->setEnabled(false);
    }
    auto *l1 = new QLabel(u("Heslo"), security);
    auto *l2 = new QLabel(u("Potvrzení hesla"), security);
    l1->setBuddy(Edit1);
    l2->setBuddy(Edit2);
    s->addWidget(CheckBox19, 0, 0, 1, 2);
    s->addWidget(l1, 1, 0);
    s->addWidget(Edit1, 1, 1);
    s->addWidget(l2, 2, 0);
    s->addWidget(Edit2, 2, 1);
    // toggled also fires on programmatic setChecked, so load() enables the fields through it;
    // clicked, connected next, fires only on user clicks, so loading never prompts for the
    // password.
    connect(CheckBox19, &QCheckBox::toggled, this, [this](bool on) {
        Edit1->setEnabled(on);
        Edit2->setEnabled(on);
    });
    connect(CheckBox19, &QCheckBox::clicked, this, &Tsetup::passwordBoxClicked);
    layout->addWidget(security);
    layout->addStretch();
    return page;
}

QWidget *Tsetup::buildPricesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // Index i of this list is the button id, and that id is the value the policy stores.
    const char *policies[] = {"průměrovat", "převzít novou", "převzít vyšší"};

    // Builds one row: a label and three exclusive radio buttons with ids 0..2, named prefix plus
    // the id, e.g. "Vd_hl_ceny0". checkedId() of the returned group is what values() stores, -1
    // when nothing is checked.
    const auto policyRow = [&](QGridLayout *grid, int row, const char *caption, const char *prefix, QWidget *parent) {
        auto *group = new QButtonGroup(parent);
        grid->addWidget(new QLabel(u(caption), parent), row, 0);
        for (int i = 0; i < 3; ++i) {
            auto *r = new QRadioButton(u(policies[i]), parent);
            r->setObjectName(QString::fromLatin1(prefix) + QString::number(i));
            group->addButton(r, i);
            grid->addWidget(r, row, 1 + i);
        }
        return group;
    };

    auto *levels = named(new QGroupBox(u(" Cenové hladiny "), page), "GroupCenoveHladiny");
    auto *lv = new QVBoxLayout(levels);
    auto *policyGrid = new QGridLayout;
    m_vdHlCeny = policyRow(policyGrid, 0, "Nákupní ceny položek", "Vd_hl_ceny", levels);
    m_vdPrHlCeny = policyRow(policyGrid, 1, "Prodejní ceny položek", "Vd_pr_hl_ceny", levels);
    lv->addLayout(policyGrid);

    lv->addWidget(new QLabel(u("Počítání prodejních cen při prodeji z jednotlivých skladů"), levels));
    auto *lines = new QGridLayout;
    int row = 0;
    // Arrays are indexed by kind, not by screen row: the first row, "Prodejní položky", is kind 1
    // and fills Pcs[1], MPc[1] and the other index-1 entries.
    for (const auto &[n, caption] : kPriceRows) {
        const size_t k = static_cast<size_t>(n);
        const QString num = QString::number(n);
        lines->addWidget(new QLabel(u(caption), levels), row, 0);
        // Each pair of radio buttons sits in its own container, so the
        // pairs of one line and of different lines never exclude each other.
        auto *pricing = new QWidget(levels);
        auto *ph = new QHBoxLayout(pricing);
        ph->setContentsMargins(0, 0, 0, 0);
        Pcs[k] = new QRadioButton(u("Pevné ceny"), pricing);
        MPc[k] = new QRadioButton(u("Marže"), pricing);
        Pcs[k]->setObjectName(QStringLiteral("Pcs") + num);
        MPc[k]->setObjectName(QStringLiteral("MPc") + num);
        ph->addWidget(Pcs[k]);
        ph->addWidget(MPc[k]);
        lines->addWidget(pricing, row, 1);

        MarzePc[k] = new NumberEdit(0, QStringLiteral(",0 %;-,0 %"), levels);
        MarzePc[k]->setObjectName(QStringLiteral("MarzePc") + num);
        // The accepted range is held as Currency, so save() can ask isValid() for text outside
        // -100..99999.
        MarzePc[k]->setRange(Currency::fromDouble(kMinMargin), Currency::fromDouble(kMaxMargin));
        MarzePc[k]->setFixedWidth(70);
        lines->addWidget(MarzePc[k], row, 2);

        Zok[k] = new QCheckBox(u("zaokrouhlit"), levels);
        Zok[k]->setObjectName(QStringLiteral("Zok") + num);
        lines->addWidget(Zok[k], row, 3);

        auto *rounding = new QWidget(levels);
        auto *rh = new QHBoxLayout(rounding);
        rh->setContentsMargins(0, 0, 0, 0);
        ZokN[k] = new QRadioButton(u("0.5"), rounding);
        ZokC[k] = new QRadioButton(u("1.0"), rounding);
        ZokN[k]->setObjectName(QStringLiteral("ZokN") + num);
        ZokC[k]->setObjectName(QStringLiteral("ZokC") + num);
        rh->addWidget(ZokN[k]);
        rh->addWidget(ZokC[k]);
        lines->addWidget(rounding, row, 4);

        // Checking one radio button of the pair unchecks the other, so one user choice runs
        // applyPriceLine twice; the handler gives the same result both times.
        connect(Pcs[k], &QRadioButton::toggled, this, [this, n] { applyPriceLine(n); });
        connect(MPc[k], &QRadioButton::toggled, this, [this, n] { applyPriceLine(n); });
        // The two rounding steps are usable only while rounding itself is checked.
        connect(Zok[k], &QCheckBox::toggled, this, [this, k](bool on) {
            ZokN[k]->setEnabled(on);
            ZokC[k]->setEnabled(on);
        });
        // Every margin-dependent control starts disabled; applyPriceLine enables the margin field
        // and the rounding box when "Marže" gets checked during load() or later.
        ZokN[k]->setEnabled(false);
        ZokC[k]->setEnabled(false);
        MarzePc[k]->setEnabled(false);
        Zok[k]->setEnabled(false);
        ++row;
    }
    lv->addLayout(lines);
    layout->addWidget(levels);

    auto *receipt = named(new QGroupBox(u(" Příjem položek "), page), "GroupPrijemPolozek");
    auto *rg = new QGridLayout(receipt);
    m_prHlCeny = policyRow(rg, 0, "Nákupní ceny položek", "Pr_hl_ceny", receipt);
    layout->addWidget(receipt);
    layout->addStretch();
    return page;
}

QWidget *Tsetup::buildOtherPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *accounting = named(new QGroupBox(u(" Účetní nastavení"), page), "GroupUcetni");
    auto *a = new QGridLayout(accounting);
    CheckBox16 = named(new QCheckBox(u("Plátce DPH"), accounting), "CheckBox16");
    a->addWidget(CheckBox16, 0, 0, 1, 2);
    auto *labelZ = new QLabel(u("DPH základní                %"), accounting);
    auto *labelSn = new QLabel(u("DPH snížené                %"), accounting);
    SpinEdit1 = named(new QSpinBox(accounting), "SpinEdit1");
    SpinEdit2 = named(new QSpinBox(accounting), "SpinEdit2");
    for (QSpinBox *spin : {SpinEdit1, SpinEdit2}) {
        spin->setRange(0, 99);
        spin->setFixedWidth(60);
        // Typed values outside 0..99 are moved to the nearest bound when editing ends, not
        // rejected.
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }
    a->addWidget(labelZ, 1, 0);
    a->addWidget(SpinEdit1, 1, 1, Qt::AlignLeft);
    a->addWidget(labelSn, 2, 0);
    a->addWidget(SpinEdit2, 2, 1, Qt::AlignLeft);
    auto *heading = new QLabel(u("Výchozí DPH u položek skladu"), accounting);
    auto *labelVyr = new QLabel(u("Výrobní"), accounting);
    auto *labelProd = new QLabel(u("Prodejní"), accounting);
    cdphv = named(new QComboBox(accounting), "cdphv");
    cdphp = named(new QComboBox(accounting), "cdphp");
    cdphv->setFixedWidth(60);
    cdphp->setFixedWidth(60);
    a->addWidget(heading, 3, 0, 1, 2);
    a->addWidget(labelVyr, 4, 0);
    a->addWidget(cdphv, 4, 1, Qt::AlignLeft);
    a->addWidget(labelProd, 5, 0);
    a->addWidget(cdphp, 5, 1, Qt::AlignLeft);
    // Everything the VAT payer box controls; the box itself is left out, so it stays clickable.
    m_vatControls = {labelZ, labelSn, heading, labelVyr, labelProd, cdphv, cdphp, SpinEdit1, SpinEdit2};
    // A user click runs both handlers, so the lists also jump back to position 0 ("0").
    // Programmatic changes only run the first, which is why load() calls applyVatPayer(true)
    // itself.
    connect(CheckBox16, &QCheckBox::toggled, this, [this] { applyVatPayer(false); });
    connect(CheckBox16, &QCheckBox::clicked, this, [this] { applyVatPayer(true); });
    // The basic rate writes position 2 and the reduced rate position 1, matching the order load()
    // fills the lists: "0", reduced, basic.
    connect(SpinEdit1, &QSpinBox::textChanged, this, [this] { spinTextChanged(SpinEdit1, 2); });
    connect(SpinEdit2, &QSpinBox::textChanged, this, [this] { spinTextChanged(SpinEdit2, 1); });
    for (QSpinBox *spin : {SpinEdit1, SpinEdit2}) {
        connect(spin, &QSpinBox::editingFinished, this, [this, spin] {
            // setValue(0) emits textChanged only when the value really changes, so the list text
            // is updated explicitly for the case where the value already was 0.
            if (spin->cleanText().isEmpty()) {
                spin->setValue(0);
                spinTextChanged(spin, spin == SpinEdit1 ? 2 : 1);
            }
        });
    }
    layout->addWidget(accounting);

    auto *main = named(new QGroupBox(u(" Hlavní sklad "), page), "GroupHlavniSklad");
    auto *m = new QVBoxLayout(main);
    CheckBox1 = named(new QCheckBox(u("Nabízet tiskové operace při inventuře"), main), "CheckBox1");
    auto *columns = new QLabel(u("Zobrazení sloupců"), main);
    CheckBox3 = named(new QCheckBox(u("Nákupní cena"), main), "CheckBox3");
    CheckBox2 = named(new QCheckBox(u("Rozdíl"), main), "CheckBox2");
    // Hidden like CheckBox14, but still loaded and saved, so their values pass through.
    columns->setVisible(false);
    CheckBox3->setVisible(false);
    CheckBox2->setVisible(false);
    m->addWidget(CheckBox1);
    m->addWidget(columns);
    m->addWidget(CheckBox3);
    m->addWidget(CheckBox2);
    layout->addWidget(main);
    layout->addStretch();
    return page;
}

void Tsetup::load(const SetupValues &v)
{
    // Clearing first lets the lists be built afresh; "0" becomes position 0 of cdphv before the
    // rates are appended below.
    cdphv->clear();
    cdphp->clear();
    cdphv->addItem(QStringLiteral("0"));
    for (int n = 0; n < 3; ++n) {
        const size_t k = static_cast<size_t>(n);
        const SetupValues::PriceLine &line = v.lines[k];
        // Both radio buttons share one exclusive container, and Pcs is set last, so when both
        // flags are true fixed prices win. Zok is then kept only if "Marže" is still checked; for
        // example mpc = pcs = true leaves Zok unchecked.
        MPc[k]->setChecked(line.mpc);
        MarzePc[k]->setValue(Currency::fromDouble(line.marzePc));
        Pcs[k]->setChecked(line.pcs);
        Zok[k]->setChecked(line.zok && MPc[k]->isChecked());
        // Also exclusive: when both flags are true, ZokC is set last and stays checked.
        ZokN[k]->setChecked(line.zokN);
        ZokC[k]->setChecked(line.zokC);
    }
    CheckBox19->setChecked(v.kont);
    CheckBox1->setChecked(v.hlPrint);
    CheckBox3->setChecked(v.hlNakCena);
    CheckBox2->setChecked(v.hlColRozdil);
    CheckBox7->setChecked(v.startMax);
    CheckBox9->setChecked(v.echoClose);
    CheckBox14->setChecked(v.manualHl);
    CheckBox16->setChecked(v.dphPl);
    // Runs while cdphv holds only "0", so the reset to position 0 comes before the stored
    // positions are restored below and cannot override them.
    applyVatPayer(true);
    RadioButton1->setChecked(v.echoCloseKlasic);
    RadioButton2->setChecked(v.echoCloseZal);
    // CheckBox9's toggled handler does not fire when the value equals the default, so the enabled
    // state is set directly.
    RadioButton1->setEnabled(CheckBox9->isChecked());
    RadioButton2->setEnabled(CheckBox9->isChecked());

    // With dphSn = 5 and dphZ = 19, cdphv becomes "0", "5", "19" and dphVyr = 2 selects "19";
    // cdphp gets the same three texts.
    cdphv->addItem(QString::number(v.dphSn));
    cdphv->addItem(QString::number(v.dphZ));
    for (int i = 0; i < cdphv->count(); ++i) cdphp->addItem(cdphv->itemText(i));
    cdphv->setCurrentIndex(v.dphVyr);
    cdphp->setCurrentIndex(v.dphProd);
    // When the spin value changes, textChanged rewrites the list entries; a stored rate above 99
    // is clamped to 99, and that clamped value also replaces its list text.
    SpinEdit1->setValue(v.dphZ);
    SpinEdit2->setValue(v.dphSn);

    // An id that has no button, such as -1, leaves the group as it is.
    const auto check = [](QButtonGroup *group, int id) {
        if (QAbstractButton *b = group->button(id)) b->setChecked(true);
    };
    check(m_prHlCeny, v.prHlCeny);
    check(m_vdHlCeny, v.vdHlCeny);
    check(m_vdPrHlCeny, v.vdPrHlCeny);

    CheckBox19->setChecked(v.kont);
    Edit1->setText(v.password);
    Edit2->setText(v.confirmation);
    // setChecked emits toggled only on a change, so the fields are enabled or disabled directly to
    // match the option.
    Edit1->setEnabled(v.kont);
    Edit2->setEnabled(v.kont);
}

void Tsetup::applyPriceLine(int n)
{
    const size_t k = static_cast<size_t>(n);
    const bool margin = MPc[k]->isChecked();
    // The margin field and rounding box are enabled only under "Marže". Choosing fixed prices also
    // unchecks rounding, and Zok's toggled handler then disables both rounding steps.
    MarzePc[k]->setEnabled(margin);
    Zok[k]->setEnabled(margin);
    if (Pcs[k]->isChecked()) Zok[k]->setChecked(false);
}

void Tsetup::applyVatPayer(bool resetLists)
{
    const bool on = CheckBox16->isChecked();
    // Dims or enables every VAT control together with the payer box.
    for (QWidget *w : m_vatControls) w->setEnabled(on);
    // Only on a user click or from load(): both lists return to position 0, the "0" rate.
    if (resetLists) {
        if (cdphv->count() > 0) cdphv->setCurrentIndex(0);
        if (cdphp->count() > 0) cdphp->setCurrentIndex(0);
    }
}

void Tsetup::spinTextChanged(QSpinBox *spin, int position)
{
    bool ok = false;
    const int value = spin->cleanText().toInt(&ok);
    // Skips text that is not a number within the spin's range, such as the empty text while the
    // user types, so the list keeps its last valid rate.
    if (!ok || value < spin->minimum() || value > spin->maximum()) return;
    // setItemText keeps each list's selected position.
    for (QComboBox *list : {cdphv, cdphp}) {
        // The check keeps the rewrite inside the list's current length.
        if (position < list->count()) list->setItemText(position, QString::number(value));
    }
}

void Tsetup::passwordBoxClicked(bool checked)
{
    // Only acts when the user unchecks the box while a password is shown and the dialog is
    // visible; turning the option on needs no proof.
    if (checked || !isVisible() || Edit1->text().isEmpty()) return;
    // With no askPassword service the entry-password dialog asks.
    const AskPassword ask = m_services.askPassword ? m_services.askPassword : AskPassword(&askEntryPassword);
    for (;;) {
        QString typed;
        // Cancelling re-checks the box, which enables the fields again through toggled, and locks
        // them read-only, so the stored password stays.
        if (!ask(&typed)) {
            CheckBox19->setChecked(true);
            Edit1->setReadOnly(true);
            Edit2->setReadOnly(true);
            return;
        }
        // The right password clears both fields and unlocks them; the box stays unchecked, so
        // toggled has already disabled them.
        if (typed == Edit1->text()) {
            Edit1->clear();
            Edit2->clear();
            Edit1->setReadOnly(false);
            Edit2->setReadOnly(false);
            return;
        }
        // A wrong password is reported, and the loop asks again until the user cancels or types
        // the right one.
        m_services.prompter.message(u("Chyba v zadání vstupního hesla !"), QString(), Prompter::Icon::None, Prompter::Ok);
    }
}

// -1 when no button of the group is checked.
int Tsetup::checkedIndex(const QButtonGroup *group) { return group->checkedId(); }

SetupValues Tsetup::values() const
{
    SetupValues v;
    v.startMax = CheckBox7->isChecked();
    v.echoClose = CheckBox9->isChecked();
    v.echoCloseKlasic = RadioButton1->isChecked();
    v.echoCloseZal = RadioButton2->isChecked();
    v.manualHl = CheckBox14->isChecked();
    v.kont = CheckBox19->isChecked();
    v.password = Edit1->text();
    v.confirmation = Edit2->text();
    v.vdHlCeny = checkedIndex(m_vdHlCeny);
    v.vdPrHlCeny = checkedIndex(m_vdPrHlCeny);
    v.prHlCeny = checkedIndex(m_prHlCeny);
    for (size_t k = 0; k < 3; ++k) {
        SetupValues::PriceLine &line = v.lines[k];
        line.mpc = MPc[k]->isChecked();
        line.pcs = Pcs[k]->isChecked();
        // The margin is kept as Currency in the control and converted to double for storage.
        line.marzePc = MarzePc[k]->value().toDouble();
        line.zok = Zok[k]->isChecked();
        line.zokN = ZokN[k]->isChecked();
        line.zokC = ZokC[k]->isChecked();
    }
    v.dphPl = CheckBox16->isChecked();
    v.dphZ = SpinEdit1->value();
    v.dphSn = SpinEdit2->value();
    // Both the position and the rate text at that position are stored, e.g. index 2 and "19".
    v.dphVyr = cdphv->currentIndex();
    v.dphProd = cdphp->currentIndex();
    v.dphVyrPr = cdphv->currentText();
    v.dphProdPr = cdphp->currentText();
    v.hlPrint = CheckBox1->isChecked();
    v.hlNakCena = CheckBox3->isChecked();
    v.hlColRozdil = CheckBox2->isChecked();
    return v;
}

int Tsetup::currentPage() const { return m_pages->currentIndex(); }

void Tsetup::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    // page must be 0..2; it indexes m_pageButtons without a bound check.
    m_pageButtons[static_cast<size_t>(page)]->setChecked(true);
}

bool Tsetup::save()
{
    // A spin edit left empty counts as 0 before anything is read from it.
    for (QSpinBox *spin : {SpinEdit1, SpinEdit2}) {
        if (spin->cleanText().isEmpty()) {
            spin->setValue(0);
            spinTextChanged(spin, spin == SpinEdit1 ? 2 : 1);
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        // Only enabled margin fields are checked, so a line set to fixed prices never blocks
        // saving, whatever its field holds.
        if (MarzePc[k]->isEnabled() && !MarzePc[k]->isValid()) {
            m_services.prompter.message(
                u("** !! POZOR !! **\r\n\nMarže musí být číslo od -100 do 99 999 % !"),
                u("Varování"), Prompter::Icon::Warning, Prompter::Ok);
            // The prices page is shown before the focus moves, so the field the warning refers to
            // is visible.
            showPage(1);
            MarzePc[k]->setFocus();
            return false;
        }
    }
    const SetupValues v = values();
    bool focusConfirmation = false;
    const QString problem = passwordProblem(v, &focusConfirmation);
    if (!problem.isEmpty()) {
        m_services.prompter.message(problem, u("Varování"), Prompter::Icon::Warning, Prompter::Ok);
        showPage(0);
        (focusConfirmation ? Edit2 : Edit1)->setFocus();
        return false;
    }
    QString failure;
    // On failure nothing was written, so the dialog stays open with its values and shows the
    // message naming the value.
    if (!saveSetupValues(v, m_settings, m_key, &failure)) {
        m_services.prompter.message(failure, u("Varování"), Prompter::Icon::Error, Prompter::Ok);
        return false;
    }
    // afterSave runs before accept(), only after every value was stored.
    if (m_services.afterSave) m_services.afterSave();
    accept();
    return true;
}

// accept(), reject() and closing the dialog all end here, so its placement is stored on every way
// out.
void Tsetup::done(int result)
{
    if (!m_services.placementFolder.isEmpty())
        LoadSaveLocationForm(this, QString(), 0, m_services.placementFolder);
    QDialog::done(result);
}

} // namespace merkant::settings
