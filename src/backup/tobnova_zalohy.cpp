/*
 * Lets the user pick archives from a backup folder and restore them. reload() fills both icon
 * lists through ListBackups with signals blocked, then resets both choices. selectionChanged reads
 * the selected item's kStateIndexRole index into m_names to get an archive name. startRestore
 * joins the names to the folder, lets the module adjust a RestoreJob, runs it with the controls
 * disabled, and closes the dialog on success.
 */
#include "backup/tobnova_zalohy.h"

#include "backup/backuplisting.h"
#include "backup/backupmodule.h"
#include "backup/restorejob.h"
#include "backup/backupwidgets.h"
#include "storage/datamodule.h"
#include "storage/clock.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::backup {

namespace {

QString withSlash(QString folder)
{
    // An empty folder stays empty rather than becoming "/"; otherwise exactly one slash ends the
    // result.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// Pictures 7 (database archive) and 8 (data archive) of the large images.
std::vector<QIcon> largeImages()
{
    // Nine slots so indexes 7 and 8 exist; the remaining slots hold null icons.
    std::vector<QIcon> images(9);
    images[7] = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    images[8] = QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    return images;
}

QListWidget *makeList(QWidget *parent, const char *name)
{
    // Sorting is enabled, so an item's row is not its index into m_names; selectionChanged
    // therefore reads kStateIndexRole instead.
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(32, 32));
    list->setGridSize(QSize(150, 72));
    list->setWordWrap(true);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(true);
    list->setMinimumWidth(480);
    list->setFixedHeight(120);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    // The selection stays visible when the list loses the focus.
    QPalette pal = list->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(pal);
    return list;
}

} // namespace

