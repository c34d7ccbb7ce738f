/*
 * Builds the employee editor. It starts with a non-editable combo of job functions filled from the
 * data module, plus a "+" button and the Insert key that add a function through EditFunkce. Name,
 * address, masked birth number and contact fields follow. Refilling the function list borrows the
 * scratch query Qpom and closes it again. setEmployee and employee() convert between an Employee
 * and the fields; the birth number is written in digit by digit and read back through
 * birthNumberForStorage.
 */
#include "partners/tnew_zamestnanec.h"

#include "partners/jobfunctions.h"
#include "storage/datamodule.h"
#include "storage/services.h"
#include "widgets/gridservices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace merkant::partners {

Tnew_zamestnanec::Tnew_zamestnanec(TDM &dm, QWidget *parent)
    : PartnerEditor(QStringLiteral("new_zamestnanec"), QStringLiteral("Nový zaměstnanec"), QStringLiteral(" Zaměstnanec "),
                    parent),
      m_dm(dm)
{
    namespace L = employeeLimits;
    m_funct = new QComboBox(this);
    m_funct->setObjectName(QStringLiteral("NewFunct"));
    m_funct->setEditable(false);
    m_funct->setMinimumWidth(240);
    m_addFunct = new QToolButton(this);
    m_addFunct->setObjectName(QStringLiteral("SpeedButton1"));
    m_addFunct->setText(QStringLiteral("+"));
    m_addFunct->setToolTip(QStringLiteral("Přidat funkci (Insert)"));
    // Not a stop on the way from the function list to "Jméno": a name typed
    // with a space would press it. The mouse or Insert in the list use it.
    m_addFunct->setFocusPolicy(Qt::NoFocus);
    // The shortcut is a WidgetShortcut on the combo, so Insert adds a function only while the
    // function list has focus.
    auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), m_funct, nullptr, nullptr, Qt::WidgetShortcut);
    connect(insert, &QShortcut::activated, this, &Tnew_zamestnanec::addFunction);
    addRow(QStringLiteral("&Funkce"), m_funct, m_addFunct);
    m_jmeno = addField(QStringLiteral("NewJmeno"), QStringLiteral("&Jméno"), L::jmeno);
    m_prijmeni = addField(QStringLiteral("NewPrijmeni"), QStringLiteral("&Příjmení"), L::prijmeni);
    m_ulice = addField(QStringLiteral("NewUlice"), QStringLiteral("Uli&ce, č.p."), L::ulice);
    m_psc = addField(QStringLiteral("NewPsc"), QStringLiteral("P&SČ"), L::psc);
    m_mesto = addField(QStringLiteral("NewMesto"), QStringLiteral("&Město"), L::mesto);
    m_rc = addField(QStringLiteral("NewRc"), QStringLiteral("Rod. čísl&o"), 0);
    // The input mask, not a length limit, decides what the birth-number field accepts.
    m_rc->setInputMask(QString::fromLatin1(kBirthNumberMask));
    m_telefon = addField(QStringLiteral("NewTelefon"), QStringLiteral("Tele&fon"), L::telefon);
    m_mobil = addField(QStringLiteral("NewMobil"), QStringLiteral("Mo&bil"), L::mobil);
    m_email = addField(QStringLiteral("NewEmail"), QStringLiteral("&E-mail"), L::email);
    finish();

    // Only the two name fields re-evaluate saving when they change; updateSave also reads the
    // function list.
    for (QLineEdit *e : {m_jmeno, m_prijmeni}) connect(e, &QLineEdit::textChanged, this, &Tnew_zamestnanec::updateSave);
    connect(m_addFunct, &QToolButton::clicked, this, &Tnew_zamestnanec::addFunction);
    m_funct->setFocus();
}

void Tnew_zamestnanec::updateSave()
{
    // A chosen function, or text in Jméno or Příjmení, is enough to allow saving.
    saveButton()->setEnabled(!m_funct->currentText().isEmpty() || !m_jmeno->text().isEmpty()
                             || !m_prijmeni->text().isEmpty());
}

void Tnew_zamestnanec::fillFunctions(const QString &wanted)
{
    DataSet &q = *m_dm.Qpom;
    OpenQuery(m_dm, q, m_dm.baseSql(10));
    m_funct->clear();
    // The list is filled only if OpenQuery left the set open; otherwise it stays empty after
    // clear().
    if (q.isOpen()) FillComboFromDataSet(q, *m_funct, wanted);
    q.close();
    // The list is shown sorted; the chosen item stays chosen.
    m_funct->model()->sort(0);
    // With no wanted name, the first item after sorting is chosen. A wanted name that is not in
    // the list leaves nothing chosen (index -1).
    if (wanted.isEmpty() && m_funct->count() > 0) m_funct->setCurrentIndex(0);
}

void Tnew_zamestnanec::addFunction()
{
    // A cancelled prompt keeps the function chosen before, or saving would
    // quietly give the employee another one.
    const QString chosen = m_funct->currentIndex() >= 0 ? m_funct->currentText() : QString();
    QString name;
    // On success EditFunkce puts the new function's name into name, and the refill then selects
    // it.
    const bool added = EditFunkce(m_dm, *m_dm.Qzamestnanci, FunkceNew, &name);
    fillFunctions(added ? name : chosen);
    // Focus moves on to Jméno only after a function was added; after a cancel it stays where it
    // was.
    if (added) m_jmeno->setFocus();
}

void Tnew_zamestnanec::setEmployee(const Employee &e)
{
    m_jmeno->setText(e.jmeno);
    m_prijmeni->setText(e.prijmeni);
    m_ulice->setText(e.ulice);
    m_psc->setText(e.psc);
    m_mesto->setText(e.mesto);
    // The masked edit would close the gaps of a stored number and move its
    // digits ("  1231-12  " became "1231  -12  "): each digit goes into its
    // own position instead.
    m_rc->setText(QString());
    // Only the first 11 characters are read. Index 6, where the stored example has its "-", is
    // skipped, and so is every non-digit. Each remaining digit is inserted at the same position it
    // had in the stored text.
    for (int i = 0; i < e.rc.size() && i < 11; ++i) {
        if (!e.rc.at(i).isDigit() || i == 6) continue;
        m_rc->setCursorPosition(i);
        m_rc->insert(QString(e.rc.at(i)));
    }
    // The cursor returns to the start after the inserts.
    m_rc->setCursorPosition(0);
    m_telefon->setText(e.telefon);
    m_mobil->setText(e.mobil);
    notes()->setPlainText(e.poznamky);
    m_email->setText(e.email);
}

Employee Tnew_zamestnanec::employee() const
{
    Employee e;
    // With no selection (index -1) an empty function is stored, not whatever text the combo shows.
    e.funkce = m_funct->currentIndex() >= 0 ? m_funct->currentText() : QString();
    e.jmeno = m_jmeno->text();
    e.prijmeni = m_prijmeni->text();
    e.ulice = m_ulice->text();
    e.psc = m_psc->text();
    e.mesto = m_mesto->text();
    // The displayed text, mask blanks included, is what birthNumberForStorage receives.
    e.rc = birthNumberForStorage(m_rc->displayText());
    e.telefon = m_telefon->text();
    e.mobil = m_mobil->text();
    e.poznamky = notes()->toPlainText();
    e.email = m_email->text();
    return e;
}

} // namespace merkant::partners
