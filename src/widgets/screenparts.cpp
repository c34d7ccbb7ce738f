/*
 * Creates named child widgets owned by the given owner: a bold label, and a text-only bottom-bar
 * button that is also added to the layout, so the bar must not be null.
 */
#include "widgets/screenparts.h"

#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace merkant {

QLabel *boldLabel(QWidget *owner, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, owner);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QToolButton *barButton(QWidget *owner, QLayout *bar, const QString &name, const QString &text, int minimumWidth)
{
    auto *b = new QToolButton(owner);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(minimumWidth);
    bar->addWidget(b);
    return b;
}

} // namespace merkant
