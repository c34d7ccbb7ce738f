#pragma once

#include "reports/bandreport.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>

class QWidget;

namespace merkant {

class Database;
class ResultSet;
class Settings;

// The document print-out: six data columns whose captions and fields the
// caller sets, an optional date column, three sums with caller-chosen
// expressions and, with the header on, the title band of a goods receipt
// (supplier box, document numbers, receipt date, notes).
//
// Element names callers may adapt through element(): captions "qrlPol0" to
// "qrlPol6" (6 is "Datum"), values "qrPol0" to "qrPol5" and "qrPolDatum",
// sums "sum0" to "sum2", the count "pocet", the heading "nadpis".
class TTisk_prijem_surovin {
public:
    explicit TTisk_prijem_surovin(const QDate &printDate = QDate::currentDate());

    BandReport &report() { return m_report; }
    const BandReport &report() const { return m_report; }
    BandElement *element(const QString &name) { return m_report.element(name); }

    void setNadpis(const QString &heading);
    void setCaption(const QString &caption);          // preview caption, "Příjemka položek" at first
    void setHeaderBand(bool on);                      // the receipt's title band, off at first

    // Column n (0..5): caption and field; an empty field prints nothing.
    void setColumn(int n, const QString &caption, const QString &field);
    // Shows or hides caption and values of column n together.
    void setColumnVisible(int n, bool visible);
    // The "Datum" column between the name and the quantity (field "datum"), off at first.
    void setDateColumn(bool visible);
    // Sum n (0..2): an expression over all rows ("SUM(ks * in_mon)"); empty prints nothing.
    void setSum(int n, const QString &expression);

    // The receipt header values.
    void setHeaderValues(const QString &supplierDocNumber, const QString &documentNumber,
                         const QString &supplierCode, const QString &dateText);
    // The supplier box and the supplier's values, from one row of dodavatele.db
    // (the row `row` of `supplier`); a row past the end blanks them.
    void setSupplier(const ResultSet &supplier, int row = 0);

    void showPreview(const ResultSet &rows, QWidget *parent = nullptr) const;
    bool savePdf(const ResultSet &rows, const QString &fileName, QString *error = nullptr) const;

private:
    void setText(const char *name, const QString &text);

    BandReport m_report;
};

// The arguments of PrintList, in the order the screens pass them.
struct PrintListArgs {
    bool printDirectly = false;             // print at once instead of the preview
    bool header = false;                    // the receipt's title band
    std::array<QString, 3> sums;            // sum expressions, "" leaves a sum blank
    std::array<QString, 6> captions;        // captions of columns 0..5
    std::array<QString, 6> fields;          // field names of columns 0..5
    QString statement;                      // the statement whose rows are printed
    QString title;                          // the heading
    // With the header only: supplier's document number, document number,
    // supplier code, receipt date as text.
    std::array<QString, 4> headerValues;
};

// The configured print-out of PrintList with the rows of its statement, for
// showing, printing or saving. Runs the statement and, with the header, looks
// the supplier up in `dataFolder` + "dodavatele.db". The VAT column prints
// exactly when `vatColumn` is on. Database errors are thrown (DbError).
struct PreparedPrintList {
    std::unique_ptr<TTisk_prijem_surovin> report;
    std::unique_ptr<ResultSet> rows;
};
PreparedPrintList preparePrintList(Database &db, const QString &dataFolder, bool vatColumn, const PrintListArgs &args,
                                   const QDate &printDate = QDate::currentDate());

// Prints one document-like list: builds the print-out (VAT column from
// "DphPl" of `settings`), runs the statement and shows the modal preview, or
// prints at once when asked. A statement the database refuses throws DbError
// before any window is shown. Returns false only when printing at once failed.
bool PrintList(Database &db, const QString &dataFolder, const Settings &settings, const PrintListArgs &args,
               QWidget *parent = nullptr);

} // namespace merkant
