/*
 * Builds the program's small dialogs: the about/splash box, the entry password prompt, the
 * warehouse chooser and a four-function calculator, plus the helpers that run the prompt and the
 * chooser modally. Calculator holds all the arithmetic state; TKalkulacka only turns button clicks
 * and keys into calls through press and redraws its display from the calculator after each one.
 * Tabout's setProgress paints at once, so progress text appears even while startup work keeps the
 * event loop from running.
 */
#include "app/dialogs.h"

#include "storage/services.h"

#include <QApplication>
#include <QGridLayout>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWindow>
#include <QVBoxLayout>

namespace merkant {

namespace {

// adjustSize runs first so width and height are the laid-out size before centring. Without a
// primary screen the widget stays where it is.
void centreOnScreen(QWidget *w)
{
    w->adjustSize();
    if (QScreen *s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

QString numberText(double v)
{
    // 'g' with 12 significant digits shows 0.1 + 0.2 as 0.3 and switches very large results to
    // exponent form, such as 1e+15.
    QString t = QString::number(v, 'g', 12);
    return t;
}

} // namespace

Tabout::Tabout(Mode mode, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("Info o programu"));
    // Borderless in both uses; the box of "Info o programu" has its own "X".
    if (mode == Mode::Splash) setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    else setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    setStyleSheet(QStringLiteral("QDialog#about { background: white; border: 1px solid #7f9db9; }"));
    auto *title = new QLabel(QStringLiteral("<b style='font-size:18pt;color:#1f4e9c'>Vozer</b><br>Skladový systém"), this);
    title->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Verze ") + VersionText(), this);
    version->setObjectName(QStringLiteral("LabVersion"));
    version->setAlignment(Qt::AlignCenter);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("LabProgress"));
    m_progress->setAlignment(Qt::AlignCenter);
    setMinimumWidth(340);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(m_progress);
    // The About box hides the progress line and puts a close button top right that rejects; the
    // splash is centred on the primary screen instead.
    if (mode == Mode::About) {
        m_progress->hide();
        auto *close = new QPushButton(QStringLiteral("X"), this);
        close->setObjectName(QStringLiteral("ButClose"));
        close->setFlat(true);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        layout->insertWidget(0, close, 0, Qt::AlignRight);
    } else {
        centreOnScreen(this);
    }
}

void Tabout::setProgress(const QString &text)
{
    m_progress->setText(text);
    paintNow();
}

void Tabout::paintNow()
{
    if (!isVisible()) return;
    // A window manager maps the window a little later; painting before that
    // is lost, so wait for the window to be exposed.
    QElapsedTimer waited;
    waited.start();
    // Bounded to about one second: each round processes events for up to 20 ms, then sleeps 5 ms.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(5);
    }
    // repaint paints immediately rather than scheduling a paint. The events that follow exclude
    // user input, so clicks are not handled in the middle of startup work.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Tautorizace::Tautorizace(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("autorizace"));
    setWindowTitle(QStringLiteral("Autorizace programu"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral("QDialog#autorizace { border: 1px solid #7f9db9; }"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    top->addWidget(picture);
    auto *fields = new QVBoxLayout;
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
    // Return in the password field accepts the dialog, the same as the enter button.
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    centreOnScreen(this);
}

QString Tautorizace::typed() const { return m_edit->text(); }

// On cancel it returns false and leaves *typed unchanged; the pointer is written only on accept.
bool askEntryPassword(QString *typed)
{
    Tautorizace dialog;
    if (dialog.exec() != QDialog::Accepted) return false;
    *typed = dialog.typed();
    return true;
}

TOpenVozerType::TOpenVozerType(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpenVozerType"));
    setWindowTitle(QStringLiteral("Výběr skladu"));
    // Tag stays -1 until a warehouse button sets it.
    setProperty("Tag", -1);
    setProperty("HelpContext", 9);
    auto *layout = new QVBoxLayout(this);
    const char *captions[] = {"&Výrobní položky", "&Prodejní položky", "Pro&dejní výrobky"};
    for (int w = 0; w < 3; ++w) {
        auto *b = new QPushButton(QString::fromUtf8(captions[w]), this);
        b->setObjectName(QStringLiteral("ButSklad%1").arg(w));
        // Each button stores its index, 0 to 2, in Tag before accepting.
        connect(b, &QPushButton::clicked, this, [this, w] {
            setProperty("Tag", w);
            accept();
        });
        layout->addWidget(b);
    }
    auto *cancel = new QPushButton(QStringLiteral("&Zrušit"), this);
    cancel->setObjectName(QStringLiteral("ButZrusit"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int chooseWarehouseDialog(QWidget *parent)
{
    TOpenVozerType dialog(parent);
    // Centres on the parent's geometry. Without a parent, the position is left to the window
    // system.
    if (parent) {
        dialog.adjustSize();
        dialog.move(parent->geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    // Cancel or closing gives -1, whatever Tag holds.
    return dialog.exec() == QDialog::Accepted ? dialog.warehouse() : -1;
}

void Calculator::digit(int d)
{
    // After an error, the next digit starts from a cleared calculator.
    if (m_error) clear();
    // A fresh entry (after an operator or =) or a lone "0" is replaced, so no leading zeros
    // appear. Otherwise the digit is appended while the entry is under 15 characters: "12" then 3
    // gives "123".
    if (m_fresh || m_entry == QStringLiteral("0")) m_entry = QString::number(d);
    else if (m_entry.size() < 15) m_entry += QString::number(d);
    m_fresh = false;
}

void Calculator::point()
{
    if (m_error) clear();
    // A point typed right after an operator starts the entry as "0.".
    if (m_fresh) m_entry = QStringLiteral("0");
    // A second point in the same entry is ignored.
    if (!m_entry.contains(QLatin1Char('.'))) m_entry += QLatin1Char('.');
    m_fresh = false;
}

// With no pending operator the entry just becomes the accumulator; otherwise the entry is folded
// in and replaced by the result. For 7 + 5 =, '+' stores 7 and = computes 12.
void Calculator::apply()
{
    const double value = m_entry.toDouble();
    if (m_pending.isNull()) {
        m_accumulator = value;
        return;
    }
    switch (m_pending.unicode()) {
    case '+': m_accumulator += value; break;
    case '-': m_accumulator -= value; break;
    case '*': m_accumulator *= value; break;
    case '/':
        // Division by zero sets the error and leaves the accumulator and entry as they were.
        // operation and equals then do nothing until a digit, a point or C clears it.
        if (value == 0) {
            m_error = true;
            return;
        }
        m_accumulator /= value;
        break;
    default: break;
    }
    m_entry = numberText(m_accumulator);
}

void Calculator::operation(QChar op)
{
    if (m_error) return;
    // A second operator in a row only replaces the pending one, because the entry is still fresh:
    // 8 + * 2 = gives 16.
    if (!m_fresh) apply();
    m_pending = op;
    m_fresh = true;
}

void Calculator::equals()
{
    if (m_error) return;
    // Pressing = again with no pending operator just reloads the shown value into the accumulator.
    apply();
    m_pending = QChar();
    m_fresh = true;
}

// Resets every field by assigning a default-built calculator.
void Calculator::clear() { *this = Calculator(); }

TKalkulacka::TKalkulacka(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kalkulacka"));
    setWindowTitle(QStringLiteral("Kalkulačka"));
    setProperty("HelpContext", 26);
    auto *grid = new QGridLayout(this);
    m_display = new QLineEdit(QStringLiteral("0"), this);
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    grid->addWidget(m_display, 0, 0, 1, 4);
    // The ',' key is the decimal point; press maps it to Calculator::point.
    const char *keys[4][4] = {{"7", "8", "9", "/"}, {"4", "5", "6", "*"}, {"1", "2", "3", "-"}, {"0", ",", "=", "+"}};
    const char *names[4][4] = {{"7", "8", "9", "Deleno"}, {"4", "5", "6", "Krat"}, {"1", "2", "3", "Minus"}, {"0", "Carka", "Rovno", "Plus"}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QChar key = QChar::fromLatin1(keys[r][c][0]);
            auto *b = new QPushButton(QString(key), this);
            b->setAutoDefault(false);
            // The keyboard belongs to the calculator, never to a button.
            b->setFocusPolicy(Qt::NoFocus);
            b->setObjectName(QStringLiteral("Key") + QString::fromLatin1(names[r][c]));
            grid->addWidget(b, r + 1, c);
            // Each button sends its own character to press, the same path the keyboard takes.
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        }
    }
    auto *clearKey = new QPushButton(QStringLiteral("C"), this);
    clearKey->setObjectName(QStringLiteral("KeyC"));
    clearKey->setAutoDefault(false);
    clearKey->setFocusPolicy(Qt::NoFocus);
    connect(clearKey, &QPushButton::clicked, this, [this] { press(QLatin1Char('C')); });
    grid->addWidget(clearKey, 5, 0, 1, 4);
    m_display->setText(m_calc.display());
    // The dialog takes focus itself, so typing reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

QString TKalkulacka::displayText() const { return m_display->text(); }

void TKalkulacka::press(QChar k)
{
    // Digits, point, = and C are checked first; any other character is treated as an operator.
    if (k.isDigit()) m_calc.digit(k.digitValue());
    else if (k == u',' || k == u'.') m_calc.point();
    else if (k == u'=') m_calc.equals();
    else if (k == u'C') m_calc.clear();
    else m_calc.operation(k);
    m_display->setText(m_calc.display());
}

void TKalkulacka::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString text = event->text();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Equal) {
        press(QLatin1Char('='));
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_C) {
        press(QLatin1Char('C'));
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        press(QChar(u'0' + (key - Qt::Key_0)));
    } else if (key == Qt::Key_Comma || key == Qt::Key_Period) {
        press(QLatin1Char(','));
    } else if (key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Asterisk || key == Qt::Key_Slash) {
        // Qt's key codes for these four keys equal their ASCII characters, so the cast gives '+',
        // '-', '*' or '/'.
        press(QChar(static_cast<char16_t>(key)));
    } else if (text.size() == 1 && QStringLiteral("0123456789,.+-*/=").contains(text)) {
        // Layouts whose keys carry the characters under other key codes.
        press(text == QStringLiteral("=") ? QLatin1Char('=') : text.at(0));
    } else {
        QDialog::keyPressEvent(event);   // Esc closes
        return;
    }
    // Handled keys are marked accepted so they do not propagate past the dialog.
    event->accept();
}

} // namespace merkant
