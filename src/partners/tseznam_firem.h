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

protected:
    void showDetails() override;
    void linkClicked(QLabel *label) override;
    qint64 runEditor(bool fromCurrentRow, qint64 code) override;
    bool isUsed(qint64 code) override;
    void removeFromStore(qint64 code) override;
    QStringList removeAllUnused() override;

private:
    QWidget *buildDetails();

    SupplierStore m_store;
    std::map<QString, QLabel *> m_values;
};

} // namespace merkant::partners
