#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace merkant::pricing {

// The button row of the price dialogs: the action (the default button) and
// "&Zavřít", right-aligned under the dialog's controls, which keeps its size.
struct DialogButtons {
    QPushButton *action;
    QPushButton *close;
};

inline DialogButtons addDialogButtons(QDialog &dialog, QBoxLayout &layout, const QString &actionText)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    DialogButtons b{new QPushButton(actionText, &dialog), new QPushButton(QStringLiteral("&Zavřít"), &dialog)};
    b.action->setObjectName(QStringLiteral("upravit"));
    b.action->setDefault(true);
    b.close->setObjectName(QStringLiteral("zavrit"));
    row->addWidget(b.action);
    row->addWidget(b.close);
    layout.addLayout(row);
    layout.setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(b.close, &QPushButton::clicked, &dialog, &QDialog::reject);
    return b;
}

} // namespace merkant::pricing
