#pragma once

// The item dialog: one stock line (name, group, quantity, unit price, VAT).
// It stores nothing; the caller prepares it with a NewSurovinaSetup, shows it
// modally and on QDialog::Accepted reads itemName(), groupName(), quantity(),
// price() and vat().

#include "storage/currency.h"

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace merkant {

class DataSet;
class Prompter;
class NumberEdit;
class TDM;

namespace stock {

// How a caller prepares the item dialog. Empty texts keep the dialog's own.
struct NewSurovinaSetup {
    QString caption;                 // window caption
    QString okCaption;               // "&Přidat" unless set ("&Upravit")
    QString cancelCaption;           // "&Zavřít" unless set ("&Zrušit")
    int tag = 0;                     // warehouse of the add-group button
    bool groupPanel = true;          // the group list and its add button
    DataSet *groups = nullptr;       // the warehouse's groups (name in field 0) filling the list
    QString group;                   // group to select; empty selects the first
    QString name;
    bool nameLocked = false;
    std::optional<Currency> quantity;
    bool quantityLocked = false;
    std::optional<Currency> quantityMax;   // the most "&Přidat" accepts; none: no limit
    QString quantityMask;            // display mask of the quantity field
    std::optional<Currency> price;
    std::optional<int> vatIndex;     // VAT list entry to select
    QString vatText;                 // or the entry with this text (none equal: unchanged)
    // Label texts for the quantity and the price field, with the VAT panel
    // shown and without it.
    QString quantityLabelVat, quantityLabel;
    QString priceLabelVat, priceLabel;

    // The callers' preparations.
    // Goods receipt, new item; `groups` shows the warehouse's groups (see openGroupList).
    static NewSurovinaSetup receiptNewItem(int warehouse, DataSet &groups, int vatIndex);
    // Goods receipt, edit a line; an item that exists in stock keeps its name and group.
    static NewSurovinaSetup receiptEditLine(int warehouse, bool inStock, DataSet *groups, const QString &group,
                                            const QString &name, Currency quantity, Currency price, const QString &vat);
    // Goods receipt, take an item over from stock.
    static NewSurovinaSetup receiptFromStock(const QString &name, Currency quantity, Currency price, const QString &vat);
    // Sale, add a line: the price is the sale price; `maximum` is the most
    // that can be sold (none: no limit).
    static NewSurovinaSetup saleLine(const QString &name, Currency quantity, Currency price, const QString &vat,
                                     std::optional<Currency> maximum = std::nullopt);
    // Product composition: add, edit (name locked for a raw material from stock), take from stock.
    static NewSurovinaSetup compositionAdd();
    static NewSurovinaSetup compositionEdit(bool fromStock, const QString &name, Currency quantity, Currency price);
    static NewSurovinaSetup compositionFromStock(const QString &name, Currency quantity, Currency price);
    // Stock view, change the sale price: the quantity field shows the purchase price.
    static NewSurovinaSetup salePriceChange(const QString &name, Currency purchasePrice, Currency salePrice,
                                            const QString &vat);
};

// Runs the groups statement of the warehouse, ordered by name, on the
// scratch query Qpom2 and returns it: the list the dialog's add-group button
// refills from.
DataSet &openGroupList(TDM &dm, int warehouse);

class Tnew_surovina : public QDialog {
    Q_OBJECT
public:
    Tnew_surovina(TDM &dm, Prompter &prompter, QWidget *parent = nullptr);

    void prepare(const NewSurovinaSetup &setup);

    QString itemName() const;
    QString groupName() const;
    Currency quantity() const;
    Currency price() const;
    QString vat() const;

    bool vatPanelShown() const;
    bool groupPanelShown() const;
    // The enabling rule of "&Přidat".
    bool canConfirm() const;
    // The add-group button.
    void addGroup();

    QLineEdit *NewPolName;
    QComboBox *NewPolSkup;
    QPushButton *SpeedButton2;
    NumberEdit *NewPolKs;
    NumberEdit *NewPolMon;
    QComboBox *NewPolDPH;
    QPushButton *SpeedButton3;
    QPushButton *SpeedButton1;
    QWidget *Panel5;
    QWidget *PanlDPH;
    QLabel *Label1;   // name
    QLabel *Label4;   // group
    QLabel *Label2;   // quantity
    QLabel *Label3;   // price
    QLabel *Label5;   // VAT

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateOk();

    TDM &m_dm;
    std::optional<Currency> m_quantityMax;
    Prompter &m_prompter;
};

} // namespace stock
} // namespace merkant
