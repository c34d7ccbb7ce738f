/*
 * Tests the settings dialog's start-up password option, where CheckBox19 turns it on and Edit1 and
 * Edit2 hold the password and its confirmation. A successful save sets "kont" in the setup file
 * and writes a record to the registry key: storedFields returns "-1" and the password, PrPs holds
 * a code, and PrKn holds the MD5 digest of that code. StartupPasswordCheck and the dialog take
 * answers from typed through ask(), using them up in order, and show errors through prompter. Each
 * test drives the widgets by object name and then checks the setup file, the key and the messages
 * shown.
 */
#include "setupfixture.h"

#include "app/passwordcheck.h"
#include "platform/pwdigest.h"

using namespace merkant;
using namespace merkant::test;

namespace {

class PasswordTest : public SetupFixture {};

TEST_F(PasswordTest, EqualTextsStoreTheRecordAndTheNextStartAsksForIt)
{
    open();
    box("CheckBox19")->click();
    EXPECT_TRUE(edit("Edit1")->isEnabled());
    edit("Edit1")->setText(QStringLiteral("Tajné heslo"));
    edit("Edit2")->setText(QStringLiteral("Tajné heslo"));
    // A valid pair saves without any prompt, and exactly one completed save is counted.
    ASSERT_TRUE(dialog->save());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(afterSaves, 1);

    EXPECT_EQ(setupValue("Vozer_hl", "kont"), "1");
    EXPECT_EQ(storedFields(), QStringList({"-1", "Tajné heslo"}));
    // value_or keeps the comparison running even when PrPs is missing, in which case it is checked
    // against the digest of an empty code.
    const QString code = key.readString("PrPs").value_or(QString());
    // The digest stored is that of the code in PrPs, not of the password text.
    EXPECT_EQ(key.readString("PrKn"), pwdigest::StringMD5Digest(code));

    // The first answer differs only in the case of its first letter and is rejected, so the check
    // is case sensitive; two asks and one error message result.
    typed = {QStringLiteral("tajné heslo"), QStringLiteral("Tajné heslo")};
    EXPECT_TRUE(StartupPasswordCheck(settings, key, prompter, ask()));
    EXPECT_EQ(asks, 2);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.last()->text, "** !! POZOR !! **\r\n\nChyba v zadání vstupního hesla !");
}

TEST_F(PasswordTest, AnUnacceptablePasswordSavesNothingAtAll)
{
    struct Case {
        const char *password;
        const char *confirmation;
        const char *message;
        const char *focus;
    };
    // Each case must keep the dialog open on page 0, with focus on the field to correct.
    const Case cases[] = {
        {"heslo", "hesla", "Vámi zadané heslo je rozdílné od potvrzovacího ?", "Edit2"},
        {"", "", "Není zadané žádné heslo !", "Edit1"},
        {"", "heslo", "Není zadané žádné heslo !", "Edit1"},
        // The record's separator would cut the stored password.
        {"a;b", "a;b", "Heslo nesmí obsahovat znak středník (;) !", "Edit1"},
    };
    // Makes sure a setup file exists, so that comparing its bytes before and after proves nothing
    // was written.
    ASSERT_TRUE(settings.setStartMax(false));
    const QByteArray before = fileBytes(setupPath());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        prompter.clear();
        open();
        box("CheckBox19")->click();
        edit("Edit1")->setText(QString::fromUtf8(c.password));
        edit("Edit2")->setText(QString::fromUtf8(c.confirmation));
        // Changes on other pages and a page switch make sure a refused password blocks the whole
        // save, not just the password record.
        box("CheckBox7")->click();           // other pages change too
        radio("MPc2")->click();
        dialog->showPage(2);
        EXPECT_FALSE(dialog->save());
        ASSERT_NE(prompter.last(), nullptr);
        EXPECT_EQ(prompter.last()->text, "** !! POZOR !! **\r\n\n" + QString::fromUtf8(c.message));
        EXPECT_EQ(prompter.last()->caption, "Varování");
        EXPECT_EQ(prompter.last()->icon, Prompter::Icon::Warning);
        EXPECT_EQ(dialog->currentPage(), 0);
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(fileBytes(setupPath()), before);
        // A refused password does not even create the registry key.
        EXPECT_FALSE(key.exists());
        EXPECT_EQ(afterSaves, 0);
    }
}

