#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace merkant {

// Every message box and input box of the program goes through this interface,
// so tests can answer the questions and read the texts shown.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };

    virtual ~Prompter() = default;
    // Shows a message box; returns the button pressed (Cancel, or No when
    // there is no Cancel, when the box is closed otherwise). Texts may use
    // CR LF; implementations show the platform's line breaks.
    virtual Button message(const QString &text, const QString &caption, Icon icon, int buttons,
                           Button defaultButton = Ok) = 0;
    // Asks for one line of text; false when cancelled.
    virtual bool input(const QString &caption, const QString &prompt, QString *value) = 0;

    // Conveniences for the common boxes.
    void info(const QString &text, const QString &caption = QString()) { message(text, caption, Icon::Information, Ok); }
    void warning(const QString &text, const QString &caption = QStringLiteral("Varování")) { message(text, caption, Icon::Warning, Ok); }
    void error(const QString &text, const QString &caption = QStringLiteral("Chyba")) { message(text, caption, Icon::Error, Ok); }
    bool askYesNo(const QString &text, const QString &caption = QStringLiteral("Potvrzení"), Icon icon = Icon::Question,
                  Button defaultButton = Yes)
    {
        return message(text, caption, icon, Yes | No, defaultButton) == Yes;
    }
    // The general error dialog: the engine's message, the program goes on.
    void generalError(const QString &text) { message(text, QStringLiteral("Chyba"), Icon::Error, Ok); }
};

// Answers from a script and records everything shown.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon = Icon::None;
        int buttons = 0;
        Button defaultButton = Ok;
        bool isInput = false;
    };

    Button message(const QString &text, const QString &caption, Icon icon, int buttons, Button defaultButton) override;
    bool input(const QString &caption, const QString &prompt, QString *value) override;

    // Answers for the next questions, in order. A message box with no scripted
    // answer gets its default button; an input box with none is cancelled.
    void answer(Button b) { m_answers.push_back(b); }
    void answerInput(const QString &text) { m_inputs.push_back({true, text}); }
    void cancelInput() { m_inputs.push_back({false, QString()}); }

    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    const Shown *last() const { return m_shown.empty() ? nullptr : &m_shown.back(); }
    void clear() { m_shown.clear(); m_answers.clear(); m_inputs.clear(); }
    size_t pendingAnswers() const { return m_answers.size() + m_inputs.size(); }

private:
    std::vector<Shown> m_shown;
    std::deque<Button> m_answers;
    std::deque<std::pair<bool, QString>> m_inputs;
};

} // namespace merkant
