/*
 * Tests the employee list screen Tseznam_zamestnancu and its editor Tnew_zamestnanec on the
 * PartnersTest fixture. Each test seeds functions, employees and sale lines through fixture
 * helpers and opens the list as a workspace tab on a page the test owns. The editor's modal run is
 * replaced by a lambda that fills the dialog's widgets and returns a result. Questions and input
 * prompts go through the fixture's prompter, whose answers are queued before the call that shows
 * them. Results are read back with SQL on zamestnanci.db and funkce.db as "|"-joined rows.
 */
#include "partnersfixture.h"

#include "partners/tnew_zamestnanec.h"
#include "partners/tseznam_zamestnancu.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace merkant;
using namespace merkant::partners;

namespace {

// Widgets are found by object name, so renaming them in the forms breaks these lookups.
QLineEdit *edit(QWidget *parent, const char *name) { return parent->findChild<QLineEdit *>(QString::fromLatin1(name)); }
QComboBox *functionList(QWidget *parent) { return parent->findChild<QComboBox *>(QStringLiteral("NewFunct")); }

class EmployeeListTest : public test::PartnersTest {
protected:
    // Assigning page deletes any previous page and the screen on it. The static_cast relies on the
    // workspace creating a Tseznam_zamestnancu for Command::Employees.
    Tseznam_zamestnancu *openTab()
    {
        page = std::make_unique<QWidget>();
        return static_cast<Tseznam_zamestnancu *>(workspace.open(registry, Command::Employees, page.get()));
    }
    // Rows read "id|f_id|jmeno|prijmeni", ordered by id; an unset column shows as nothing between
    // the bars.
    QStringList employees()
    {
        return rows(QStringLiteral("select id, f_id, jmeno, prijmeni from '%1zamestnanci.db' order by id").arg(df()));
    }
    std::unique_ptr<QWidget> page;
};

TEST_F(EmployeeListTest, NewEmployeeGetsTheNextCodeAndTheChosenFunction)
{
    addFunction(1, QStringLiteral("Prodavač"));
    addFunction(2, QStringLiteral("Pekař"));
    Tseznam_zamestnancu *list = openTab();
    // The runner is called inside newRecord in place of the dialog's own run, and its return value
    // is taken as the dialog result.
    list->setDialogRunner([](QDialog &d) {
        QComboBox *f = functionList(&d);
        // Sorted, the first one chosen.
        EXPECT_EQ(f->itemText(0), QStringLiteral("Pekař"));
        EXPECT_EQ(f->currentText(), QStringLiteral("Pekař"));
        // Save stays disabled until the surname has text. The apostrophe in the surname also
        // checks quoting in the insert.
        EXPECT_FALSE(d.findChild<QPushButton *>(QStringLiteral("ButUlozit"))->isEnabled());
        edit(&d, "NewPrijmeni")->setText(QStringLiteral("O'Brien"));
        EXPECT_TRUE(d.findChild<QPushButton *>(QStringLiteral("ButUlozit"))->isEnabled());
        f->setCurrentIndex(f->findText(QStringLiteral("Prodavač")));
        return int(QDialog::Accepted);
    });
    list->newRecord();
    // The first code is 1, and f_id holds the chosen function's id (Prodavač is 1), not its
    // position in the sorted combo (0).
    EXPECT_EQ(employees(), QStringList{QStringLiteral("1|1||O'Brien")});
    addEmployee(6, 2, QStringLiteral("Eva"), QStringLiteral("Malá"));
    // Codes continue from the highest one, so with 6 present the next is 7. The list then moves to
    // the new record and shows the function's name.
    list->newRecord();
    EXPECT_EQ(employees().last(), QStringLiteral("7|1||O'Brien"));
    EXPECT_EQ(list->data().text(0), QStringLiteral("7"));
    EXPECT_EQ(list->data().text(1), QStringLiteral("Prodavač"));
}

TEST_F(EmployeeListTest, WithoutFunctionsTheEmployeeHasNone)
{
    Tseznam_zamestnancu *list = openTab();
    list->setDialogRunner([](QDialog &d) {
        EXPECT_EQ(functionList(&d)->count(), 0);
        edit(&d, "NewJmeno")->setText(QStringLiteral("Jan"));
        return int(QDialog::Accepted);
    });
    list->newRecord();
    // With no function to pick, f_id stays empty and the list's function column shows an empty
    // string.
    EXPECT_EQ(employees(), QStringList{QStringLiteral("1||Jan|")});
    EXPECT_EQ(list->data().text(1), QString());
}

TEST_F(EmployeeListTest, BirthNumberIsStoredAsElevenCharacters)
{
    struct Case {
        const char *typed, *stored;
    };
    // r_c keeps a fixed 11-character form of six digits, a dash and four digits, with spaces for
    // digits not typed.
    const Case cases[] = {{"8012311234", "801231-1234"}, {"", "      -    "}, {"80", "80    -    "}};
    Tseznam_zamestnancu *list = openTab();
    for (const Case &c : cases) {
        // Emptying the table each round keeps the select to a single row.
        exec(QStringLiteral("delete from '%1zamestnanci.db'").arg(df()));
        // Capturing c by reference works because the runner runs synchronously within newRecord.
        list->setDialogRunner([&](QDialog &d) {
            edit(&d, "NewJmeno")->setText(QStringLiteral("Jan"));
            QLineEdit *rc = edit(&d, "NewRc");
            rc->setFocus();
            // home(false) puts the cursor on the first mask position without selecting, so typing
            // fills from the start.
            rc->home(false);
            QTest::keyClicks(rc, QString::fromLatin1(c.typed));
            return int(QDialog::Accepted);
        });
        list->newRecord();
        EXPECT_EQ(rows(QStringLiteral("select r_c from '%1zamestnanci.db'").arg(df())), QStringList{QString::fromLatin1(c.stored)})
            << c.typed;
    }
    // Editing shows the stored number and keeps it.
    list->setDialogRunner([](QDialog &d) {
        // The edit shows untyped mask positions as #, while the stored value keeps spaces in those
        // places.
        EXPECT_EQ(edit(&d, "NewRc")->displayText(), QStringLiteral("80####-####"));
        return int(QDialog::Accepted);
    });
    list->editRecord();
    EXPECT_EQ(rows(QStringLiteral("select r_c from '%1zamestnanci.db'").arg(df())), QStringList{QStringLiteral("80    -    ")});

    // Saving an edited employee gives back the number as it was stored, the
    // gaps where they were.
    for (const char *stored : {"801231-1234", "  1231-12  ", "      -   4", "      -    "}) {
        exec(QStringLiteral("update '%1zamestnanci.db' set r_c = '%2'").arg(df(), QString::fromLatin1(stored)));
        // Reopening the list's query loads the value just written by the update, and the editor
        // then reads it.
        OpenQuery(*dm, list->data(), list->baseSql());
        // Accepting without typing must write back the stored number unchanged, with its gaps in
        // place.
        list->setDialogRunner([](QDialog &) { return int(QDialog::Accepted); });
        list->editRecord();
        EXPECT_EQ(rows(QStringLiteral("select r_c from '%1zamestnanci.db'").arg(df())), QStringList{QString::fromLatin1(stored)});
    }
}

TEST_F(EmployeeListTest, AddingAFunctionWhileEditingChangesOnlyTheEditedEmployee)
{
    addFunction(1, QStringLiteral("Prodavač"));
    addEmployee(1, 1, QStringLiteral("Jan"), QStringLiteral("Novák"));
    addEmployee(2, 1, QStringLiteral("Eva"), QStringLiteral("Malá"));
    Tseznam_zamestnancu *list = openTab();
    // After LocateAndCount with "1" in column 0, the editor's Tag is 1, so the edit targets
    // employee 1.
    LocateAndCount(list->data(), QStringLiteral("1"), 0);
    // This is the queued answer for the input prompt that SpeedButton1 raises.
    prompter.answerInput(QStringLiteral("Vedoucí"));
    list->setDialogRunner([](QDialog &d) {
        EXPECT_EQ(d.property("Tag").toInt(), 1);
        EXPECT_EQ(functionList(&d)->currentText(), QStringLiteral("Prodavač"));
        d.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
        // The new function takes id 2 as the next free id and becomes the current choice.
        EXPECT_EQ(functionList(&d)->currentText(), QStringLiteral("Vedoucí"));
        edit(&d, "NewJmeno")->setText(QStringLiteral("Honza"));
        return int(QDialog::Accepted);
    });
    list->editRecord();
    EXPECT_EQ(rows(QStringLiteral("select id, funkce from '%1funkce.db' order by id").arg(df())),
              (QStringList{QStringLiteral("1|Prodavač"), QStringLiteral("2|Vedoucí")}));
    // Only employee 1 takes f_id 2 and the new first name; employee 2 keeps function 1.
    EXPECT_EQ(employees(), (QStringList{QStringLiteral("1|2|Honza|Novák"), QStringLiteral("2|1|Eva|Malá")}));
    EXPECT_EQ(list->data().text(0), QStringLiteral("1"));
}

TEST_F(EmployeeListTest, CancelledNewFunctionKeepsTheChosenFunction)
{
    addFunction(1, QStringLiteral("Prodavač"));
    addFunction(2, QStringLiteral("Balič"));
    addEmployee(1, 1, QStringLiteral("Jan"), QStringLiteral("Novák"));
    Tseznam_zamestnancu *list = openTab();
    // A cancelled prompt adds no function and leaves the combo as it was.
    prompter.cancelInput();
    list->setDialogRunner([](QDialog &d) {
        EXPECT_EQ(functionList(&d)->currentText(), QStringLiteral("Prodavač"));
        d.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
        EXPECT_EQ(functionList(&d)->currentText(), QStringLiteral("Prodavač"));
        EXPECT_EQ(functionList(&d)->count(), 2);
        return int(QDialog::Accepted);
    });
    list->editRecord();
    // Saving after the cancelled prompt leaves the employee's function as it was.
    EXPECT_EQ(employees(), QStringList{QStringLiteral("1|1|Jan|Novák")});
}

TEST_F(EmployeeListTest, EmployeeOnASaleLineIsNotDeleted)
{
    addEmployee(1, 0, QStringLiteral("Jan"), QStringLiteral("Novák"));
    addEmployee(2, 0, QStringLiteral("Eva"), QStringLiteral("Malá"));
    addSaleLine(1, 202400003);
    Tseznam_zamestnancu *list = openTab();

    // Yes answers the confirmation. The warning that follows refuses the delete because employee 1
    // has a sale line.
    prompter.answer(Prompter::Yes);
    list->removeRecord();
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat vybraného zaměstnance ze "
                                                       "seznamu !\r\n\nChcete jej opravdu vymazat ?"));
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("** !! UPZORNĚNÍ !! **\r\n\nVybraného zaměstnance nelze smazat, "
                                                       "existuje k němu záznam v prodeji !"));
    EXPECT_EQ(employees().size(), 2);

    // Employee 2 has no sales, so the same steps delete it and the record count label drops to 1.
    LocateAndCount(list->data(), QStringLiteral("2"), 0);
    prompter.answer(Prompter::Yes);
    list->removeRecord();
    EXPECT_EQ(employees(), QStringList{QStringLiteral("1|0|Jan|Novák")});
    EXPECT_EQ(labelText(list, "LabAllRec"), QStringLiteral("1"));
}

