#pragma once

#include "reports/bandreport.h"

#include <QDate>
#include <QString>

class QWidget;

namespace merkant {

class ResultSet;

// The print-out of suppliers or employees: one band per row with the firm,
// contact person, address, numbers and the notes box, and the count of rows.
// The rows are those of the suppliers' or employees' base statement.
class Ttisk_seznam_firem {
public:
    enum class Use { AllSuppliers, OneSupplier, AllEmployees, OneEmployee };

    // Heading, caption and the employee changes for the given use.
    explicit Ttisk_seznam_firem(Use use = Use::AllSuppliers, const QDate &printDate = QDate::currentDate());

    void setNadpis(const QString &heading);      // the heading at the top of every page
    void setCaption(const QString &caption);     // the preview window's caption
    // Employees: the birth number in place of IČO, no DIČ, Fax and Url, the
    // employee count label.
    void setEmployeeVariant();

    BandReport &report() { return m_report; }
    const BandReport &report() const { return m_report; }

    void showPreview(const ResultSet &rows, QWidget *parent = nullptr) const;
    bool savePdf(const ResultSet &rows, const QString &fileName, QString *error = nullptr) const;

private:
    BandReport m_report;
};

} // namespace merkant
