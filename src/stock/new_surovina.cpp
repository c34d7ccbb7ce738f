/*
 * Builds the item dialog and the setups that prepare it for each caller. A factory function fills
 * a NewSurovinaSetup with captions, locks, preset values and label texts, prepare() applies it to
 * the widgets the constructor built, and the caller then shows the dialog modally and reads the
 * getters. Each edit of the name, quantity, price or group selection runs updateOk(), so the
 * confirm button is enabled only while canConfirm() holds. The add-group button passes the scratch
 * query Qpom2 and the warehouse kept in the "Tag" property to EditSkupina, then refills the group
 * list from that same query.
 */
#include "stock/new_surovina.h"

#include "stock/editskupina.h"
#include "widgets/numberedit.h"
#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "storage/displaymask.h"
#include "storage/services.h"
#include "storage/settings.h"
#include "widgets/gridservices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace merkant::stock {

namespace {

// These masks match the 4 and 3 decimals the constructor gives NumberEdit. The price mask also
// serves as the quantity mask in salePriceChange, where that field shows a price.
const char *const kQuantityMask = ",0.0000;-,0.0000";
const char *const kPriceMask = ",0.000 Kč;-,0.000 Kč";

// This is the base for lines taken over from stock. It locks the name, hides the group panel, sets
// cancel to "&Zrušit" and presets quantity, price and VAT text. Caption and okCaption stay empty,
// so the constructor's title and "&Přidat" remain.
NewSurovinaSetup lockedLine(const QString &name, Currency quantity, Currency price, const QString &vat)
{
    NewSurovinaSetup s;
    s.cancelCaption = QStringLiteral("&Zrušit");
    s.groupPanel = false;
    s.name = name;
    s.nameLocked = true;
    s.quantity = quantity;
    s.price = price;
    s.vatText = vat;
    return s;
}

} // namespace

// This is the only setup that sets vatIndex. groupPanel keeps its default true, so prepare fills
// the list from `groups`. With `group` empty, the first entry is selected. `tag` carries the
// warehouse that addGroup later reads back.
NewSurovinaSetup NewSurovinaSetup::receiptNewItem(int warehouse, DataSet &groups, int vatIndex)
{
    NewSurovinaSetup s;
    s.caption = QStringLiteral("Přidat novou položku do příjemky");
    s.tag = warehouse;
    s.groups = &groups;
    s.vatIndex = vatIndex;
    return s;
}

// inStock drives two settings. A stock item gets a locked name and a hidden group panel. A new
// item shows the list with `group` selected. A null `groups` leaves the list unfilled, because
// prepare checks the pointer.
NewSurovinaSetup NewSurovinaSetup::receiptEditLine(int warehouse, bool inStock, DataSet *groups, const QString &group,
                                                   const QString &name, Currency quantity, Currency price, const QString &vat)
{
    NewSurovinaSetup s;
    s.caption = QStringLiteral("Upravit vybranou surovinu příjemky");
    s.okCaption = QStringLiteral("&Upravit");
    s.tag = warehouse;
    s.groupPanel = !inStock;
    s.groups = groups;
    s.group = group;
    s.name = name;
    s.nameLocked = inStock;
    s.quantity = quantity;
    s.price = price;
    s.vatText = vat;
    return s;
}

NewSurovinaSetup NewSurovinaSetup::receiptFromStock(const QString &name, Currency quantity, Currency price, const QString &vat)
{
    return lockedLine(name, quantity, price, vat);
}

// Both sale-price label texts are stored. prepare picks one according to whether the VAT panel is
// shown. With `maximum` set, canConfirm rejects any quantity above it.
NewSurovinaSetup NewSurovinaSetup::saleLine(const QString &name, Currency quantity, Currency price, const QString &vat,
                                            std::optional<Currency> maximum)
{
    NewSurovinaSetup s = lockedLine(name, quantity, price, vat);
    s.quantityMax = maximum;
    s.priceLabelVat = QStringLiteral("Prodej&ní cena /jed. bez DPH");
    s.priceLabel = QStringLiteral("Prodej&ní cena /jed.");
    return s;
}

// Nothing is preset. The name, quantity and price fields keep whatever they already hold, and tag
// stays 0.
NewSurovinaSetup NewSurovinaSetup::compositionAdd()
{
    NewSurovinaSetup s;
    s.caption = QStringLiteral("Přidat novou surovinu do prodejního výrobku");
    s.groupPanel = false;
    return s;
}

