#pragma once

#include "partners/employees.h"
#include "partners/partnerlist.h"

#include <map>

namespace merkant::partners {

// The employee list "Seznam zaměstnanců": a workspace tab, or the chooser
// of the sale and the sold-items overview.
class Tseznam_zamestnancu : public PartnerList {
    Q_OBJECT
public:
    Tseznam_zamestnancu(AppContext &context, Mode mode, QWidget *parent = nullptr);

    // The chooser: gives the chosen employee's code and "first last",
    // nothing on "Zavřít". The employee query is closed afterwards.
    static std::optional<Chosen> chooseEmployee(AppContext &context, const QString &currentCode,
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

    EmployeeStore m_store;
    std::map<QString, QLabel *> m_values;
};

} // namespace merkant::partners
