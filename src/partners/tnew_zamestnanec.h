#pragma once

#include "partners/employees.h"
#include "partners/partnereditor.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace merkant {

class TDM;

namespace partners {

// The employee editor "Nový zaměstnanec": the job function chosen from the
// list (with a button that adds a new one), names, address, the masked birth
// number, contacts and notes.
class Tnew_zamestnanec : public PartnerEditor {
    Q_OBJECT
public:
    explicit Tnew_zamestnanec(TDM &dm, QWidget *parent = nullptr);

    // Refills the function list from the table, sorted; selects `wanted`
    // (nothing when it is not there) or, with no wanted name, the first one.
    void fillFunctions(const QString &wanted);
    void setEmployee(const Employee &e);
    Employee employee() const;
    // The button beside the function list: asks for a new function and selects
    // it; when the prompt is cancelled the function chosen before stays.
    void addFunction();

    QComboBox *functionList() const { return m_funct; }

private:
    void updateSave();

    TDM &m_dm;
    QComboBox *m_funct;
    QToolButton *m_addFunct;
    QLineEdit *m_jmeno, *m_prijmeni, *m_ulice, *m_psc, *m_mesto, *m_rc, *m_telefon, *m_mobil, *m_email;
};

} // namespace partners
} // namespace merkant
