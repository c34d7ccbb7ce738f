#pragma once

#include "partners/partnereditor.h"
#include "partners/suppliers.h"

class QLineEdit;

namespace merkant::partners {

// The supplier editor "Nový dodavatel", used for new, duplicated and edited
// suppliers. "&Uložit" is allowed while Firma, Jméno or Příjmení holds text;
// leaving IČO with DIČ empty puts "CZ" + IČO into DIČ.
class Tnew_dodavatel : public PartnerEditor {
    Q_OBJECT
public:
    explicit Tnew_dodavatel(QWidget *parent = nullptr);

    void setSupplier(const Supplier &s);
    Supplier supplier() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateSave();

    QLineEdit *m_firma, *m_jmeno, *m_prijmeni, *m_ulice, *m_psc, *m_mesto, *m_ico, *m_dic, *m_telefon, *m_mobil, *m_fax,
        *m_email, *m_url;
};

} // namespace merkant::partners