TEST_F(PasswordTest, AStoredPasswordIsShownReadOnlyAndClearingTheBoxAsksForIt)
{
    struct Case {
        const char *name;
        std::vector<std::optional<QString>> answers;
        int errors;
        bool boxChecked;
        QString fieldText;
        bool readOnly;
    };
    // Each answer list is used up in order by the click on CheckBox19; std::nullopt stands for
    // cancelling the prompt.
    const std::vector<Case> cases = {
        {"right at once", {QStringLiteral("Heslo1")}, 0, false, QString(), false},
        {"wrong twice, then right", {QStringLiteral("heslo1"), QStringLiteral(""), QStringLiteral("Heslo1")}, 2, false,
         QString(), false},
        {"cancelled", {std::nullopt}, 0, true, QStringLiteral("Heslo1"), true},
        {"wrong, then cancelled", {QStringLiteral("x"), std::nullopt}, 1, true, QStringLiteral("Heslo1"), true},
    };
    storePassword(QStringLiteral("Heslo1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        open();
        // A stored password is shown in both fields, read-only but enabled.
        EXPECT_TRUE(box("CheckBox19")->isChecked());
        for (const char *name : {"Edit1", "Edit2"}) {
            EXPECT_EQ(edit(name)->text(), "Heslo1");
            EXPECT_TRUE(edit(name)->isReadOnly());
            EXPECT_TRUE(edit(name)->isEnabled());
        }

        typed.assign(c.answers.begin(), c.answers.end());
        box("CheckBox19")->click();
        EXPECT_TRUE(typed.empty());
        // Each wrong answer shows one message, without the warning header that save errors carry.
        EXPECT_EQ(static_cast<int>(prompter.shown().size()), c.errors);
        for (const auto &shown : prompter.shown()) EXPECT_EQ(shown.text, "Chyba v zadání vstupního hesla !");
        // A right answer clears the option and empties both fields; cancelling leaves the stored
        // password shown read-only.
        EXPECT_EQ(box("CheckBox19")->isChecked(), c.boxChecked);
        for (const char *name : {"Edit1", "Edit2"}) {
            EXPECT_EQ(edit(name)->text(), c.fieldText);
            EXPECT_EQ(edit(name)->isReadOnly(), c.readOnly);
            EXPECT_EQ(edit(name)->isEnabled(), c.boxChecked);
        }
    }
}

TEST_F(PasswordTest, WithTheOptionOffOnlyKontIsWritten)
{
    // The correct answer lets the box be unticked; saving then writes kont=0 and leaves the code
    // and digest in the key untouched.
    storePassword(QStringLiteral("Heslo1"));
    const auto code = key.readString("PrPs");
    const auto digest = key.readString("PrKn");
    open();
    typed = {QStringLiteral("Heslo1")};
    box("CheckBox19")->click();
    ASSERT_FALSE(box("CheckBox19")->isChecked());
    ASSERT_TRUE(dialog->save());
    EXPECT_EQ(setupValue("Vozer_hl", "kont"), "0");
    EXPECT_EQ(key.readString("PrPs"), code);
    EXPECT_EQ(key.readString("PrKn"), digest);
    // With the option saved off, the start-up check passes.
    EXPECT_TRUE(StartupPasswordCheck(settings, key, prompter, ask()));
}

TEST_F(PasswordTest, WithoutAStoredRecordTheDialogStartsWithTheOptionOffAndNoPassword)
{
    // kont is on but no record is stored, so the dialog treats the option as off.
    ASSERT_TRUE(settings.setKont(true));   // "kont" on, but nothing in the registry
    open();
    EXPECT_TRUE(key.exists()) << "opening creates the key";
    EXPECT_FALSE(box("CheckBox19")->isChecked());
    EXPECT_TRUE(edit("Edit1")->text().isEmpty());
    EXPECT_FALSE(edit("Edit1")->isReadOnly());
    EXPECT_FALSE(edit("Edit1")->isEnabled());
}

} // namespace
