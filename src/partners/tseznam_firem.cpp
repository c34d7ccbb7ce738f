/*
 * Builds the supplier list on the shared PartnerList: the grid columns, the Czech texts of its
 * buttons, questions and print-outs, and a block of address and contact labels beside the grid.
 * The list's data is the data module's Qdodavatele. Record commands reach the table through a
 * SupplierStore, and Tnew_dodavatel is run for new, duplicated and edited suppliers. showDetails
 * fills the labels from the current row, linkClicked opens the e-mail and web labels, and
 * chooseSupplier runs the same list as a modal chooser that returns the code and the firm.
 */
#include "partners/tseznam_firem.h"

#include "partners/tnew_dodavatel.h"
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

std::vector<GridColumn> supplierColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Six columns in grid order: code, firm with a bold title, first name, surname, then IČO and
    // DIČ aligned right.
    std::vector<GridColumn> c(6);
    c[0] = {QStringLiteral("id"), QStringLiteral("Kód"), 50};
    c[1] = {QStringLiteral("firma"), QStringLiteral("Firma"), 220};
    c[1].titleBold = true;
    c[2] = {QStringLiteral("jmeno"), QStringLiteral("Jméno"), 100};
    c[3] = {QStringLiteral("prijmeni"), QStringLiteral("Příjmení"), 120};
    c[4] = {QStringLiteral("ico"), QStringLiteral("IČO"), 90, right};
    c[5] = {QStringLiteral("dic"), QStringLiteral("DIČ"), 110, right};
    return c;
}

} // namespace

Tseznam_firem::Tseznam_firem(AppContext &context, Mode mode, QWidget *parent)
    : PartnerList(context, *context.dm.Qdodavatele, mode, QStringLiteral("seznam_firem"), QStringLiteral("Seznam dodavatelů"),
                  parent),
      m_store(context.dm)
{
    // buildDetails runs as an argument, so the details widget and m_values exist before build
    // starts.
    build(supplierColumns(),
          {QStringLiteral("Tisk dodavatele"), QStringLiteral("Seznamu dodavatelů"), QStringLiteral("Nový dodavatel"),
           QStringLiteral("Vybrat dodavatele"), QStringLiteral("Počet dodavatelů:  ")},
          buildDetails());
    // The texts go in RecordTexts order: the delete-one question, the in-use warning, the
    // delete-all question, the head and tail around the kept suppliers, then the one-supplier and
    // all-suppliers print uses.
    setRecordTexts({QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat vybraného dodavatele ze seznamu !\r\n\nChcete jej opravdu vymazat ?"),
                    QStringLiteral("** !! UPZORNĚNÍ !! **\r\n\nVybraného dodavatele nelze smazat, existuje k němu záznam v příjemkách !"),
                    QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat celý seznam dodavatelů !\r\n\nChcete jej opravdu vymazat ?"),
                    QStringLiteral("Tito dodavatelé nebyli \r\n smazáni:\r\n\n"),
                    QStringLiteral("\r\nexistuje k nim záznam v příjemkách !"), Ttisk_seznam_firem::Use::OneSupplier,
                    Ttisk_seznam_firem::Use::AllSuppliers});
    // The grid exists only after build, so it can only be named here.
    grid()->setObjectName(QStringLiteral("DBTableDodavatel"));
}

QWidget *Tseznam_firem::buildDetails()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each block is a group box with a caption column and a bold value column. Every value label
    // is stored in m_values under its object name, which is how showDetails finds it.
    const auto block = [&](const QString &title, const std::vector<std::pair<QString, QString>> &rows) {
        auto *group = new QGroupBox(title, box);
        auto *g = new QGridLayout(group);
        for (const auto &[name, caption] : rows) {
            const int r = g->rowCount();
            g->addWidget(new QLabel(caption, group), r, 0);
            // Only the e-mail and web values are clickable link labels; the rest are plain labels.
            QLabel *value = name == QLatin1String("LabEmail") || name == QLatin1String("LabUrl") ? linkLabel(name, group)
                                                                                                  : new QLabel(group);
            value->setObjectName(name);
            QFont f = value->font();
            f.setBold(true);
            value->setFont(f);
            value->setMinimumWidth(200);
            g->addWidget(value, r, 1);
            m_values[name] = value;
        }
        layout->addWidget(group);
    };
    block(QStringLiteral("Adresa dodavatele"), {{QStringLiteral("LabUlice"), QStringLiteral("Ulice, č.p. ")},
                                                {QStringLiteral("LabMesto"), QStringLiteral("Město ")},
                                                {QStringLiteral("LabPsc"), QStringLiteral("PSČ ")},
                                                {QStringLiteral("LabIco"), QStringLiteral("IČO: ")},
                                                {QStringLiteral("LabDic"), QStringLiteral("DIČ: ")}});
    block(QStringLiteral("Kontakty na dodavatele"), {{QStringLiteral("LabTelefon"), QStringLiteral("Telefon ")},
                                                     {QStringLiteral("LabMobil"), QStringLiteral("Mobil ")},
                                                     {QStringLiteral("LabFax"), QStringLiteral("Fax")},
                                                     {QStringLiteral("LabEmail"), QStringLiteral("E-mail")},
                                                     {QStringLiteral("LabUrl"), QStringLiteral("Url")}});
    return box;
}