// No VAT text is given, so prepare leaves the VAT choice as it was. fromStock only decides whether
// the name can be edited.
NewSurovinaSetup NewSurovinaSetup::compositionEdit(bool fromStock, const QString &name, Currency quantity, Currency price)
{
    NewSurovinaSetup s;
    s.caption = QStringLiteral("Upravit vybranou surovinu prodejního výrobku");
    s.okCaption = QStringLiteral("&Upravit");
    s.tag = 1;
    s.groupPanel = false;
    s.name = name;
    s.nameLocked = fromStock;
    s.quantity = quantity;
    s.price = price;
    return s;
}

// The empty VAT text makes prepare skip the VAT lookup, so the VAT entry stays unchanged.
NewSurovinaSetup NewSurovinaSetup::compositionFromStock(const QString &name, Currency quantity, Currency price)
{
    NewSurovinaSetup s = lockedLine(name, quantity, price, QString());
    return s;
}

// The quantity field is reused to show the purchase price: it is locked, uses the price mask and
// gets purchase-price labels, so only the sale price can be edited. canConfirm still needs that
// field above zero, so a purchase price of 0 keeps the confirm button disabled.
NewSurovinaSetup NewSurovinaSetup::salePriceChange(const QString &name, Currency purchasePrice, Currency salePrice,
                                                   const QString &vat)
{
    NewSurovinaSetup s;
    s.groupPanel = false;
    s.name = name;
    s.nameLocked = true;
    s.quantity = purchasePrice;
    s.quantityLocked = true;
    s.quantityMask = QString::fromUtf8(kPriceMask);
    s.price = salePrice;
    s.vatText = vat;
    s.priceLabelVat = QStringLiteral("Prodej&ní cena /jed. bez DPH");
    s.priceLabel = QStringLiteral("Prodej&ní cena /jed.");
    s.quantityLabelVat = QStringLiteral("&Nákupní cena cena /jed. bez DPH");
    s.quantityLabel = QStringLiteral("&Nákupní cena /jed.");
    return s;
}

// The warehouse number is appended to base statement 6. For warehouse 2 the statement is
// baseSql(6) + "2 order by skupina". The reference is the data module's own Qpom2, so a later
// OpenQuery on Qpom2 replaces the rows it shows.
DataSet &openGroupList(TDM &dm, int warehouse)
{
    OpenQuery(dm, *dm.Qpom2, dm.baseSql(6) + QString::number(warehouse) + QStringLiteral(" order by skupina"));
    return *dm.Qpom2;
}