Tobnova_zalohy::Tobnova_zalohy(AppContext &ctx, BackupModule &module, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_module(module)
{
    setObjectName(QStringLiteral("obnova_zalohy"));
    setWindowTitle(QStringLiteral("Obnova skladu ze zálohy"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setProperty("HelpContext", 14);

    auto *layout = new QVBoxLayout(this);
    // A fixed-size layout together with the fixed list and label heights keeps the dialog from
    // resizing as captions change.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *group = named(new QGroupBox(QStringLiteral(" Všechny soubory a databáze "), this), "GroupBox1");
    auto *grid = new QGridLayout(group);
    const LocationRow location = addLocationRow(group, grid);
    Edit1 = location.edit;
    SpeedButton1 = location.browse;

    ZalDB = makeList(group, "ZalDB");
    auto *dbLabel = named(new QLabel(QStringLiteral("Záložní data&bázové soubory"), group), "Label2");
    dbLabel->setBuddy(ZalDB);
    Label4 = named(new QLabel(notSelectedText(), group), "Label4");
    ZalDT = makeList(group, "ZalDT");
    auto *dtLabel = named(new QLabel(QStringLiteral("Záložní da&tové soubory"), group), "Label3");
    dtLabel->setBuddy(ZalDT);
    Label5 = named(new QLabel(notSelectedText(), group), "Label5");
    // Room for "Záloha:" and the caption, so the dialog keeps its size.
    for (QLabel *l : {Label4, Label5}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Two text lines plus 4 pixels fit the two-line "Záloha: \n" caption set in
        // selectionChanged.
        l->setFixedHeight(2 * l->fontMetrics().height() + 4);
    }
    grid->addWidget(dbLabel, 2, 0, 1, 2);
    grid->addWidget(ZalDB, 3, 0, 1, 2);
    grid->addWidget(Label4, 4, 0, 1, 2);
    grid->addWidget(dtLabel, 5, 0, 1, 2);
    grid->addWidget(ZalDT, 6, 0, 1, 2);
    grid->addWidget(Label5, 7, 0, 1, 2);
    layout->addWidget(group);

    auto *bottom = new QHBoxLayout;
    BtnObnovit = named(new QPushButton(QStringLiteral("&Obnovit ze zálohy"), this), "BtnObnovit");
    BtnObnovit->setEnabled(false);
    BtnNeobnovovat = named(new QPushButton(QStringLiteral("&Neobnovovat"), this), "BtnNeobnovovat");
    BtnVychozi = named(new QPushButton(QStringLiteral("&Výchozí umístění souborů"), this), "BtnVychozi");
    for (QPushButton *b : {BtnObnovit, BtnNeobnovovat, BtnVychozi}) {
        // With auto-default off on every button, Enter in the folder edit cannot start a restore.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    layout->addLayout(bottom);
    Gauge1 = addProgressRow(this, layout, "Label6");

    connect(SpeedButton1, &QToolButton::clicked, this, &Tobnova_zalohy::browse);
    connect(BtnVychozi, &QPushButton::clicked, this, &Tobnova_zalohy::defaultFolder);
    connect(BtnNeobnovovat, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnObnovit, &QPushButton::clicked, this, &Tobnova_zalohy::startRestore);
    // Both lists share one handler; each lambda passes the list that changed.
    connect(ZalDB, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(ZalDB); });
    connect(ZalDT, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(ZalDT); });

    // The folder starts at the configured backup subfolder, and the lists are filled once from it.
    Edit1->setText(Settings(m_ctx.programFolder).subDir());
    reload();

    adjustSize();
    // Centred on the parent's window only after adjustSize has fixed the size.
    if (parent) move(parent->window()->geometry().center() - rect().center());
    LoadSaveLocationForm(this, QString(), -1, QStringLiteral("data"));
}

Tobnova_zalohy::~Tobnova_zalohy() { LoadSaveLocationForm(this, QString(), 0, QStringLiteral("data")); }

void Tobnova_zalohy::reload()
{
    {
        // Signals are blocked while the lists are rebuilt, so selectionChanged never sees
        // half-filled lists or m_names; the resets below do its job by hand.
        const QSignalBlocker blockDb(ZalDB), blockDt(ZalDT);
        ListBackups(Edit1->text(), *ZalDB, *ZalDT, m_names, largeImages(), m_ctx.clock.now());
    }
    m_database.clear();
    m_data.clear();
    Label4->setText(notSelectedText());
    Label5->setText(notSelectedText());
    BtnObnovit->setEnabled(false);
}

void Tobnova_zalohy::selectionChanged(QListWidget *list)
{
    // One body serves both lists: the flag picks the choice string, its label, and m_names.first
    // for ZalDB or m_names.second for ZalDT.
    const bool database = list == ZalDB;
    QString &chosen = database ? m_database : m_data;
    QLabel *label = database ? Label4 : Label5;
    const QStringList &names = database ? m_names.first : m_names.second;
    const QList<QListWidgetItem *> items = list->selectedItems();
    chosen.clear();
    label->setText(notSelectedText());
    if (!items.isEmpty()) {
        // An index outside the name list leaves the choice empty and the label at not selected.
        const int index = items.first()->data(kStateIndexRole).toInt();
        if (index >= 0 && index < names.size()) {
            chosen = names.at(index);
            label->setText(QStringLiteral("Záloha: \n") + items.first()->text());
        }
    }
    // The button follows both lists: clearing one keeps the other's choice.
    BtnObnovit->setEnabled(!m_database.isEmpty() || !m_data.isEmpty());
}

void Tobnova_zalohy::browse()
{
    const QString chosen = m_module.chooseFolder(this, QStringLiteral("Vyhledejte umístění existujících záložních souborů"),
                                                 Edit1->text());
    // An empty answer changes nothing.
    if (chosen.isEmpty()) return;
    // Separators become '/' and a trailing slash is added, so archive names can be joined
    // directly.
    Edit1->setText(withSlash(QDir::fromNativeSeparators(chosen)));
    reload();
}

void Tobnova_zalohy::defaultFolder()
{
    // Creates programFolder/zalohy if it is missing, so it can be listed.
    QDir().mkpath(m_ctx.programFolder + QStringLiteral("zalohy"));
    Edit1->setText(m_ctx.programFolder + QStringLiteral("zalohy/"));
    reload();
}

void Tobnova_zalohy::startRestore()
{
    // The edit text may lack a trailing slash, so one is added before names are joined.
    const QString folder = withSlash(Edit1->text());
    RestoreChoice choice;
    if (!m_database.isEmpty()) choice.databaseArchive = folder + m_database;
    if (!m_data.isEmpty()) choice.dataArchive = folder + m_data;
    RestoreJob job(m_ctx.programFolder, &m_ctx.dm, m_ctx.prompter, m_ctx.clock);
    // The module's hook, when set, gets the job before it runs.
    if (m_module.prepareRestore) m_module.prepareRestore(job);
    const QList<QWidget *> controls{BtnObnovit, BtnNeobnovovat, BtnVychozi, SpeedButton1, ZalDB, ZalDT};
    // Controls that could change the choice or start a second restore stay disabled while run()
    // blocks.
    for (QWidget *w : controls) w->setEnabled(false);
    const bool done = job.run(choice, Gauge1);
    for (QWidget *w : controls) w->setEnabled(true);
    // The loop above enabled the restore button unconditionally, so it is set again from the
    // current choices.
    BtnObnovit->setEnabled(!m_database.isEmpty() || !m_data.isEmpty());
    // Prices of the screens come from the margins in setup.ini.
    if (!choice.dataArchive.isEmpty()) m_ctx.dm.rebuildBaseSql();
    // On failure the dialog stays open with the same choices; run() has already told the user.
    if (done) accept();
}

} // namespace merkant::backup
