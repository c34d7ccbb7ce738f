/*
 * Implements the Prompter questions with modal Qt dialogs parented to the given widget. message()
 * turns the Prompter button bitmask into dialog buttons and maps the clicked one back to a Button;
 * input() reports whether the text dialog was accepted.
 */
#include "widgets/qtprompter.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace merkant {

QString QtPrompter::displayText(const QString &text)
{
    QString t = text;
    // CR LF is replaced first, so each pair becomes one line feed rather than two; a lone CR is
    // then turned into a line feed too.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString QtPrompter::buttonText(Button button)
{
    switch (button) {
    case Ok: return QStringLiteral("OK");
    case Cancel: return QStringLiteral("Zrušit");
    case Yes: return QStringLiteral("Ano");
    case No: return QStringLiteral("Ne");
    }
    return QString();
}

Prompter::Button QtPrompter::message(const QString &text, const QString &caption, Icon icon, int buttons,
                                     Button defaultButton)
{
    QMessageBox box(m_parent);
    box.setObjectName(QStringLiteral("PrompterMessage"));
    box.setWindowTitle(caption);
    box.setText(displayText(text));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    // An empty button set still gets OK, so the box can always be answered.
    if (buttons == 0) buttons = Ok;

    // Maps each added dialog button back to its Prompter value, so the answer can be read after
    // exec().
    std::map<QAbstractButton *, Button> pressed;
    auto add = [&](Button b, QMessageBox::ButtonRole role) {
        if (!(buttons & b)) return;
        // "Ano" and "Ne" answer to their first letter, pressed alone or with Alt.
        const QString caption = b == Yes || b == No ? QLatin1Char('&') + buttonText(b) : buttonText(b);
        QPushButton *button = box.addButton(caption, role);
        pressed[button] = b;
        if (b == defaultButton) box.setDefaultButton(button);
    };
    add(Yes, QMessageBox::YesRole);
    add(No, QMessageBox::NoRole);
    add(Ok, QMessageBox::AcceptRole);
    add(Cancel, QMessageBox::RejectRole);

    // Closing the box otherwise counts as Cancel, or No when there is no Cancel.
    const Button closed = (buttons & Cancel) ? Cancel : (buttons & No) ? No : (buttons & Ok) ? Ok : Yes;
    for (const auto &[button, b] : pressed)
        if (b == closed) box.setEscapeButton(button);

    box.exec();
    const auto it = pressed.find(box.clickedButton());
    // A box closed without one of the listed buttons answers the fallback. For example, with
    // Yes|No, closing it by Escape answers No.
    return it != pressed.end() ? it->second : closed;
}

bool QtPrompter::input(const QString &caption, const QString &prompt, QString *value)
{
    QInputDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("PrompterInput"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(displayText(prompt));
    dialog.setTextValue(value ? *value : QString());
    dialog.setOkButtonText(buttonText(Ok));
    dialog.setCancelButtonText(buttonText(Cancel));
    // On cancel *value is left unchanged. With a null value the dialog starts empty and an
    // accepted text is discarded.
    if (dialog.exec() != QDialog::Accepted) return false;
    if (value) *value = dialog.textValue();
    return true;
}

} // namespace merkant
