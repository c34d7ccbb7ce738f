/*
 * Starts a backup of database files, data files or both into a chosen folder. The constructor
 * shows the last backup's number, date and time from the settings, the folder's free space and the
 * saved check-box states. startBackup hands these choices to a BackupJob while the controls are
 * disabled. The Tag property decides how the dialog may close: with tag 1, reject() and closeEvent
 * ignore every way out until a button has set m_finished.
 */
#include "backup/tzalohovani_skladu.h"

#include "backup/backupjob.h"
#include "backup/backuplisting.h"
#include "backup/backupmodule.h"
#include "backup/backupwidgets.h"
#include "storage/czechformat.h"
#include "storage/clock.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"
#include "widgets/loadsavelocationform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::backup {

namespace {
QString withSlash(QString folder)
{
    // An empty folder stays empty; otherwise one slash is appended if missing.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
} // namespace

Tzalohovani_skladu::Tzalohovani_skladu(AppContext &ctx, BackupModule &module, int tag, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_module(module)
{
    setObjectName(QStringLiteral("zalohovani_skladu"));
    setWindowTitle(QStringLiteral("Zálohování dat"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Kept as a property so reject() and closeEvent can read it later.
    setProperty("Tag", tag);
    setProperty("HelpContext", 12);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *group = named(new QGroupBox(QStringLiteral(" Všechny soubory a databáze "), this), "GroupBox1");
    auto *grid = new QGridLayout(group);

    const LocationRow location = addLocationRow(group, grid);
    Edit1 = location.edit;
    SpeedButton1 = location.browse;
    Edit1->setMinimumWidth(360);

    auto *info = named(new QFrame(group), "Panel2");
    info->setFrameShape(QFrame::StyledPanel);
    info->setAutoFillBackground(true);
    // autoFillBackground makes the white Window colour actually get painted behind the three
    // record labels.
    QPalette pal = info->palette();
    pal.setColor(QPalette::Window, Qt::white);
    info->setPalette(pal);
    auto *infoGrid = new QGridLayout(info);
    ZalNums = named(new QLabel(info), "ZalNums");
    LabMisto = named(new QLabel(info), "LabMisto");
    ZalDateTime = named(new QLabel(info), "ZalDateTime");
    infoGrid->addWidget(new QLabel(QStringLiteral("Číslo poslední zálohy (1-6):"), info), 0, 0);
    infoGrid->addWidget(ZalNums, 0, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("Zjištěné místo:"), info), 1, 0);
    infoGrid->addWidget(LabMisto, 1, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("Poslední záloha provedena dne:"), info), 2, 0);
    infoGrid->addWidget(ZalDateTime, 2, 1);
    infoGrid->setColumnStretch(1, 1);
    grid->addWidget(info, 2, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Co vše zálohovat ?"), group), 3, 0, 1, 2);
    ZalUs0 = named(new QCheckBox(QStringLiteral("Data&bázové soubory"), group), "ZalUs0");
    ZalUs0->setToolTip(QStringLiteral("Všechny soubory databází včetně historií \npříjemek, výdejek a inventur, jak hlavního \nskladu tak i všech středisek"));
    ZalUs1 = named(new QCheckBox(QStringLiteral("Da&tové soubory"), group), "ZalUs1");
    grid->addWidget(ZalUs0, 4, 0, 1, 2);
    grid->addWidget(ZalUs1, 5, 0, 1, 2);
    layout->addWidget(group);

    auto *bottom = new QHBoxLayout;
    BtnZalohovat = named(new QPushButton(QStringLiteral("&Zálohovat"), this), "BtnZalohovat");
    BtnZalohovat->setEnabled(false);
    BtnNezalohovat = named(new QPushButton(QStringLiteral("&Nezálohovat"), this), "BtnNezalohovat");
    BtnVychozi = named(new QPushButton(QStringLiteral("&Výchozí umístění souborů"), this), "BtnVychozi");
    BtnNeukoncit = named(new QPushButton(QStringLiteral("Neukončit &program"), this), "BtnNeukoncit");
    // The keep-running button appears only with tag 1.
    BtnNeukoncit->setVisible(tag == 1);
    // With auto-default off, Enter in the folder edit cannot start a backup.
    for (QPushButton *b : {BtnZalohovat, BtnNezalohovat, BtnVychozi, BtnNeukoncit}) b->setAutoDefault(false);
    bottom->addWidget(BtnZalohovat);
    bottom->addWidget(BtnNezalohovat);
    bottom->addWidget(BtnVychozi);
    bottom->addStretch(1);
    bottom->addWidget(BtnNeukoncit);
    layout->addLayout(bottom);
    Gauge1 = addProgressRow(this, layout, "Label5");

    connect(SpeedButton1, &QToolButton::clicked, this, &Tzalohovani_skladu::browse);
    connect(BtnVychozi, &QPushButton::clicked, this, &Tzalohovani_skladu::defaultFolder);
    connect(BtnZalohovat, &QPushButton::clicked, this, &Tzalohovani_skladu::startBackup);
    // The qualified QDialog::reject call goes straight to the base class and bypasses the override
    // below; m_finished records that a button ended the dialog, for finished().
    connect(BtnNezalohovat, &QPushButton::clicked, this, [this] {
        m_finished = true;
        QDialog::reject();
    });
    // Sets both flags; keepRunning() then tells the caller not to quit.
    connect(BtnNeukoncit, &QPushButton::clicked, this, [this] {
        m_finished = true;
        m_keepRunning = true;
        QDialog::reject();
    });
    // Toggling either box re-evaluates whether the backup button can be used.
    connect(ZalUs0, &QCheckBox::toggled, this, &Tzalohovani_skladu::updateButton);
    connect(ZalUs1, &QCheckBox::toggled, this, &Tzalohovani_skladu::updateButton);

    // Opening: the default folder exists, the last backup's records are shown.
    QDir().mkpath(m_ctx.programFolder + QStringLiteral("zalohy"));
    const Settings settings(m_ctx.programFolder);
    Edit1->setText(settings.subDir());
    // Free space is shown for the folder read from the settings.
    celkove_misto(Edit1->text());
    ZalDateTime->setText(cz::formatDate(settings.zalDate(m_ctx.clock.today())) + QStringLiteral(" v ")
                         + cz::formatTime(settings.zalTime(m_ctx.clock.time())));
    // The last backup number comes straight from the setup file under NumZal, with "1" passed as
    // the default.
    ZalNums->setText(settings.iniFile(SettingFile::Setup)
                         .readString(QString::fromLatin1(setting::NumZal.section), QString::fromLatin1(setting::NumZal.key),
                                     QStringLiteral("1")));
    ZalUs0->setChecked(settings.zalDtbFile());
    ZalUs1->setChecked(settings.zalDtFile());
    // Called by hand because setChecked emits toggled only on a change, so a box left unchecked
    // would never update the button.
    updateButton();

    adjustSize();
    if (parent) move(parent->window()->geometry().center() - rect().center());
    LoadSaveLocationForm(this, QString(), -1, QStringLiteral("data"));
}

Tzalohovani_skladu::~Tzalohovani_skladu() { LoadSaveLocationForm(this, QString(), 0, QStringLiteral("data")); }

// Called whenever the folder changes, so the label always matches the edit.
void Tzalohovani_skladu::celkove_misto(const QString &folder) { LabMisto->setText(freeSpaceText(m_module.freeBytes(folder))); }

void Tzalohovani_skladu::updateButton() { BtnZalohovat->setEnabled(ZalUs0->isChecked() || ZalUs1->isChecked()); }

void Tzalohovani_skladu::browse()
{
    // The chooser opens at the current folder only when that folder exists; otherwise an empty
    // start is passed.
    const QString start = QFileInfo(Edit1->text()).isDir() ? Edit1->text() : QString();
    const QString chosen = m_module.chooseFolder(this, QStringLiteral("Vyberte umístění pro zálohu"), start);
    // An empty answer leaves the folder and label as they were.
    if (chosen.isEmpty()) return;
    Edit1->setText(withSlash(QDir::fromNativeSeparators(chosen)));
    celkove_misto(Edit1->text());
}

void Tzalohovani_skladu::defaultFolder()
{
    QDir().mkpath(m_ctx.programFolder + QStringLiteral("zalohy"));
    Edit1->setText(m_ctx.programFolder + QStringLiteral("zalohy/"));
    celkove_misto(Edit1->text());
}

void Tzalohovani_skladu::startBackup()
{
    BackupChoice choice;
    choice.folder = Edit1->text();
    choice.database = ZalUs0->isChecked();
    choice.data = ZalUs1->isChecked();
    BackupJob job(m_ctx.programFolder, &m_ctx.dm, m_ctx.prompter, m_ctx.clock);
    // No second click while the archives are written.
    const QList<QWidget *> controls{BtnZalohovat, BtnNezalohovat, BtnVychozi, BtnNeukoncit, SpeedButton1, ZalUs0, ZalUs1};
    for (QWidget *w : controls) w->setEnabled(false);
    const bool done = job.run(choice, Gauge1);
    // Re-enabling turns the backup button on unconditionally, so updateButton sets it again from
    // the check boxes.
    for (QWidget *w : controls) w->setEnabled(true);
    updateButton();
    // A failed backup leaves the dialog open and not finished, so with tag 1 the user must still
    // pick a button.
    if (!done) return;
    m_finished = true;
    accept();
}

// Escape and every unqualified reject() call end up here.
void Tzalohovani_skladu::reject()
{
    // When quitting, only the three buttons end the dialog.
    if (property("Tag").toInt() == 1 && !m_finished) return;
    QDialog::reject();
}

void Tzalohovani_skladu::closeEvent(QCloseEvent *event)
{
    // The title-bar close button is ignored under the same condition as Escape.
    if (property("Tag").toInt() == 1 && !m_finished) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace merkant::backup