QString Tseznam_firem::baseSql() const { return m_store.baseSql(); }
bool Tseznam_firem::isUsed(qint64 code) { return m_store.usedByReceipts(code); }
void Tseznam_firem::removeFromStore(qint64 code) { m_store.remove(code); }
QStringList Tseznam_firem::removeAllUnused() { return m_store.removeAllUnused(); }

void Tseznam_firem::showDetails()
{
    const bool row = hasRow();
    const DataSet &d = data();
    // Each label reads a field of the base statement in table order after the code; for example,
    // LabMesto reads field 6 (mesto) and LabFax reads field 12. Field 11 holds the notes. Fields 1
    // to 3, the names, appear only in the grid.
    const std::pair<const char *, int> fields[] = {{"LabUlice", 4}, {"LabPsc", 5},    {"LabMesto", 6}, {"LabIco", 7},
                                                   {"LabDic", 8},   {"LabTelefon", 9}, {"LabMobil", 10}, {"LabFax", 12},
                                                   {"LabEmail", 13}, {"LabUrl", 14}};
    for (const auto &[name, field] : fields) {
        const auto it = m_values.find(QString::fromLatin1(name));
        // With no current row every label is cleared rather than left showing the last supplier. A
        // name missing from m_values is skipped.
        if (it != m_values.end()) it->second->setText(row ? d.text(field) : QString());
    }
    setNotes(row ? d.text(11) : QString());
}

void Tseznam_firem::linkClicked(QLabel *label)
{
    const QString value = label->text();
    // An empty label opens nothing.
    if (value.isEmpty()) return;
    // The e-mail label opens a mailto: address made from the shown text.
    if (label->objectName() == QLatin1String("LabEmail")) openUrl(QUrl(QStringLiteral("mailto:") + value));
    else if (label->objectName() == QLatin1String("LabUrl")) {
        // The address is stored without "http://". One typed with a web scheme
        // anyway is opened as it is; anything else gets the prefix, so a stored
        // value never opens a local file or another program.
        const bool web = value.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                         || value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        openUrl(QUrl(web ? value : QStringLiteral("http://") + value));
    }
}

qint64 Tseznam_firem::runEditor(bool fromCurrentRow, qint64 code)
{
    // The row is read before the editor opens, so the editor gets the values of the row that was
    // current when the command ran.
    const std::optional<Supplier> fill = fromCurrentRow ? std::optional<Supplier>(Supplier::fromRow(data())) : std::nullopt;
    Tnew_dodavatel editor(window());
    // Tag 1 marks an edit of an existing code; tag 0 marks a new or duplicated record.
    editor.setTag(code > 0 ? 1 : 0);
    if (fill) editor.setSupplier(*fill);
    // A cancel stores nothing and returns 0.
    if (runDialog(editor) != QDialog::Accepted) return 0;
    const Supplier s = editor.supplier();
    // Editing code 7 updates row 7 and returns 7. A duplicate, filled from the row with code 0, is
    // inserted under nextCode, say 10, and returns 10.
    if (code > 0) {
        m_store.update(code, s);
        return code;
    }
    return m_store.insert(s);
}

std::optional<Chosen> Tseznam_firem::chooseSupplier(AppContext &context, const QString &currentCode, QWidget *parent,
                                                     const DialogRunner &runner)
{
    // Without a parent, the dialog's parent is the main window. The dialog lives only for this
    // call.
    QDialog dialog(parent ? parent : context.mainWindow);
    // The form is a child of the dialog, so it is destroyed with the dialog.
    auto *form = new Tseznam_firem(context, Mode::Select, &dialog);
    // The answer takes field 0, the code, and field 1, the firm.
    return runChooser(context, *form, dialog, currentCode,
                      [](const DataSet &d) { return Chosen{d.text(0), d.text(1)}; }, runner);
}

} // namespace merkant::partners
