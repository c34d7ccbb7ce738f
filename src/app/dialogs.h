#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace merkant {

// The splash window of the start-up and the box of "Info o programu".
class Tabout : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Splash, About };
    explicit Tabout(Mode mode, QWidget *parent = nullptr);
    // Shows a start-up step and paints it at once (no event loop runs yet).
    void setProgress(const QString &text);
    // Waits (a second at most) until the window system shows the splash, then
    // paints it: before the event loop runs nothing else would.
    void paintNow();

private:
    QLabel *m_progress;
};

// The entry-password dialog.
class Tautorizace : public QDialog {
    Q_OBJECT
public:
    explicit Tautorizace(QWidget *parent = nullptr);
    QString typed() const;

private:
    QLineEdit *m_edit;
};

// Asks for the password with a fresh Tautorizace; false when cancelled.
bool askEntryPassword(QString *typed);

// The warehouse chooser: 0, 1, 2, or -1 when cancelled.
class TOpenVozerType : public QDialog {
    Q_OBJECT
public:
    explicit TOpenVozerType(QWidget *parent = nullptr);
    int warehouse() const { return property("Tag").toInt(); }
};
int chooseWarehouseDialog(QWidget *parent);

// A four-function calculator without widgets.
class Calculator {
public:
    void digit(int d);
    void point();
    void operation(QChar op);   // + - * /
    void equals();
    void clear();
    // The entry as shown, with a decimal comma.
    QString display() const { return m_error ? QStringLiteral("Chyba") : QString(m_entry).replace(QLatin1Char('.'), QLatin1Char(',')); }

private:
    void apply();
    QString m_entry = QStringLiteral("0");
    double m_accumulator = 0;
    QChar m_pending;
    bool m_fresh = true;
    bool m_error = false;
};

// The "Kalkulačka" dialog over Calculator. It takes the keyboard: digits
// (also on the keypad), "," or "." for the decimal comma, + - * /, Enter or
// "=" for the result, Delete or C to clear, Esc to close.
class TKalkulacka : public QDialog {
    Q_OBJECT
public:
    explicit TKalkulacka(QWidget *parent = nullptr);
    QString displayText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void press(QChar key);

    Calculator m_calc;
    QLineEdit *m_display;
};

} // namespace merkant
