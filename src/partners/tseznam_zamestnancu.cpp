/*
 * Adapts PartnerList to employees. The base list runs on the data module's Qzamestnanci query,
 * while this class supplies the grid columns, the captions and confirmation texts, a contact
 * panel, and the storage calls through its EmployeeStore. buildDetails() runs as an argument of
 * build(); it files each contact value label in m_values by object name, and showDetails() later
 * looks them up there to fill them from the current row. Adding and editing go through
 * runEditor(), and chooseEmployee() wraps the same list in a modal dialog for picking one
 * employee.
 */
#include "partners/tseznam_zamestnancu.h"

#include "partners/tnew_zamestnanec.h"
#include "storage/datamodule.h"
#include "storage/prompter.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace merkant::partners {

namespace {

std::vector<GridColumn> employeeColumns()
{
    // There are eight columns in grid order; only the r_c column is right-aligned, and the rest
    // keep the default alignment.
    std::vector<GridColumn> c(8);
    c[0] = {QStringLiteral("id"), QStringLiteral("Kód"), 50};
    c[1] = {QStringLiteral("funkce"), QStringLiteral("Funkce"), 130};
    c[2] = {QStringLiteral("jmeno"), QStringLiteral("Jméno"), 100};
    c[3] = {QStringLiteral("prijmeni"), QStringLiteral("Příjmení"), 120};
    c[4] = {QStringLiteral("r_c"), QStringLiteral("Rodné číslo"), 100, Qt::AlignRight | Qt::AlignVCenter};
    c[5] = {QStringLiteral("ulice"), QStringLiteral("Ulice, č.p."), 150};
    c[6] = {QStringLiteral("mesto"), QStringLiteral("Město"), 120};
    c[7] = {QStringLiteral("psc"), QStringLiteral("PSČ"), 60};
    return c;
}

} // namespace

Tseznam_zamestnancu::Tseznam_zamestnancu(AppContext &context, Mode mode, QWidget *parent)
    : PartnerList(context, *context.dm.Qzamestnanci, mode, QStringLiteral("seznam_zamestnancu"),
                  QStringLiteral("Seznam zaměstnanců"), parent),
      m_store(context.dm)
{
    build(employeeColumns(),
          {QStringLiteral("Tisk zaměstnance"), QStringLiteral("Seznamu zaměstnanců"), QStringLiteral("Nový zaměstnanec"),
           QStringLiteral("Vybrat zaměstnance"), QStringLiteral("Počet zaměstnanců:  ")},
          buildDetails());
    // These are the confirmations for deleting one employee and for deleting the whole list, the
    // refusal shown when a sale refers to the employee, the head and tail of the report of
    // employees left undeleted, and then the print uses for one employee and for all employees.
    setRecordTexts({QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat vybraného zaměstnance ze seznamu !\r\n\nChcete jej opravdu vymazat ?"),
                    QStringLiteral("** !! UPZORNĚNÍ !! **\r\n\nVybraného zaměstnance nelze smazat, existuje k němu záznam v prodeji !"),
                    QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat celý seznam zaměstnanců !\r\n\nChcete jej opravdu vymazat ?"),
                    QStringLiteral("Tito zaměstnanci nebyly \r\n smazáni:\r\n\n"),
                    QStringLiteral("\r\nexistuje k nim záznam v prodeji !"), Ttisk_seznam_firem::Use::OneEmployee,
                    Ttisk_seznam_firem::Use::AllEmployees});
    grid()->setObjectName(QStringLiteral("DBTableZamestnanci"));
}

