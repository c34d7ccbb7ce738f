/*
 * Tests the job function screen Tseznam_funkci_edit and the EditFunkce routine, which adds or
 * renames a function through an input prompt. SetUp opens the screen as a tab. Tests drive it
 * either through the screen's methods or by calling EditFunkce directly on the Qfunkce data set.
 * Prompter answers are queued beforehand, and results are read from funkce.db as "id|funkce" rows.
 */
#include "partnersfixture.h"

#include "partners/jobfunctions.h"
#include "partners/tseznam_funkci_edit.h"

#include <QToolButton>

using namespace merkant;
using namespace merkant::partners;

namespace {

class JobFunctionsTest : public test::PartnersTest {
protected:
    void SetUp() override
    {
        page = std::make_unique<QWidget>();
        // The static_cast relies on the workspace creating a Tseznam_funkci_edit for
        // Command::JobFunctions.
        screen = static_cast<Tseznam_funkci_edit *>(workspace.open(registry, Command::JobFunctions, page.get()));
    }
    QStringList functions() { return rows(QStringLiteral("select id, funkce from '%1funkce.db' order by id").arg(df())); }
    // Qfunkce is the data set the screen and EditFunkce share. The checks below read the name from
    // column 0 and the id from column 1.
    DataSet &source() { return *dm->Qfunkce; }

    std::unique_ptr<QWidget> page;
    Tseznam_funkci_edit *screen = nullptr;
};

TEST_F(JobFunctionsTest, NewFunctionsAreNumberedFromOne)
{
    // With no functions, but0 and but1 are disabled; adding the first one enables them.
    EXPECT_FALSE(enabled(screen, "but0"));
    EXPECT_FALSE(enabled(screen, "but1"));
    prompter.answerInput(QStringLiteral("Pekař 'U Lípy'"));
    QString name;
    // EditFunkce returns true when a name is saved and passes that name out through the last
    // argument.
    EXPECT_TRUE(EditFunkce(*dm, source(), FunkceNew, &name));
    EXPECT_EQ(name, QStringLiteral("Pekař 'U Lípy'"));
    EXPECT_EQ(functions(), QStringList{QStringLiteral("1|Pekař 'U Lípy'")});
    EXPECT_TRUE(enabled(screen, "but0"));
    EXPECT_TRUE(enabled(screen, "but1"));

    addFunction(5, QStringLiteral("Balič"));
    prompter.answerInput(QStringLiteral("Řidič"));
    // The new id is the highest plus one, so with 5 present it is 6, and the cursor moves to the
    // new row.
    screen->addFunction();
    EXPECT_EQ(functions().last(), QStringLiteral("6|Řidič"));
    EXPECT_EQ(source().text(0), QStringLiteral("Řidič"));   // the cursor is on the new one
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Nová funkce"));
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Zadejte nový název funkce"));
}

TEST_F(JobFunctionsTest, NamesAreUniqueInAnyLetterCase)
{
    addFunction(1, QStringLiteral("Účetní"));
    OpenQuery(*dm, source(), dm->baseSql(10));
    prompter.answerInput(QStringLiteral("ÚČETNÍ"));
    prompter.answerInput(QStringLiteral("Účetní 2"));
    // The same name in other letter case, Czech letters included, is refused with a warning. The
    // prompt then returns prefilled with the rejected text, so three dialogs appear: prompt,
    // warning, prompt.
    EXPECT_TRUE(EditFunkce(*dm, source(), FunkceNew));
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("** !! POZOR !! **\r\n\nZadaný název funkce již existuje !"));
    EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("Varování"));
    // The prompt came back with what was typed.
    EXPECT_EQ(prompter.prefilled, (QStringList{QString(), QStringLiteral("ÚČETNÍ")}));
    EXPECT_EQ(functions(), (QStringList{QStringLiteral("1|Účetní"), QStringLiteral("2|Účetní 2")}));
}

