#pragma once

#include "partners/partnerlist.h"
#include "partners/suppliers.h"

#include <map>

namespace merkant::partners {

// The supplier list "Seznam dodavatelů": a workspace tab, or the chooser of
// the goods receipt and the received-items overview.
class Tseznam_firem : public PartnerList {
    Q_OBJECT
public:
    Tseznam_firem(AppContext &context, Mode mode, QWidget *parent = nullptr);

    // The chooser: a modal list positioned on `currentCode` (when it is not
    // empty). Gives the chosen supplier's code and firm, nothing on "Zavřít".
    // The supplier query is closed afterwards.
    static std::optional<Chosen> chooseSupplier(AppContext &context, const QString &currentCode,
                                                QWidget *parent = nullptr, const DialogRunner &runner = {});

    QString baseSql() const override;
    void newRecord() override;
    void duplicateRecord() override;
    void editRecord() override;
    void removeRecord() override;
    void removeAll() override;
    void printOne() override;
    void printAll() override;

protected:
    void showDetails() override;
    void linkClicked(QLabel *label) override;

private:
    QWidget *buildDetails();
    // Runs the editor; on "&Uložit" stores it (code 0: as a new supplier) and
    // gives the code stored, 0 otherwise.
    qint64 runEditor(const Supplier *fill, qint64 code);

    SupplierStore m_store;
    std::map<QString, QLabel *> m_values;
};

} // namespace merkant::partners
