/*
 * Builds the groups tab of one warehouse. It shows a grid bound to the data module's Qskupina data
 * set and a column of tool buttons, each running EditSkupina in its own mode on that same data
 * set. The warehouse is stored in Tag as warehouse + 6 and recovered by warehouse(), so each
 * command works on the warehouse the tab was opened for. A DbError from an edit is shown through
 * the prompter instead of leaving the slot. LoadSaveLocationForm runs at construction and again at
 * destruction, and a resize filter keeps the single grid column fitted to the grid.
 */
#include "stock/seznam_skupin_edit.h"

#include "stock/editskupina.h"
#include "stock/warehousepicture.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/loadsavelocationform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::stock {

Tseznam_skupin_edit::Tseznam_skupin_edit(AppContext &context, int warehouse, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("seznam_skupin_edit"));
    setWindowTitle(QStringLiteral("Skladové skupiny"));
    // The offset is undone in warehouse(): warehouse 1 is stored as 7 and read back as 1.
    setProperty("Tag", warehouse + 6);

    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Skupiny pro sklad"), this);
    LabNameVozer = new QLabel(VozerNames(warehouse), this);
    LabNameVozer->setObjectName(QStringLiteral("LabNameVozer"));
    QFont bold = LabNameVozer->font();
    bold.setBold(true);
    LabNameVozer->setFont(bold);
    head->addWidget(title);
    head->addWidget(LabNameVozer, 1);
    addWarehousePictures(this, head, warehouse);
    layout->addLayout(head);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *gridLabel = new QLabel(QStringLiteral("&Existující skladové skupiny"), this);
    DBTableSeznSkupin = new DBGrid(this, QStringLiteral("DBTableSeznSkupin"));
    DBTableSeznSkupin->setColumns({GridColumn{QStringLiteral("skupina"), QStringLiteral("Skladová skupina"), 200}});
    DBTableSeznSkupin->setRowIndicator(true);
    // The grid and every edit command use this one data set, so the grid shows what an edit
    // changed.
    DBTableSeznSkupin->setDataSet(context.dm.Qskupina);
    // Lets eventFilter see the grid's resizes and refit the column.
    DBTableSeznSkupin->installEventFilter(this);
    gridLabel->setBuddy(DBTableSeznSkupin);
    left->addWidget(gridLabel);
    left->addWidget(DBTableSeznSkupin, 1);
    body->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto button = [this, right](const QString &name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(150);
        right->addWidget(b);
        return b;
    };
    but0 = button(QStringLiteral("but0"), QStringLiteral("Upravit skupinu"));
    but1 = button(QStringLiteral("but1"), QStringLiteral("Vymazat vybranou"));
    AddButton = button(QStringLiteral("AddButton"), QStringLiteral("Přidat skupinu"));
    // A click on the delete button deletes the selected group; its drop-down holds one action,
    // which deletes all groups.
    auto *deleteMenu = new QMenu(but1);
    QAction *all = deleteMenu->addAction(QStringLiteral("Všechny položky"));
    all->setObjectName(QStringLiteral("VsechnyPolozky"));
    but1->setMenu(deleteMenu);
    but1->setPopupMode(QToolButton::MenuButtonPopup);
    // Edit and delete start disabled.
    but0->setEnabled(false);
    but1->setEnabled(false);
    right->addStretch(1);
    body->addLayout(right);
    layout->addLayout(body, 1);

    connect(but0, &QToolButton::clicked, this, [this] { runEdit(RenameGroup); });
    connect(but1, &QToolButton::clicked, this, [this] { runEdit(DeleteGroup); });
    connect(all, &QAction::triggered, this, [this] { runEdit(DeleteAllGroups); });
    connect(AddButton, &QToolButton::clicked, this, [this] { runEdit(AddGroup); });
    // Sorting is handed to the workspace when one exists; without one, a title click does nothing.
    connect(DBTableSeznSkupin, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });
    // Called with -1 here and with 0 in the destructor, with the same empty name and "data"
    // argument each time.
    LoadSaveLocationForm(this, QString(), -1, QStringLiteral("data"));
}

Tseznam_skupin_edit::~Tseznam_skupin_edit() { LoadSaveLocationForm(this, QString(), 0, QStringLiteral("data")); }

// Undoes the +6 offset kept in Tag.
int Tseznam_skupin_edit::warehouse() const { return property("Tag").toInt() - 6; }

void Tseznam_skupin_edit::runEdit(int mode)
{
    // Only DbError is caught; it is reported as a general error and the tab stays open.
    try {
        EditSkupina(m_context.dm, m_context.prompter, *m_context.dm.Qskupina, warehouse(), mode);
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

bool Tseznam_skupin_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBTableSeznSkupin && event->type() == QEvent::Resize)
        DBTableSeznSkupin->setColumnWidth(0, std::max(20, DBTableSeznSkupin->width() - 36));
    // The event is passed on, so the grid still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace merkant::stock