QWidget *Tseznam_zamestnancu::buildDetails()
{
    auto *group = new QGroupBox(QStringLiteral("Kontakty na zaměstnance"), this);
    auto *g = new QGridLayout(group);
    const std::pair<const char *, const char *> rows[] = {
        {"LabMobil", "Mobil "}, {"LabTelefon", "Telefon "}, {"LabEmail", "E-mail"}};
    for (const auto &[name, caption] : rows) {
        const QString n = QString::fromLatin1(name);
        const int r = g->rowCount();
        g->addWidget(new QLabel(QString::fromUtf8(caption), group), r, 0);
        // Only the e-mail value is created through linkLabel(); the phone values are plain labels.
        QLabel *value = n == QLatin1String("LabEmail") ? linkLabel(n, group) : new QLabel(group);
        value->setObjectName(n);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        value->setMinimumWidth(200);
        g->addWidget(value, r, 1);
        // Each label is filed under its object name, so showDetails() can reach every value
        // without keeping a separate member for each.
        m_values[n] = value;
    }
    return group;
}

QString Tseznam_zamestnancu::baseSql() const { return m_store.baseSql(); }
bool Tseznam_zamestnancu::isUsed(qint64 code) { return m_store.usedBySales(code); }
void Tseznam_zamestnancu::removeFromStore(qint64 code) { m_store.remove(code); }
QStringList Tseznam_zamestnancu::removeAllUnused() { return m_store.removeAllUnused(); }

void Tseznam_zamestnancu::showDetails()
{
    const bool row = hasRow();
    const DataSet &d = data();
    // Each label is paired with its field index in the current row of data(); the notes come from
    // field 10 further down.
    const std::pair<const char *, int> fields[] = {{"LabTelefon", 8}, {"LabMobil", 9}, {"LabEmail", 11}};
    for (const auto &[name, field] : fields) {
        const auto it = m_values.find(QString::fromLatin1(name));
        // A name missing from m_values is skipped. Without a current row every value is cleared,
        // so the panel does not keep showing the previous employee.
        if (it != m_values.end()) it->second->setText(row ? d.text(field) : QString());
    }
    setNotes(row ? d.text(10) : QString());
}

void Tseznam_zamestnancu::linkClicked(QLabel *label)
{
    if (label->objectName() == QLatin1String("LabEmail") && !label->text().isEmpty())
        openUrl(QUrl(QStringLiteral("mailto:") + label->text()));
}

qint64 Tseznam_zamestnancu::runEditor(bool fromCurrentRow, qint64 code)
{
    // With fromCurrentRow the editor is pre-filled from the selected row; otherwise it opens empty
    // and the function list gets an empty string.
    const std::optional<Employee> fill = fromCurrentRow ? std::optional<Employee>(Employee::fromRow(data())) : std::nullopt;
    Tnew_zamestnanec editor(context().dm, window());
    // A positive code means an existing employee is being edited and sets tag 1; zero or below
    // means a new employee and sets tag 0.
    editor.setTag(code > 0 ? 1 : 0);
    editor.fillFunctions(fill ? fill->funkce : QString());
    if (fill) editor.setEmployee(*fill);
    // Cancelling returns 0 and writes nothing to the store.
    if (runDialog(editor) != QDialog::Accepted) return 0;
    const Employee e = editor.employee();
    // An existing code is updated in place and returned unchanged; otherwise insert() gives the
    // new employee's code.
    if (code > 0) {
        m_store.update(code, e);
        return code;
    }
    return m_store.insert(e);
}

std::optional<Chosen> Tseznam_zamestnancu::chooseEmployee(AppContext &context, const QString &currentCode, QWidget *parent,
                                                          const DialogRunner &runner)
{
    // Without a parent the dialog hangs off the main window. The form is a child of the dialog, so
    // it is destroyed with the dialog when this function returns.
    QDialog dialog(parent ? parent : context.mainWindow);
    auto *form = new Tseznam_zamestnancu(context, Mode::Select, &dialog);
    // The choice pairs the code from field 0 with fields 2 and 3 joined by one space: "Eva" and
    // "Malá" give "Eva Malá".
    return runChooser(context, *form, dialog, currentCode,
                      [](const DataSet &d) { return Chosen{d.text(0), d.text(2) + QStringLiteral(" ") + d.text(3)}; },
                      runner);
}

} // namespace merkant::partners
