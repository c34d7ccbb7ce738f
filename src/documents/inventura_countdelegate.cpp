/*
 * Edits and checks counted quantities in the stocktaking grid. readEditor sorts the editor's text
 * into a count to store, nothing to do, or a refusal. setModelData stores only counts that
 * parseCount accepts. eventFilter keeps Enter and Tab inside the editor while the text is refused,
 * and both places emit refused.
 */
#include "documents/inventura_countdelegate.h"

#include "storage/czechformat.h"
#include "widgets/numberedit.h"

#include <QApplication>
#include <QKeyEvent>

namespace merkant::documents {

namespace {

// What the editor holds: a count to store, nothing to do, or a refusal.
enum class Typed { Count, Unchanged, Refused };

Typed readEditor(const NumberEdit *edit, Currency *count)
{
    // An emptied editor is refused only if the user changed it; an editor opened and left without
    // typing changes nothing.
    if (edit->text().trimmed().isEmpty()) return edit->isModified() ? Typed::Refused : Typed::Unchanged;
    if (!edit->isValid() || !parseCount(edit->text(), count)) return Typed::Refused;
    return Typed::Count;
}

} // namespace

bool parseCount(const QString &text, Currency *out)
{
    const std::optional<Currency> c = parseCzechNumber(text);
    // Values beyond the number field's maximum in either direction are refused like text; out may
    // be null to check the text only.
    if (!c || *c > NumberEdit::kDefaultMax || *c < -NumberEdit::kDefaultMax) return false;
    if (out) *out = *c;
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
    // Named CountEdit so the grid's Enter handler can find an open count editor.
    auto *edit = new NumberEdit(4, QStringLiteral(",0.####;-,0.####"), parent);
    edit->setObjectName(QStringLiteral("CountEdit"));
    edit->setFrame(false);
    edit->setMaxLength(24);
    QFont f = option.font;
    f.setBold(true);
    edit->setFont(f);
    return edit;
}

void InventuraCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<NumberEdit *>(editor);
    if (!edit) return;
    // The row is repainted while its count is typed: keep what was typed.
    if (edit->isModified()) return;
    Currency c;
    // The value is set only when the stored text parses; the text is then set as it stands and
    // selected, so typing replaces it.
    if (parseCount(index.data(Qt::EditRole).toString(), &c)) edit->setValue(c);
    edit->setText(index.data(Qt::EditRole).toString());
    edit->selectAll();
}

void InventuraCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<NumberEdit *>(editor);
    if (!edit) return;
    Currency count;
    switch (readEditor(edit, &count)) {
    case Typed::Count: model->setData(index, count.toDouble(), Qt::EditRole); break;
    case Typed::Unchanged: break;
    // Nothing is written, so the stored count stays.
    case Typed::Refused: emit refused(edit->text()); break;
    }
}

bool InventuraCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *edit = qobject_cast<NumberEdit *>(object);
    if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape is not among these keys, so it still cancels the edit.
        const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        Currency count;
        if (commits && readEditor(edit, &count) == Typed::Refused) {
            QApplication::beep();
            emit refused(edit->text());
            // Swallowing the key keeps the editor open with the refused text; other keys and
            // accepted text go to the base filter, which commits.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace merkant::documents
