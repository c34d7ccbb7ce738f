/*
 * Drives QtPrompter's modal boxes from inside their own event loops. whenShown queues a zero-delay
 * timer before the blocking askYesNo, message or input call. That timer fires only once the box's
 * loop is running, then picks the active modal widget and presses a button by its caption, which
 * lets the call return. The tests check the Czech captions and that CRLF line breaks are shown as
 * LF. They also check how pressed buttons, Escape and first-letter keys map to Prompter::Button
 * values, and that input changes the value only on OK.
 */
#include "widgets/qtprompter.h"

#include "support/testapp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

using merkant::Prompter;
using merkant::QtPrompter;

namespace {

// Runs `act` on the modal box as soon as it is shown.
void whenShown(std::function<void(QWidget *)> act)
{
    // A zero timeout runs the lambda only when the prompter's modal loop processes events, by
    // which time the box is the active modal widget.
    QTimer::singleShot(0, [act] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

// A button's caption as shown, without the marks of its underlined letter.
QString shown(const QAbstractButton *b) { return QString(b->text()).remove(QLatin1Char('&')); }

// Sorted so the comparison does not depend on the order of the buttons in the layout; buttons with
// no caption are left out.
QStringList buttonTexts(QWidget *box)
{
    QStringList texts;
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
        if (!b->text().isEmpty()) texts << shown(b);
    texts.sort();
    return texts;
}

// Presses the first button whose shown caption matches exactly.
void click(QWidget *box, const QString &text)
{
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
        if (shown(b) == text) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

class QtPrompterTest : public ::testing::Test {
protected:
    // The one shared QApplication must exist before any box is shown.
    void SetUp() override { merkant::test::app(); }
    QtPrompter prompter;
};

TEST_F(QtPrompterTest, QuestionShowsCzechButtonsAndLineBreaks)
{
    // Filled inside the box's loop and checked only after askYesNo has returned.
    QString shownText;
    QStringList shownButtons;
    whenShown([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownButtons = buttonTexts(box);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Potvrzení"));
        // Pressing "Ne" is what makes askYesNo return false.
        click(box, QStringLiteral("Ne"));
    });
    // Each CRLF pair in the message is expected in the box as a single LF.
    EXPECT_FALSE(prompter.askYesNo(QStringLiteral("** !! POZOR !! **\r\n\r\nSmazat vše?")));
    EXPECT_EQ(shownText, QStringLiteral("** !! POZOR !! **\n\nSmazat vše?"));
    EXPECT_EQ(shownButtons, (QStringList{"Ano", "Ne"}));
}

TEST_F(QtPrompterTest, AnswersAreTheButtonsPressed)
{
    // Escape gives No when the box has only Yes and No, and Cancel once Cancel is offered.
    const struct {
        int buttons;
        const char *press;   // nullptr: the box is closed with Escape
        Prompter::Button expected;
    } cases[] = {
        {Prompter::Yes | Prompter::No, "Ano", Prompter::Yes},
        {Prompter::Yes | Prompter::No, nullptr, Prompter::No},
        {Prompter::Yes | Prompter::No | Prompter::Cancel, nullptr, Prompter::Cancel},
        {Prompter::Ok | Prompter::Cancel, "Zrušit", Prompter::Cancel},
        {Prompter::Ok, "OK", Prompter::Ok},
    };
    for (const auto &c : cases) {
        // Capturing c by reference is enough, because the lambda runs during the message call
        // below while c is still alive.
        whenShown([&](QWidget *box) {
            if (c.press) click(box, QString::fromUtf8(c.press));
            else static_cast<QMessageBox *>(box)->reject();
        });
        // message returns the button that closed the box as a Prompter::Button.
        EXPECT_EQ(prompter.message(QStringLiteral("?"), QStringLiteral("Varování"), Prompter::Icon::Warning, c.buttons),
                  c.expected)
            << (c.press ? c.press : "escape");
    }
}

// As in the system's own boxes, A answers "Ano" and N "Ne" (Alt with the
// letter works too, as for any underlined letter).
TEST_F(QtPrompterTest, FirstLettersAnswerYesAndNo)
{
    const struct {
        Qt::Key key;
        Prompter::Button expected;
    } cases[] = {
        {Qt::Key_A, Prompter::Yes},
        {Qt::Key_N, Prompter::No},
    };
    for (const auto &c : cases) {
        whenShown([&](QWidget *box) {
            // The key goes to the box itself; the box has a Cancel button, so the fallback reject
            // below yields Cancel and fails either case.
            QTest::keyClick(box, c.key);
            // A key that answers nothing must fail the case, not hang the test.
            QTimer::singleShot(2000, box, [box] { static_cast<QMessageBox *>(box)->reject(); });
        });
        EXPECT_EQ(prompter.message(QStringLiteral("?"), QStringLiteral("Potvrzení"), Prompter::Icon::Question,
                                   Prompter::Yes | Prompter::No | Prompter::Cancel),
                  c.expected)
            << c.key;
    }
}

TEST_F(QtPrompterTest, InputReturnsTheTextOnOkOnly)
{
    whenShown([](QWidget *box) {
        // An input box offers exactly OK and Zrušit.
        EXPECT_EQ(buttonTexts(box), (QStringList{"OK", "Zrušit"}));
        box->findChild<QLineEdit *>()->setText(QStringLiteral("Nová skupina"));
        click(box, QStringLiteral("OK"));
    });
    QString value = QStringLiteral("stará");
    // value is both the starting text and, after OK, the result.
    ASSERT_TRUE(prompter.input(QStringLiteral("Skupina"), QStringLiteral("Název:"), &value));
    EXPECT_EQ(value, QStringLiteral("Nová skupina"));

    whenShown([](QWidget *box) {
        box->findChild<QLineEdit *>()->setText(QStringLiteral("jiná"));
        // The edit's text is changed before Zrušit is pressed, to show that a cancelled box writes
        // nothing back.
        click(box, QStringLiteral("Zrušit"));
    });
    EXPECT_FALSE(prompter.input(QStringLiteral("Skupina"), QStringLiteral("Název:"), &value));
    // After the cancel, value still holds the text from the first, accepted box.
    EXPECT_EQ(value, QStringLiteral("Nová skupina"));
}

} // namespace
