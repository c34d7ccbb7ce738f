/*
 * Implements the scripted prompter: each box is first recorded in m_shown, then answered from the
 * front of its own queue, m_answers for message boxes and m_inputs for input boxes.
 */
#include "storage/prompter.h"

namespace merkant {

Prompter::Button ScriptedPrompter::message(const QString &text, const QString &caption, Icon icon, int buttons,
                                           Button defaultButton)
{
    m_shown.push_back({text, caption, icon, buttons, defaultButton, false});
    // Without a scripted answer, the default is returned only if it is among the buttons offered;
    // otherwise the result is Ok.
    if (m_answers.empty()) return (buttons & defaultButton) ? defaultButton : Ok;
    const Button b = m_answers.front();
    m_answers.pop_front();
    return b;
}

bool ScriptedPrompter::input(const QString &caption, const QString &prompt, QString *value)
{
    m_shown.push_back({prompt, caption, Icon::None, Ok | Cancel, Ok, true});
    if (m_inputs.empty()) return false;
    const auto [ok, text] = m_inputs.front();
    m_inputs.pop_front();
    // A cancelled answer leaves *value untouched.
    if (ok && value) *value = text;
    return ok;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList t;
    for (const Shown &s : m_shown) t << s.text;
    return t;
}

} // namespace merkant
