/*
 * Provides helpers shared by the history views. addHeaderField puts a caption above a read-only
 * line edit in a grid layout and gives the edit a filter that makes Enter move focus on.
 * documentNumberLiteral turns a typed document number into an integer literal that is inserted
 * into SQL text.
 */
#include "documents/history_widgets.h"

#include "widgets/dbgrid.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace merkant::documents {

namespace {

// Enter in a header field goes on to the next control.
class EnterMovesOn : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Both Return and Enter are consumed, even when the watched object is not a
                // widget; on a widget, focus moves on as it does with Tab.
                if (auto *w = qobject_cast<QWidget *>(watched)) w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QLineEdit *addHeaderField(QWidget *owner, QGridLayout *layout, int row, int column, const QString &label,
                          const QString &name, int width)
{
    auto *caption = new QLabel(label, owner);
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMinimumWidth(width);
    // The filter is parented to the edit, so it is deleted together with it.
    edit->installEventFilter(new EnterMovesOn(edit));
    caption->setBuddy(edit);
    layout->addWidget(caption, row, column);
    // The edit sits one row below its caption, so callers step rows by two, as with rows 0 and 2.
    layout->addWidget(edit, row + 1, column);
    return edit;
}

QString documentNumberLiteral(const QString &number)
{
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    // " 42 " becomes "42", while "", "12a" or a value beyond the 64-bit range becomes "0", so only
    // an integer ever reaches the statement.
    return ok ? QString::number(n) : QStringLiteral("0");
}

} // namespace merkant::documents