TEST_F(EmployeeListTest, DeleteAllNamesTheEmployeesWithSalesAndDeletesTheRest)
{
    addFunction(1, QStringLiteral("Prodavač"));
    addEmployee(1, 1, QStringLiteral("Jan"), QStringLiteral("Novák"));
    addEmployee(2, 1, QStringLiteral("Eva"), QStringLiteral("Malá"));
    addEmployee(3, 0, QStringLiteral("Petr"), QStringLiteral("Veselý"));
    addSaleLine(1, 0);   // a pending sale counts too
    Tseznam_zamestnancu *list = openTab();

    prompter.answer(Prompter::No);
    // Answering No deletes nothing, and the question's default button is No.
    list->removeAll();
    EXPECT_EQ(employees().size(), 3);
    EXPECT_EQ(prompter.shown()[0].defaultButton, Prompter::No);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat celý seznam zaměstnanců !\r\n\nChcete jej opravdu vymazat ?"));

    prompter.clear();
    prompter.answer(Prompter::Yes);
    list->removeAll();
    // Employees 2 and 3 are deleted. Employee 1 stays because of its pending sale, and the warning
    // names it as "function - first name surname (code)".
    EXPECT_EQ(employees(), QStringList{QStringLiteral("1|1|Jan|Novák")});
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("CHYBA"));
    EXPECT_EQ(prompter.shown()[1].icon, Prompter::Icon::Warning);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Tito zaměstnanci nebyly \r\n smazáni:\r\n\n\"Prodavač - Jan Novák (1)\","
                                                       "\r\n\r\nexistuje k nim záznam v prodeji !"));
    EXPECT_EQ(labelText(list, "LabAllRec"), QStringLiteral("1"));
}

