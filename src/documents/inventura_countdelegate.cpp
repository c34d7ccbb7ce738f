#include "documents/inventura_countdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

namespace merkant::documents {

namespace {

// Far above any stock, far below what four decimals in 64 bits can hold.
constexpr double kLargestCount = 999999999.9999;

void markInvalid(QLineEdit *edit, bool invalid)
{
    edit->setStyleSheet(invalid ? QStringLiteral("QLineEdit { background: #ffd0d0; }") : QString());
}

} // namespace

bool parseCount(const QString &text, Currency *out)
{
    QString t = text;
    t.remove(QChar(0x00A0));
    if (t.trimmed().isEmpty()) return false;
    // Digits with spaces between thousands, one decimal comma or point, a sign.
    static const QRegularExpression shape(QStringLiteral("^\\s*-?[0-9 ]*([,.][0-9]*)?\\s*$"));
    if (!shape.match(t).hasMatch()) return false;
    Currency c;
    if (!Currency::fromText(t, &c)) return false;
    const double v = c.toDouble();
    if (!std::isfinite(v) || std::fabs(v) > kLargestCount) return false;
    if (out) *out = c;
    return true;
}

InventuraCellDelegate::InventuraCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void InventuraCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->font.setBold(true);
}

QWidget *InventuraCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("CountEdit"));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMaxLength(20);
    QFont f = option.font;
    f.setBold(true);
    edit->setFont(f);
    connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &t) { markInvalid(edit, !parseCount(t, nullptr)); });
    return edit;
}

void InventuraCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit) return;
    // A key that opened the editor has already put its character in.
    if (!edit->text().isEmpty() && edit->isModified()) return;
    edit->setText(index.data(Qt::EditRole).toString());
    edit->selectAll();
}

void InventuraCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit) return;
    Currency count;
    if (!parseCount(edit->text(), &count)) {
        emit refused(edit->text());
        return;
    }
    model->setData(index, count.toDouble(), Qt::EditRole);
}

bool InventuraCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(object);
    if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        if (commits && !parseCount(edit->text(), nullptr)) {
            QApplication::beep();
            emit refused(edit->text());
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace merkant::documents
