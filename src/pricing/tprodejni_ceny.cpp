/*
 * Runs the fixed-price screen of one warehouse: a header, a grid on the shared TprodejCen table
 * where only the sale price can be edited, a print button and a menu of bulk changes. Each action
 * first calls postPendingEdit, which commits an open cell editor, applies guardCurrentRow and
 * posts the row. If posting fails, the action stops. runTableUpdate runs a bulk SQL statement with
 * the table closed, then reopens it near the same row. runDialog and preview are replaceable
 * function members; by default they exec the dialog and show the report preview.
 */
#include "pricing/tprodejni_ceny.h"

#include "pricing/tupdate_dph.h"
#include "pricing/tupp_all_pr_ceny.h"
#include "reports/reportoutput.h"
#include "reports/tisk_prijem_surovin.h"
#include "stock/warehousepicture.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/resultset.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace merkant::pricing {

Tprodejni_ceny::Tprodejni_ceny(AppContext &context, int warehouse, QWidget *parent)
    : QWidget(parent), m_context(context), m_warehouse(normalizedKind(warehouse))
{
    setObjectName(u"prodejni_ceny"_s);
    setWindowTitle(u"Pevné prodejní ceny"_s);
    setMinimumWidth(550);
    // A widget that is not a QDialog is not shown, and the result is 0.
    runDialog = [](QWidget &d) {
        auto *dialog = qobject_cast<QDialog *>(&d);
        return dialog ? dialog->exec() : 0;
    };
    preview = [](const BandReport &report, const ResultSet &rows, QWidget *p) { showReportPreview(report, rows, p); };

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(u"Název skladu"_s, this));
    LabNameSkl = new QLabel(VozerNames(m_warehouse), this);
    LabNameSkl->setObjectName(u"LabNameSkl"_s);
    QFont bold = LabNameSkl->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LabNameSkl->setFont(bold);
    header->addWidget(LabNameSkl);
    header->addStretch(1);
    stock::addWarehousePictures(this, header, m_warehouse);
    layout->addLayout(header);

    auto *gridLabel = new QLabel(u"&Seznam položek vybraného skladu"_s, this);
    layout->addWidget(gridLabel);
    DBTableProdejniCeny = new DBGrid(this, u"DBTableProdejniCeny"_s);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<GridColumn> cols = {
        {QString(), u"Kód položky"_s, 80, right},
        {QString(), u"Název položky"_s, 280, Qt::AlignLeft | Qt::AlignVCenter},
        {QString(), QString(), 60, right},
        {QString(), u"Nák. cena / jed."_s, 120, right},
        {QString(), u"Prod. cena / jed."_s, 120, right},
        {QString(), u"DPH %"_s, 60, right},
    };
    cols[2].visible = false;
    // Column 4, the sale price, is the only editable column.
    cols[4].readOnly = false;
    cols[4].titleColor = 10930928;
    // The same setting also decides whether the "Změna DPH" action shows and whether the printed
    // list has a VAT column.
    cols[5].visible = Settings(context.programFolder).dphPl();
    DBTableProdejniCeny->setColumns(cols);
    BindGridColumns(*DBTableProdejniCeny, m_warehouse);
    DBTableProdejniCeny->setRowIndicator(true);
    DBTableProdejniCeny->setEditingAllowed(true);
    DBTableProdejniCeny->setPrompter(&context.prompter);
    // The editable prices sit on the tooltip colour, as a form to fill in.
    const QColor editable = palette().color(QPalette::ToolTipBase);
    DBTableProdejniCeny->setCellColorHook([editable](int, int column, CellColors &c) {
        // Only the editable price column gets the colour.
        if (column == 4) c.background = editable;
    });
    DBTableProdejniCeny->setDataSet(context.dm.TprodejCen);
    gridLabel->setBuddy(DBTableProdejniCeny);
    layout->addWidget(DBTableProdejniCeny, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    but0 = new QToolButton(this);
    but0->setObjectName(u"but0"_s);
    but0->setText(u"Tisk seznamu"_s);
    but0->setMinimumWidth(110);
    buttons->addWidget(but0);
    hromadne = new QToolButton(this);
    hromadne->setObjectName(u"hromadne"_s);
    hromadne->setText(u"Hromadné úpravy"_s);
    hromadne->setPopupMode(QToolButton::InstantPopup);
    hromadne->setMinimumWidth(130);
    auto *menu = new QMenu(hromadne);
    zmenaCen = menu->addAction(u"Změna prodejních cen"_s);
    zmenaCen->setObjectName(u"zmenaCen"_s);
    zmenaDph = menu->addAction(u"Změna DPH"_s);
    zmenaDph->setObjectName(u"zmenaDph"_s);
    zmenaDph->setVisible(cols[5].visible);
    hromadne->setMenu(menu);
    buttons->addWidget(hromadne);
    layout->addLayout(buttons);

    connect(but0, &QToolButton::clicked, this, &Tprodejni_ceny::printList);
    connect(zmenaCen, &QAction::triggered, this, &Tprodejni_ceny::openBulkChange);
    connect(zmenaDph, &QAction::triggered, this, &Tprodejni_ceny::openVatChange);
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

Tprodejni_ceny::~Tprodejni_ceny()
{
    // A price still being typed is written before the table closes.
    postPendingEdit();
    // The shared table is closed only after the pending price has been posted.
    m_context.dm.TprodejCen->close();
    LoadSaveLocationForm(this, QString(), 0, u"data"_s);
}

bool Tprodejni_ceny::postPendingEdit()
{
    DBGrid *grid = DBTableProdejniCeny;
    QWidget *editor = QApplication::focusWidget();
    // A focus widget inside the viewport means a cell editor is open.
    if (editor && grid->viewport()->isAncestorOf(editor)) {
        // The open cell editor hands its text to the row first.
        QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(grid, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // The guard runs before posting, so an emptied price is posted as 0.
    guardCurrentRow();
    return DBTableProdejniCeny->postEdit();
}

void Tprodejni_ceny::guardCurrentRow()
{
    DataSet &t = *m_context.dm.TprodejCen;
    // m_guarding stops re-entry in case cancel or setValue notify the change handler, which calls
    // back here.
    if (m_guarding || !t.isOpen() || t.eof()) return;
    m_guarding = true;
    // A row with no item code is cancelled. An empty or blank price becomes 0.
    if (t.isNull(0) || t.text(0).isEmpty()) t.cancel();
    else if (t.isNull(4) || t.text(4).trimmed().isEmpty()) t.setValue(4, 0);
    m_guarding = false;
}

bool Tprodejni_ceny::runTableUpdate(const QString &sql)
{
    if (!postPendingEdit()) return false;
    DataSet &t = *m_context.dm.TprodejCen;
    // The row number is kept so the cursor can return near it after the reopen.
    const int row = t.isOpen() ? t.recNo() : 0;
    bool done = false;
    try {
        // The table stays closed while Qpom changes its file. It is reopened afterwards so it
        // shows the new values.
        t.close();
        m_context.dm.Qpom->setSql(sql);
        m_context.dm.Qpom->execSql();
        done = true;
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
    // The table is reopened even when the update failed, so the screen is not left with a closed
    // table.
    try {
        t.open();
        // The row is clamped to the last record. For example, row 7 with 5 records left goes to 4.
        if (t.recordCount() > 0) t.setRecNo(std::min(row, t.recordCount() - 1));
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
    // The result only says whether the SQL ran. A failed reopen does not change it.
    return done;
}

Tprodejni_ceny::PriceList Tprodejni_ceny::preparePriceList()
{
    const QString x = VozerLetter(m_warehouse);
    // The list is ordered by item code.
    const QString sql = m_context.dm.baseSql(m_warehouse) + u" order by "_s + x + u"_id"_s;
    PriceList out;
    out.report = std::make_unique<TTisk_prijem_surovin>(m_context.clock.today());
    TTisk_prijem_surovin &rep = *out.report;
    const QString title = u"Prodejní ceny položek skladu"_s;
    rep.setNadpis(title);
    rep.setCaption(title);
    rep.setHeaderBand(false);
    // The VAT column is printed exactly when the grid shows it.
    const bool vat = DBTableProdejniCeny->gridColumn(5).visible;
    const QString captions[] = {u"Kód položky"_s, u"Název položky"_s, u"Množství"_s, u"Nák. cena"_s, u"Prod. cena"_s, u"DPH"_s};
    const QString fields[] = {x + u"_id"_s, x + u"_name"_s, x + u"_ks"_s, x + u"_in_mon"_s, x + u"_out_mon"_s, x + u"_dph"_s};
    for (int n = 0; n < 6; ++n) rep.setColumn(n, captions[n], fields[n]);
    rep.setColumnVisible(2, false);
    rep.setColumnVisible(5, vat);
    rep.setSum(0, u"'(cena x jed.)'"_s);
    rep.setSum(1, u"sum(%1_in_mon * %1_ks)"_s.arg(x));
    rep.setSum(2, u"sum(%1_out_mon * %1_ks)"_s.arg(x));
    // The report and its rows are owned by PriceList, so both live until the preview has used
    // them.
    out.rows = std::make_unique<ResultSet>(m_context.dm.db().query(sql));
    return out;
}

void Tprodejni_ceny::printList()
{
    if (!postPendingEdit()) return;
    try {
        PriceList list = preparePriceList();
        preview(list.report->report(), *list.rows, this);
    } catch (const DbError &) {
        m_context.prompter.message(u"Chyba při otevírání databáze !"_s, QString(), Prompter::Icon::None, Prompter::Ok);
    }
}

void Tprodejni_ceny::openBulkChange()
{
    if (!postPendingEdit()) return;
    Tupp_all_pr_ceny dialog(m_context, *this, this);
    // The result of the dialog is not used.
    runDialog(dialog);
}

void Tprodejni_ceny::openVatChange()
{
    if (!postPendingEdit()) return;
    Tupdate_dph dialog(m_context, *this, this);
    runDialog(dialog);
}

} // namespace merkant::pricing
