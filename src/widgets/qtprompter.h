#pragma once

#include "storage/prompter.h"

#include <QPointer>
#include <QWidget>

namespace merkant {

// The prompter of the running program: standard message boxes and the text
// input box, with Czech button texts.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget *parent = nullptr) : m_parent(parent) {}

    Button message(const QString &text, const QString &caption, Icon icon, int buttons,
                   Button defaultButton = Ok) override;
    bool input(const QString &caption, const QString &prompt, QString *value) override;

    // Texts use CR LF for line breaks; boxes want plain line feeds.
    static QString displayText(const QString &text);
    // The caption of a button in the boxes: "Ano", "Ne", "OK", "Zrušit".
    static QString buttonText(Button button);

private:
    QPointer<QWidget> m_parent;
};

} // namespace merkant
