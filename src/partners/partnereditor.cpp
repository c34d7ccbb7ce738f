/*
 * Builds the dialog frame the supplier and employee editors fill in. A derived editor adds its
 * rows through addField and addRow, then calls finish, which appends the notes, places the
 * buttons, chains the tab order from m_order and focuses the first control. Each added control and
 * the notes send their key presses through this dialog's eventFilter. Save starts disabled and
 * trySave accepts only while it is enabled, so enabling the button is what allows saving.
 */
#include "partners/partnereditor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace merkant::partners {

PartnerEditor::PartnerEditor(const QString &objectName, const QString &caption, const QString &groupTitle, QWidget *parent)
    : QDialog(parent), m_group(new QGroupBox(groupTitle, this)), m_grid(new QGridLayout(m_group)),
      m_notes(new QPlainTextEdit(m_group)), m_save(new QPushButton(QStringLiteral("&Uložit"), this)),
      m_close(new QPushButton(QStringLiteral("&Zavřít"), this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Stays 0 until the derived editor marks an existing record.
    setTag(0);
    m_notes->setObjectName(QStringLiteral("NewPoznamky"));
    // Tab leaves the notes instead of typing a tab character, so the tab chain keeps working.
    m_notes->setTabChangesFocus(true);
    m_save->setObjectName(QStringLiteral("ButUlozit"));
    m_close->setObjectName(QStringLiteral("ButZavrit"));
    // Enter is ours: neither button is the dialog's default.
    for (QPushButton *b : {m_save, m_close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &PartnerEditor::trySave);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *PartnerEditor::addField(const QString &name, const QString &label, int maxLength)
{
    auto *edit = new QLineEdit(m_group);
    edit->setObjectName(name);
    // 0 or less leaves the line edit's default limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    addRow(label, edit);
    return edit;
}

void PartnerEditor::addRow(const QString &label, QWidget *field, QWidget *extra)
{
    const int row = m_grid->rowCount();
    auto *l = new QLabel(label, m_group);
    // When the field takes no focus and there is an extra control, the label's shortcut goes to
    // the extra instead.
    l->setBuddy(extra && field->focusPolicy() == Qt::NoFocus ? extra : field);
    m_grid->addWidget(l, row, 0);
    if (extra) {
        auto *box = new QHBoxLayout;
        box->addWidget(field, 1);
        box->addWidget(extra);
        m_grid->addLayout(box, row, 1);
    } else {
        m_grid->addWidget(field, row, 1);
    }
    field->installEventFilter(this);
    // m_order keeps placement order, field before its extra; finish turns it into the tab order.
    m_order.push_back(field);
    if (extra) {
        extra->installEventFilter(this);
        m_order.push_back(extra);
    }
}

void PartnerEditor::finish()
{
    const int row = m_grid->rowCount();
    auto *l = new QLabel(QStringLiteral("Poz&námky"), m_group);
    l->setBuddy(m_notes);
    m_grid->addWidget(l, row, 0, Qt::AlignTop);
    m_grid->addWidget(m_notes, row, 1);
    m_notes->installEventFilter(this);
    m_order.push_back(m_notes);
    m_order.push_back(m_save);
    m_order.push_back(m_close);
    // Each control is chained to the next: the fields, the notes, Save, then Close.
    for (size_t i = 1; i < m_order.size(); ++i) setTabOrder(m_order[i - 1], m_order[i]);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    // The dialog takes the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!m_order.empty()) m_order.front()->setFocus();
}

void PartnerEditor::trySave()
{
    // Enter reaching the window cannot save while the button is disabled.
    if (m_save->isEnabled()) accept();
}

bool PartnerEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Esc closes from any filtered control before the control itself sees the key.
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (enter) {
            // An open drop-down list takes Enter for itself.
            if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->view() && combo->view()->isVisible())
                return false;
            // Enter in the notes with saving disabled falls to focusNextChild, which moves to
            // Save, next in the tab order. Returning true keeps Enter from reaching the field.
            if (watched == m_notes && m_save->isEnabled()) accept();
            else focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PartnerEditor::keyPressEvent(QKeyEvent *event)
{
    // Enter that no filtered control took arrives here; it saves when allowed instead of pressing
    // a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        trySave();
        return;
    }
    QDialog::keyPressEvent(event);   // Esc rejects
}

} // namespace merkant::partners