TEST_F(JobFunctionsTest, RenameMayKeepItsOwnNameInOtherCase)
{
    addFunction(1, QStringLiteral("Pekař"));
    addFunction(2, QStringLiteral("Balič"));
    OpenQuery(*dm, source(), dm->baseSql(10));
    LocateAndCount(source(), QStringLiteral("2"), 1);
    prompter.answerInput(QStringLiteral("BALIČ"));
    // Renaming a function to its own name in capitals is accepted at once. The prompt opens
    // prefilled with the current name, and the id stays 2.
    screen->renameFunction();
    EXPECT_EQ(prompter.prefilled, QStringList{QStringLiteral("Balič")});
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(functions(), (QStringList{QStringLiteral("1|Pekař"), QStringLiteral("2|BALIČ")}));
    EXPECT_EQ(source().text(1), QStringLiteral("2"));

    // Another function's name is still refused.
    prompter.clear();
    prompter.answerInput(QStringLiteral("pekař"));
    prompter.cancelInput();
    // The cancel after the refused name ends the loop, so EditFunkce returns false and nothing
    // changes.
    EXPECT_FALSE(EditFunkce(*dm, source(), FunkceRename));
    EXPECT_EQ(functions().last(), QStringLiteral("2|BALIČ"));
}

TEST_F(JobFunctionsTest, EmptyOrTooLongAnswersAreAskedAgain)
{
    prompter.answerInput(QString());
    prompter.answerInput(QStringLiteral("   "));
    prompter.answerInput(QString(130, QChar(u'a')));
    // Empty and blank answers are asked again. A 130-character answer is asked again prefilled
    // with its first 100 characters, which this answer accepts.
    prompter.answerInput(QString(100, QChar(u'a')));   // the user confirms the cut name
    QString name;
    EXPECT_TRUE(EditFunkce(*dm, source(), FunkceNew, &name));
    EXPECT_EQ(prompter.prefilled.size(), 4);
    EXPECT_EQ(prompter.prefilled[3], QString(100, QChar(u'a')));
    EXPECT_EQ(name.size(), 100);
    EXPECT_EQ(functions().size(), 1);

    prompter.cancelInput();
    // Cancelling returns false and clears the name output.
    EXPECT_FALSE(EditFunkce(*dm, source(), FunkceNew, &name));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(functions().size(), 1);
}

TEST_F(JobFunctionsTest, DeleteKeepsFunctionsThatEmployeesHave)
{
    addFunction(1, QStringLiteral("A"));
    addFunction(2, QStringLiteral("B"));
    addEmployee(1, 1, QStringLiteral("Jan"), QStringLiteral("Novák"));
    OpenQuery(*dm, source(), dm->baseSql(10));

    // One: the question names the function; No changes nothing.
    LocateAndCount(source(), QStringLiteral("2"), 1);
    prompter.answer(Prompter::No);
    screen->removeFunction();
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Opravdu chcete vymazat funkci \"B\" ?"));
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Information);
    EXPECT_EQ(prompter.shown()[0].defaultButton, Prompter::Yes);
    EXPECT_EQ(functions().size(), 2);

    prompter.clear();
    prompter.answer(Prompter::Yes);
    // removeAll deletes only B; A stays because employee 1 has f_id 1, and the cursor returns to
    // the first record.
    screen->removeAll();
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Opravdu chcete vymazat všechny funkce ?"));
    EXPECT_EQ(prompter.shown()[0].defaultButton, Prompter::Yes);
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("CHYBA"));
    EXPECT_EQ(prompter.shown()[1].text,
              QStringLiteral("Tyto funkce nebyly smazány:\r\n\n\"A\",\r\n\r\nexistuje k nim záznam u zaměstnanců !"));
    EXPECT_EQ(functions(), QStringList{QStringLiteral("1|A")});
    EXPECT_EQ(source().recNo(), 0);
}

TEST_F(JobFunctionsTest, ColumnFillsTheGrid)
{
    page->resize(600, 400);
    page->show();
    screen->resize(600, 400);
    QApplication::processEvents();
    // processEvents lets the resize reach the grid's layout before its single column is measured.
    EXPECT_EQ(screen->grid()->columnWidth(0), screen->grid()->width() - 36);
}

} // namespace