// The widgets are built top to bottom in tab order. The `named` lambda sets object names so each
// widget can be found by name.
Tnew_surovina::Tnew_surovina(TDM &dm, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter)
{
    setObjectName(QStringLiteral("new_surovina"));
    setWindowTitle(QStringLiteral("Přidat novou surovinu do hlavního skladu"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    auto *layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its layout's size hint. prepare's adjustSize then shrinks
    // it when panels are hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Label1 = new QLabel(QStringLiteral("Náze&v položky"), this);
    NewPolName = new QLineEdit(this);
    NewPolName->setMaxLength(100);
    NewPolName->setMinimumWidth(320);
    Label1->setBuddy(NewPolName);
    named(Label1, "Label1");
    named(NewPolName, "NewPolName");
    layout->addWidget(Label1);
    layout->addWidget(NewPolName);

    Panel5 = named(new QWidget(this), "Panel5");
    auto *groupLayout = new QVBoxLayout(Panel5);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    Label4 = new QLabel(QStringLiteral("&Skladová skupina"), Panel5);
    named(Label4, "Label4");
    auto *groupRow = new QHBoxLayout;
    NewPolSkup = new QComboBox(Panel5);
    named(NewPolSkup, "NewPolSkup");
    SpeedButton2 = new QPushButton(QStringLiteral("+"), Panel5);
    named(SpeedButton2, "SpeedButton2");
    SpeedButton2->setToolTip(QStringLiteral("Přidat skupinu"));
    // Auto-default is off here and on both dialog buttons, so Return never presses a button on its
    // own. eventFilter decides what Return does.
    SpeedButton2->setAutoDefault(false);
    SpeedButton2->setFixedWidth(28);
    Label4->setBuddy(NewPolSkup);
    groupRow->addWidget(NewPolSkup, 1);
    groupRow->addWidget(SpeedButton2);
    groupLayout->addWidget(Label4);
    groupLayout->addLayout(groupRow);
    layout->addWidget(Panel5);

    Label2 = new QLabel(QStringLiteral("M&nožství (Kg,L,ks)"), this);
    named(Label2, "Label2");
    NewPolKs = new NumberEdit(4, QString::fromUtf8(kQuantityMask), this);
    named(NewPolKs, "NewPolKs");
    Label2->setBuddy(NewPolKs);
    layout->addWidget(Label2);
    layout->addWidget(NewPolKs);

    Label3 = new QLabel(QStringLiteral("&Nákupní cena /jed. bez DPH"), this);
    named(Label3, "Label3");
    NewPolMon = new NumberEdit(3, QString::fromUtf8(kPriceMask), this);
    named(NewPolMon, "NewPolMon");
    Label3->setBuddy(NewPolMon);
    layout->addWidget(Label3);
    layout->addWidget(NewPolMon);
    layout->addWidget(new QLabel(QStringLiteral("(Kč / 1kg,1L,1ks)"), this));

    PanlDPH = named(new QWidget(this), "PanlDPH");
    auto *vatLayout = new QHBoxLayout(PanlDPH);
    vatLayout->setContentsMargins(0, 0, 0, 0);
    Label5 = new QLabel(QStringLiteral("&DPH %"), PanlDPH);
    named(Label5, "Label5");
    NewPolDPH = new QComboBox(PanlDPH);
    named(NewPolDPH, "NewPolDPH");
    Label5->setBuddy(NewPolDPH);
    vatLayout->addWidget(Label5);
    vatLayout->addWidget(NewPolDPH, 1);
    layout->addWidget(PanlDPH);

    auto *buttons = new QHBoxLayout;
    SpeedButton3 = new QPushButton(QStringLiteral("&Přidat"), this);
    named(SpeedButton3, "SpeedButton3");
    SpeedButton1 = new QPushButton(QStringLiteral("&Zavřít"), this);
    named(SpeedButton1, "SpeedButton1");
    for (QPushButton *b : {SpeedButton3, SpeedButton1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The button starts disabled and is first re-evaluated when prepare calls updateOk.
    SpeedButton3->setEnabled(false);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton1);
    layout->addLayout(buttons);

    // Initialisation: the VAT panel follows "DphPl"; a settings file that
    // cannot be read leaves it hidden.
    const Settings settings(dm.programFolder());
    bool vatPanel = false;
    try {
        vatPanel = settings.dphPl();
    } catch (...) {
        vatPanel = false;
    }
    PanlDPH->setVisible(vatPanel);
    // The price label says "bez DPH" only when the VAT panel is shown. prepare may later replace
    // this text with a caller's label.
    Label3->setText(vatPanel ? QStringLiteral("&Nákupní cena /jed. bez DPH") : QStringLiteral("&Nákupní cena /jed."));
    FillDphCombo(*NewPolDPH, 0, settings);
    NewPolDPH->setCurrentIndex(0);
    // The result starts at 0, which is QDialog::Rejected, so a caller that checks result() without
    // an accept sees no confirmation.
    setResult(0);

    connect(NewPolName, &QLineEdit::textChanged, this, &Tnew_surovina::updateOk);
    connect(NewPolKs, &NumberEdit::valueChanged, this, &Tnew_surovina::updateOk);
    connect(NewPolMon, &NumberEdit::valueChanged, this, &Tnew_surovina::updateOk);
    connect(NewPolSkup, &QComboBox::currentIndexChanged, this, &Tnew_surovina::updateOk);
    // The rule is checked again at the moment of the click, rather than trusting only the button's
    // enabled state.
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        if (canConfirm()) accept();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tnew_surovina::addGroup);
    // The filter is installed on these five inputs, so Escape and Return are handled in
    // eventFilter while any of them has focus.
    for (QWidget *w : std::initializer_list<QWidget *>{NewPolName, NewPolSkup, NewPolKs, NewPolMon, NewPolDPH})
        w->installEventFilter(this);
}

// The order of steps matters. The VAT index is applied before the VAT text, so the text wins when
// both are given. Labels are chosen after the VAT panel's visibility is known. m_quantityMax is
// set before the final updateOk, so the initial button state already honours the limit.
void Tnew_surovina::prepare(const NewSurovinaSetup &s)
{
    if (!s.caption.isEmpty()) setWindowTitle(s.caption);
    if (!s.okCaption.isEmpty()) SpeedButton3->setText(s.okCaption);
    if (!s.cancelCaption.isEmpty()) SpeedButton1->setText(s.cancelCaption);
    // addGroup reads this property back as the warehouse for the group editor.
    setProperty("Tag", s.tag);
    Panel5->setVisible(s.groupPanel);
    if (s.groupPanel && s.groups) FillComboFromDataSet(*s.groups, *NewPolSkup, s.group);
    NewPolName->setText(s.name);
    NewPolName->setEnabled(!s.nameLocked);
    if (!s.quantityMask.isEmpty()) NewPolKs->setDisplayMask(s.quantityMask);
    // Values that are not given are left untouched, so the field keeps its current content.
    if (s.quantity) NewPolKs->setValue(*s.quantity);
    NewPolKs->setEnabled(!s.quantityLocked);
    m_quantityMax = s.quantityMax;
    if (s.price) NewPolMon->setValue(*s.price);
    // An index outside the list is ignored and the current entry stays selected.
    if (s.vatIndex && *s.vatIndex >= 0 && *s.vatIndex < NewPolDPH->count()) NewPolDPH->setCurrentIndex(*s.vatIndex);
    if (!s.vatText.isEmpty()) {
        const int i = NewPolDPH->findText(s.vatText);
        if (i >= 0) NewPolDPH->setCurrentIndex(i);
    }
    const bool vat = vatPanelShown();
    if (const QString &t = vat ? s.quantityLabelVat : s.quantityLabel; !t.isEmpty()) Label2->setText(t);
    if (const QString &t = vat ? s.priceLabelVat : s.priceLabel; !t.isEmpty()) Label3->setText(t);
    // The limit is said where the quantity is typed: "&Přidat" stays disabled above it.
    if (m_quantityMax)
        Label2->setText(Label2->text() + QStringLiteral(", nejvýše ")
                        + formatMask(m_quantityMax->toDouble(), QString::fromUtf8(kQuantityMask)));
    // The size is recomputed after hiding panels and changing label texts.
    adjustSize();
    // This reflects the preset values. A sale line with quantity 5 and maximum 3 opens with the
    // confirm button disabled.
    updateOk();
}

QString Tnew_surovina::itemName() const { return NewPolName->text(); }
QString Tnew_surovina::groupName() const { return NewPolSkup->currentText(); }
Currency Tnew_surovina::quantity() const { return NewPolKs->value(); }
Currency Tnew_surovina::price() const { return NewPolMon->value(); }
QString Tnew_surovina::vat() const { return NewPolDPH->currentText(); }
// isHidden is used instead of isVisible so the answer is right before the dialog is shown, when
// every child still reports not visible.
bool Tnew_surovina::vatPanelShown() const { return !PanlDPH->isHidden(); }
bool Tnew_surovina::groupPanelShown() const { return !Panel5->isHidden(); }

// Every condition must hold. With maximum 3, a quantity of 3 passes and 3.0001 fails. With the
// group panel shown and an empty list, the index is -1 and confirming is refused.
bool Tnew_surovina::canConfirm() const
{
    return !NewPolName->text().isEmpty() && NewPolKs->isValid() && NewPolMon->isValid() && NewPolKs->value() > Currency()
        && NewPolMon->value() > Currency() && (!m_quantityMax || NewPolKs->value() <= *m_quantityMax)
        && (!groupPanelShown() || NewPolSkup->currentIndex() >= 0);
}

void Tnew_surovina::updateOk() { SpeedButton3->setEnabled(canConfirm()); }

// When the editor reports no change, the list stays as it is. Otherwise the list is refilled from
// Qpom2 with the returned name selected, and the button state is recomputed.
void Tnew_surovina::addGroup()
{
    const EditSkupinaResult r = EditSkupina(m_dm, m_prompter, *m_dm.Qpom2, property("Tag").toInt(), AddGroup);
    if (!r.changed) return;
    FillComboFromDataSet(*m_dm.Qpom2, *NewPolSkup, r.name);
    updateOk();
}

// Escape presses the close button, which rejects the dialog. Return or Enter presses confirm only
// from the last input: the VAT list, or the price field when the VAT panel is hidden. It does so
// only while confirm is enabled; in every other case it moves focus to the next field. Return is
// always consumed, and other keys pass on unchanged.
bool Tnew_surovina::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        SpeedButton1->click();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
    const bool pressOk = (watched == NewPolDPH || (watched == NewPolMon && !vatPanelShown())) && SpeedButton3->isEnabled();
    if (pressOk) SpeedButton3->click();
    else focusNextChild();
    return true;
}

} // namespace merkant::stock
