/*
 * Shows the entry password dialog: a frameless, always-on-top window with a warning icon, a masked
 * password field, the version line and two buttons. Vstoupit or Return in the field accepts it,
 * and Zrušit cancels it. askEntryPassword runs the dialog modally and reads the text only after
 * the dialog is accepted.
 */
#include "security/tautorizace.h"

#include "storage/services.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace merkant {

namespace {

void centreOnScreen(QWidget *w)
{
    // The size is set first, so the centring below uses the laid-out size rather than the default
    // one.
    w->adjustSize();
    // Without a primary screen, the dialog stays where Qt places it.
    if (QScreen *s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

Tautorizace::Tautorizace(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("autorizace"));
    setWindowTitle(QStringLiteral("Autorizace programu"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // With no window frame, this one-pixel border marks the dialog's edge; the #autorizace
    // selector keeps it off the child widgets.
    setStyleSheet(QStringLiteral("QDialog#autorizace { border: 1px solid #7f9db9; }"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    top->addWidget(picture);
    auto *fields = new QVBoxLayout;
    // The & makes Alt+V a shortcut that focuses the password field through the buddy set below.
    auto *label = new QLabel(QStringLiteral("Zadejte &vstupní heslo"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditHeslo"));
    m_edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(m_edit);
    fields->addWidget(label);
    fields->addWidget(m_edit);
    auto *version = new QLabel(QStringLiteral("Verze ") + VersionText(), this);
    fields->addWidget(version);
    top->addLayout(fields);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    auto *enter = new QPushButton(QStringLiteral("Vstoupit"), this);
    enter->setObjectName(QStringLiteral("ButVstoupit"));
    enter->setFlat(true);
    enter->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Zrušit"), this);
    cancel->setObjectName(QStringLiteral("ButZrusit"));
    cancel->setFlat(true);
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(enter, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Return in the password field also accepts, so the typed text is taken without reaching the
    // buttons.
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    centreOnScreen(this);
}

QString Tautorizace::typed() const { return m_edit->text(); }

bool askEntryPassword(QString *typed)
{
    Tautorizace dialog;
    // On cancel, *typed is left untouched; only an accepted dialog writes it.
    if (dialog.exec() != QDialog::Accepted) return false;
    *typed = dialog.typed();
    return true;
}

} // namespace merkant
