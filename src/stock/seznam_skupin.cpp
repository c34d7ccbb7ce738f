/*
 * Builds the modal group chooser: a combo box of the warehouse's groups, a "+" button that adds a
 * group through EditSkupina, and Save and Close buttons. Save is enabled only while the combo has
 * a current entry with non-empty text. updateOk checks this again after every index change and
 * every fill. An event filter on both the dialog and the combo catches Escape and Enter and sends
 * them through the Close and Save buttons. The warehouse is stored in the Tag property, and
 * addGroup reads it back from there.
 */
#include "stock/seznam_skupin.h"

#include "stock/editskupina.h"
#include "stock/warehousepicture.h"
#include "storage/dataset.h"
#include "widgets/gridservices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace merkant::stock {

Tseznam_skupin::Tseznam_skupin(TDM &dm, Prompter &prompter, DataSet &groups, int warehouse, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_groups(groups)
{
    setObjectName(QStringLiteral("seznam_skupin"));
    setWindowTitle(QStringLiteral("Skladové skupiny"));
    // The warehouse is kept only in this property; addGroup takes it from here, not from a field.
    setProperty("Tag", warehouse);
    setProperty("HelpContext", 10);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("Vyberte požadovanou skupinu"), this));
    LabTitle = new QLabel(this);
    LabTitle->setObjectName(QStringLiteral("LabTitle"));
    LabNameVyr = new QLabel(this);
    LabNameVyr->setObjectName(QStringLiteral("LabNameVyr"));
    QFont bold = LabNameVyr->font();
    bold.setBold(true);
    LabNameVyr->setFont(bold);
    texts->addWidget(LabTitle);
    texts->addWidget(LabNameVyr);
    top->addLayout(texts, 1);
    // Adds the three warehouse pictures to the header row, with only this warehouse's picture
    // visible.
    addWarehousePictures(this, top, warehouse);
    layout->addLayout(top);

    auto *row = new QHBoxLayout;
    NewPolSkup = new QComboBox(this);
    NewPolSkup->setObjectName(QStringLiteral("NewPolSkup"));
    NewPolSkup->setMinimumWidth(260);
    SpeedButton2 = new QPushButton(QStringLiteral("+"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Přidat skupinu"));
    SpeedButton2->setFixedWidth(28);
    row->addWidget(NewPolSkup, 1);
    row->addWidget(SpeedButton2);
    layout->addLayout(row);

    auto *buttons = new QHBoxLayout;
    SpeedButton3 = new QPushButton(QStringLiteral("&Uložit"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton1 = new QPushButton(QStringLiteral("&Zavřít"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // No button is default or auto-default, so Enter does not press whichever button has focus;
    // the event filter decides what Enter does.
    for (QPushButton *b : {SpeedButton2, SpeedButton3, SpeedButton1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton1);
    layout->addLayout(buttons);

    connect(NewPolSkup, &QComboBox::currentIndexChanged, this, &Tseznam_skupin::updateOk);
    // The name is checked again before accepting, so a click can never close the dialog with an
    // empty choice.
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        if (!groupName().isEmpty()) accept();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tseznam_skupin::addGroup);
    // The filter goes on the combo as well as the dialog, because key presses reach the focused
    // combo first.
    NewPolSkup->installEventFilter(this);
    installEventFilter(this);
    updateOk();
}

void Tseznam_skupin::fill(const QString &select)
{
    FillComboFromDataSet(m_groups, *NewPolSkup, select);
    updateOk();
}

// An index of -1 (an empty list or no selection) gives an empty name, which keeps Save disabled.
QString Tseznam_skupin::groupName() const { return NewPolSkup->currentIndex() >= 0 ? NewPolSkup->currentText() : QString(); }

void Tseznam_skupin::updateOk() { SpeedButton3->setEnabled(!groupName().isEmpty()); }

void Tseznam_skupin::addGroup()
{
    // After a change, the list is refilled from the same data set and the returned name becomes
    // the selection.
    const EditSkupinaResult r = EditSkupina(m_dm, m_prompter, m_groups, property("Tag").toInt(), AddGroup);
    if (r.changed) fill(r.name);
}

bool Tseznam_skupin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            SpeedButton1->click();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed even while Save is disabled, so it never falls through to the
            // dialog's own key handling.
            if (SpeedButton3->isEnabled()) SpeedButton3->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace merkant::stock