TEST_F(EmployeeListTest, ChooserGivesCodeAndNameAndPrintsEmployees)
{
    addFunction(1, QStringLiteral("Prodavač"));
    addEmployee(1, 1, QStringLiteral("Jan"), QStringLiteral("Novák"));
    addEmployee(2, 1, QStringLiteral("Eva"), QStringLiteral("Malá"));
    QString text;
    // chooseEmployee opens the list in a dialog, with "2" as the code argument and a null parent.
    // The runner prints the whole list, clicks but3 and returns the dialog's result.
    std::optional<Chosen> c = Tseznam_zamestnancu::chooseEmployee(*ctx, QStringLiteral("2"), nullptr, [&](QDialog &d) {
        auto *form = d.findChild<Tseznam_zamestnancu *>();
        EXPECT_EQ(labelText(&d, "LabAllRec"), QStringLiteral("2"));
        // The viewer replaces the on-screen preview: it writes the report to a PDF and keeps its
        // text for the checks below.
        form->setReportViewer([&](const Ttisk_seznam_firem &r, const ResultSet &rows) {
            const QString file = dir.filePath(QStringLiteral("zamestnanci.pdf"));
            ASSERT_TRUE(r.savePdf(rows, file));
            text = test::pdfText(file);
        });
        form->printAll();
        d.findChild<QToolButton *>(QStringLiteral("but3"))->click();
        return d.result();
    });
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->code, QStringLiteral("2"));
    EXPECT_EQ(c->name, QStringLiteral("Eva Malá"));
    // After the chooser returns, the employee query is no longer open.
    EXPECT_FALSE(dm->Qzamestnanci->isOpen());

    EXPECT_TRUE(text.contains(QStringLiteral("Seznam zaměstnanců")));
    EXPECT_TRUE(text.contains(QStringLiteral("Jan Novák")));
    EXPECT_TRUE(text.contains(QStringLiteral("Eva Malá")));
    EXPECT_TRUE(text.contains(QStringLiteral("801231-1234")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rodné číslo:")));
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Celkový počet zaměstnanců: 2")));
    // The report type is Ttisk_seznam_firem, so its company-only labels must not appear in the
    // employee print.
    for (const char *gone : {"DIČ:", "Fax:", "Url:", "dodavatel"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(gone))) << gone;
}

TEST_F(EmployeeListTest, PrintsTheChosenEmployee)
{
    addEmployee(1, 0, QStringLiteral("Jan"), QStringLiteral("Novák"));
    addEmployee(2, 0, QStringLiteral("Eva"), QStringLiteral("Malá"));
    Tseznam_zamestnancu *list = openTab();
    LocateAndCount(list->data(), QStringLiteral("1"), 0);
    QString text, caption;
    list->setReportViewer([&](const Ttisk_seznam_firem &r, const ResultSet &rows) {
        const QString file = dir.filePath(QStringLiteral("zamestnanec.pdf"));
        ASSERT_TRUE(r.savePdf(rows, file));
        text = test::pdfText(file);
        caption = r.report().caption;
    });
    // printOne prints a single record; here that is Jan Novák after LocateAndCount with "1", and
    // Eva Malá is absent.
    list->printOne();
    EXPECT_TRUE(text.contains(QStringLiteral("Vybraný zaměstnanec")));
    EXPECT_TRUE(text.contains(QStringLiteral("Jan Novák")));
    EXPECT_FALSE(text.contains(QStringLiteral("Eva Malá")));
    EXPECT_EQ(caption, QStringLiteral("Tisk vybraného zaměstnance"));
}

// Tab from the function list goes to "Jméno": a name typed with a space
// never presses the add button and creates no function.
TEST_F(EmployeeListTest, TypingANameAfterTabFromTheFunctionListStaysInJmeno)
{
    Tnew_zamestnanec editor(*dm);
    editor.show();
    // The editor must be the active window for key clicks and focusWidget() to follow keyboard
    // focus.
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    functionList(&editor)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit(&editor, "NewJmeno"));
    // A space would press a focused button. Landing in NewJmeno keeps it as text, so no prompt
    // opens and funkce.db stays empty.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Jan Marek"));
    EXPECT_EQ(edit(&editor, "NewJmeno")->text(), QStringLiteral("Jan Marek"));
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from '%1funkce.db'").arg(df())), QStringList{QStringLiteral("0")});
}

TEST_F(EmployeeListTest, EditorFieldsTakeNoMoreThanTheirColumns)
{
    Tnew_zamestnanec editor(*dm);
    // Each pair is an edit's object name and its length limit. Typing 300 characters must leave
    // exactly that many.
    const std::pair<const char *, int> cases[] = {{"NewJmeno", 20}, {"NewPrijmeni", 20}, {"NewUlice", 100}, {"NewPsc", 6},
                                                  {"NewMesto", 100}, {"NewTelefon", 20}, {"NewMobil", 20}, {"NewEmail", 50}};
    for (const auto &[name, limit] : cases) {
        edit(&editor, name)->setText(QString(300, QChar(u'x')));
        EXPECT_EQ(edit(&editor, name)->text().size(), limit) << name;
    }
}

} // namespace
