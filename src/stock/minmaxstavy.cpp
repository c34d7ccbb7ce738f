/*
 * A fixed-size dialog for entering an item's minimum and maximum stock: a name field and two
 * NumberEdits with four decimals, plus Save and Close buttons. Save is enabled only while both
 * numbers are valid, and it accepts only when they still are. Enter moves from field to field and
 * saves from the maximum field; Escape closes the dialog. After an accepted exec, callers read
 * minimum() and maximum().
 */
#include "stock/minmaxstavy.h"

#include "widgets/numberedit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace merkant::stock {

TMinMaxStavy::TMinMaxStavy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MinMaxStavy"));
    setWindowTitle(QStringLiteral("Definice stavu zásoby"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QString mask = QStringLiteral(",0.0000;-,0.0000");

    NewPolName = new QLineEdit(this);
    NewPolName->setObjectName(QStringLiteral("NewPolName"));
    NewPolName->setMaxLength(100);
    NewPolName->setMinimumWidth(320);
    NewPolMinKs = new NumberEdit(4, mask, this);
    NewPolMinKs->setObjectName(QStringLiteral("NewPolMinKs"));
    NewPolMaxKs = new NumberEdit(4, mask, this);
    NewPolMaxKs->setObjectName(QStringLiteral("NewPolMaxKs"));
    for (NumberEdit *e : {NewPolMinKs, NewPolMaxKs}) e->setMinimumWidth(320);
    const std::pair<const char *, QWidget *> rows[] = {{"Náze&v položky", NewPolName},
                                                        {"Mi&nimální stav zásoby", NewPolMinKs},
                                                        {"Ma&ximální stav zásoby", NewPolMaxKs}};
    for (const auto &[text, field] : rows) {
        auto *label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field);
        // Each field is filtered, so that Enter and Escape reach eventFilter.
        field->installEventFilter(this);
    }

    auto *buttons = new QHBoxLayout;
    SpeedButton3 = new QPushButton(QStringLiteral("&Uložit"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton1 = new QPushButton(QStringLiteral("&Zavřít"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Neither button is default or auto-default, so Enter does not press one by itself;
    // eventFilter decides what Enter does.
    for (QPushButton *b : {SpeedButton3, SpeedButton1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton1);
    layout->addLayout(buttons);
    // A limit that does not read as a number is never saved as 0.
    const auto updateOk = [this] { SpeedButton3->setEnabled(NewPolMinKs->isValid() && NewPolMaxKs->isValid()); };
    connect(NewPolMinKs, &NumberEdit::validityChanged, this, updateOk);
    connect(NewPolMaxKs, &NumberEdit::validityChanged, this, updateOk);
    // Validity is checked again when the button is clicked, before accepting.
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        if (NewPolMinKs->isValid() && NewPolMaxKs->isValid()) accept();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::reject);
}

// These return the edits' current values as they stand; callers read them after exec returns
// Accepted.
Currency TMinMaxStavy::minimum() const { return NewPolMinKs->value(); }
Currency TMinMaxStavy::maximum() const { return NewPolMaxKs->value(); }

// Escape presses Close from any field. Enter on the maximum field presses Save while it is
// enabled. Enter on any other field, or with Save disabled, moves the focus on. For example, Enter
// with an invalid maximum moves the focus instead of saving. Other keys are passed to the base
// filter.
bool TMinMaxStavy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        SpeedButton1->click();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
    if (watched == NewPolMaxKs && SpeedButton3->isEnabled()) SpeedButton3->click();
    else focusNextChild();
    return true;
}

} // namespace merkant::stock
