#include "partners/tnew_dodavatel.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace merkant::partners {

Tnew_dodavatel::Tnew_dodavatel(QWidget *parent)
    : PartnerEditor(QStringLiteral("new_dodavatel"), QStringLiteral("Nový dodavatel"), QStringLiteral(" Dodavatel "), parent)
{
    namespace L = supplierLimits;
    m_firma = addField(QStringLiteral("NewFirma"), QStringLiteral("&Firma"), L::firma);
    m_jmeno = addField(QStringLiteral("NewJmeno"), QStringLiteral("&Jméno"), L::jmeno);
    m_prijmeni = addField(QStringLiteral("NewPrijmeni"), QStringLiteral("&Příjmení"), L::prijmeni);
    m_ulice = addField(QStringLiteral("NewUlice"), QStringLiteral("Uli&ce, č.p."), L::ulice);
    m_psc = addField(QStringLiteral("NewPsc"), QStringLiteral("P&SČ"), L::psc);
    m_mesto = addField(QStringLiteral("NewMesto"), QStringLiteral("&Město"), L::mesto);
    m_ico = addField(QStringLiteral("NewIco"), QStringLiteral("IČ&O"), L::ico);
    m_dic = addField(QStringLiteral("NewDic"), QStringLiteral("&DIČ"), L::dic);
    m_telefon = addField(QStringLiteral("NewTelefon"), QStringLiteral("Tele&fon"), L::telefon);
    m_mobil = addField(QStringLiteral("NewMobil"), QStringLiteral("Mo&bil"), L::mobil);
    m_fax = addField(QStringLiteral("NewFax"), QStringLiteral("Fa&x"), L::fax);
    m_email = addField(QStringLiteral("NewEmail"), QStringLiteral("&E-mail"), L::email);

    // The address is kept without its scheme; the fixed prefix shows it.
    auto *prefix = new QLineEdit(QStringLiteral("http://"), this);
    prefix->setObjectName(QStringLiteral("HttpPrefix"));
    prefix->setEnabled(false);
    // The prefix is just wide enough for its own text plus 16 pixels.
    prefix->setFixedWidth(prefix->fontMetrics().horizontalAdvance(QStringLiteral("http://")) + 16);
    // Tab never stops on the prefix.
    prefix->setFocusPolicy(Qt::NoFocus);
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("NewUrl"));
    m_url->setMaxLength(L::url);
    // The address row holds the prefix and the real field side by side. Only m_url is read and
    // written.
    addRow(QStringLiteral("&Url"), prefix, m_url);
    finish();
    m_firma->setMinimumWidth(320);

    // A change to any of the three name fields re-evaluates the save button. This includes the
    // setText calls in setSupplier.
    for (QLineEdit *e : {m_firma, m_jmeno, m_prijmeni})
        connect(e, &QLineEdit::textChanged, this, &Tnew_dodavatel::updateSave);
    // Runs once so that an empty new editor starts with saving disabled.
    updateSave();
    m_firma->setFocus();
}

void Tnew_dodavatel::updateSave()
{
    // Text in any one field is enough; for example, only Příjmení filled allows saving. All three
    // empty disables it.
    saveButton()->setEnabled(!m_firma->text().isEmpty() || !m_jmeno->text().isEmpty() || !m_prijmeni->text().isEmpty());
}

bool Tnew_dodavatel::eventFilter(QObject *watched, QEvent *event)
{
    // This runs on every focus loss from IČO, not only after an edit. dicAfterIco leaves a filled
    // DIČ alone. The event is always passed on to the base filter.
    if (watched == m_ico && event->type() == QEvent::FocusOut) m_dic->setText(dicAfterIco(m_ico->text(), m_dic->text()));
    return PartnerEditor::eventFilter(watched, event);
}

void Tnew_dodavatel::setSupplier(const Supplier &s)
{
    m_firma->setText(s.firma);
    m_jmeno->setText(s.jmeno);
    m_prijmeni->setText(s.prijmeni);
    m_ulice->setText(s.ulice);
    m_psc->setText(s.psc);
    m_mesto->setText(s.mesto);
    m_ico->setText(s.ico);
    m_dic->setText(s.dic);
    m_telefon->setText(s.telefon);
    m_mobil->setText(s.mobil);
    // The notes go into the shared multi-line box, not a line edit.
    notes()->setPlainText(s.poznamky);
    m_fax->setText(s.fax);
    m_email->setText(s.email);
    m_url->setText(s.url);
}

Supplier Tnew_dodavatel::supplier() const
{
    Supplier s;
    s.firma = m_firma->text();
    s.jmeno = m_jmeno->text();
    s.prijmeni = m_prijmeni->text();
    s.ulice = m_ulice->text();
    s.psc = m_psc->text();
    s.mesto = m_mesto->text();
    s.ico = m_ico->text();
    s.dic = m_dic->text();
    s.telefon = m_telefon->text();
    s.mobil = m_mobil->text();
    s.poznamky = notes()->toPlainText();
    s.fax = m_fax->text();
    s.email = m_email->text();
    s.url = m_url->text();
    return s;
}

} // namespace merkant::partners
