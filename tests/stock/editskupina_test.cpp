/*
 * Tests EditSkupina, which adds, renames or deletes the stock groups of one warehouse, selected by
 * vozer_id. Each test queues the prompter's answers in advance, as input texts, cancels or button
 * choices, and the function consumes them in order. The tests then check the result, the stored
 * rows read back by SQL, and the prompts the prompter recorded. The group list always lives in the
 * shared dm->Qpom2 dataset, so each groupsOf call reopens that same object.
 */
#include "stock/editskupina.h"

#include "stockfixture.h"

using namespace merkant;
using namespace merkant::stock;
using merkant::test::Item;

namespace {

// The warning text expected whenever a typed name clashes with another group of the same
// warehouse.
const QString kExists = QStringLiteral("** !! POZOR !! **\r\n\nZadaný název skladové skupiny již existuje !");

class EditSkupinaTest : public test::StockFixture {
protected:
    // The groups list of a warehouse, as the screens hand it over.
    DataSet &groupsOf(int w)
    {
        // The query text ends with the warehouse number and sorts by name. The result goes into
        // dm->Qpom2, and the returned reference points at that shared dataset.
        OpenQuery(*dm, *dm->Qpom2, dm->baseSql(6) + QString::number(w) + QStringLiteral(" order by skupina"));
        return *dm->Qpom2;
    }
    QStringList names(int w)
    {
        // Sorted by id, so the names come back in the order in which their ids were assigned.
        return column(QStringLiteral("select skupina from %1 where vozer_id = %2 order by id").arg(table("skupiny.db")).arg(w));
    }
};

TEST_F(EditSkupinaTest, FirstGroupOfAWarehouseGetsIdOneAndBecomesCurrent)
{
    // A group with id 7 in warehouse 0 does not affect the numbering in warehouse 1, where the
    // first group still gets id 1.
    addGroup(0, 7, QStringLiteral("Mouka"));
    prompter.answerInput(QStringLiteral("Zelenina"));
    DataSet &groups = groupsOf(1);
    const EditSkupinaResult r = EditSkupina(*dm, prompter, groups, 1, AddGroup);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.name, QStringLiteral("Zelenina"));
    EXPECT_EQ(scalar(QStringLiteral("select id from %1 where vozer_id = 1").arg(table("skupiny.db"))), QStringLiteral("1"));
    // The list is left open and positioned on the new group.
    ASSERT_TRUE(groups.isOpen());
    EXPECT_EQ(groups.text(0), QStringLiteral("Zelenina"));
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Nová skladová skupina"));
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Zadejte nový název skladové skupiny"));
}

TEST_F(EditSkupinaTest, NameCheckIgnoresLetterCaseWithinTheWarehouseOnly)
{
    addGroup(0, 1, QStringLiteral("Čokoláda"));
    // Same warehouse, other case (with a Czech capital): refused, then the box asks again.
    prompter.answerInput(QStringLiteral("ČOKOLÁDA"));
    prompter.answerInput(QStringLiteral("Kakao"));
    EXPECT_TRUE(EditSkupina(*dm, prompter, groupsOf(0), 0, AddGroup).changed);
    // Three prompts in total: the refused input, the warning, and the input asked again.
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[1].text, kExists);
    EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("Varování"));
    EXPECT_EQ(prompter.shown()[1].icon, Prompter::Icon::Warning);
    EXPECT_EQ(names(0), (QStringList{QStringLiteral("Čokoláda"), QStringLiteral("Kakao")}));

    // Another warehouse may have the same name.
    prompter.clear();
    prompter.answerInput(QStringLiteral("čokoláda"));
    EXPECT_TRUE(EditSkupina(*dm, prompter, groupsOf(2), 2, AddGroup).changed);
    EXPECT_EQ(names(2), QStringList{QStringLiteral("čokoláda")});
    EXPECT_FALSE(prompter.texts().contains(kExists));
}

TEST_F(EditSkupinaTest, RenamingToOwnNameInOtherCaseIsAllowedButNotToAnothersName)
{
    addGroup(0, 1, QStringLiteral("Mouka"));
    addGroup(0, 2, QStringLiteral("Cukr"));
    DataSet &groups = groupsOf(0);
    // Positions the list on "Mouka", which is the group that RenameGroup acts on.
    LocateAndCount(groups, QStringLiteral("Mouka"), 0);

    prompter.answerInput(QStringLiteral("cukr"));    // another group's name
    prompter.answerInput(QStringLiteral("MOUKA"));   // its own name
    const EditSkupinaResult r = EditSkupina(*dm, prompter, groups, 0, RenameGroup);
    EXPECT_TRUE(r.changed);
    // The clash with "Cukr" warns once. The group's own name in capitals passes the check and is
    // stored with the capitals.
    EXPECT_EQ(prompter.texts().count(kExists), 1);
    EXPECT_EQ(prompter.shown()[0].isInput, true);
    EXPECT_EQ(names(0), (QStringList{QStringLiteral("MOUKA"), QStringLiteral("Cukr")}));
    // Column 1 of the current record holds id 1, so the renamed group stays selected.
    EXPECT_EQ(groups.text(1), QStringLiteral("1"));   // the renamed group is current
}

TEST_F(EditSkupinaTest, EmptyNameAsksAgainAndCancelChangesNothing)
{
    prompter.answerInput(QString());
    prompter.answerInput(QStringLiteral("   "));
    prompter.cancelInput();
    const EditSkupinaResult r = EditSkupina(*dm, prompter, groupsOf(0), 0, AddGroup);
    EXPECT_FALSE(r.changed);
    // The empty and blank answers each simply ask again with no warning: three inputs make exactly
    // three prompts.
    EXPECT_EQ(prompter.shown().size(), 3u);
    EXPECT_TRUE(names(0).isEmpty());
}

// A name longer than the column is never cut without the user seeing it:
// the cut name is offered again.
TEST_F(EditSkupinaTest, OverlongNameIsOfferedAgainCut)
{
    prompter.answerInput(QString(150, QChar(u'ž')));
    prompter.cancelInput();
    EXPECT_FALSE(EditSkupina(*dm, prompter, groupsOf(0), 0, AddGroup).changed);
    // The second prompt offers the cut name, and cancelling it leaves nothing stored.
    EXPECT_EQ(prompter.shown().size(), 2u);
    EXPECT_TRUE(names(0).isEmpty());

    prompter.clear();
    prompter.answerInput(QString(150, QChar(u'ž')));
    // Accepting a name of exactly kSkupinaMaxLength characters stores it unchanged.
    prompter.answerInput(QString(kSkupinaMaxLength, QChar(u'ž')));
    EXPECT_TRUE(EditSkupina(*dm, prompter, groupsOf(0), 0, AddGroup).changed);
    EXPECT_EQ(names(0), QStringList{QString(kSkupinaMaxLength, QChar(u'ž'))});
}

TEST_F(EditSkupinaTest, ApostropheInANameIsStoredAsTyped)
{
    prompter.answerInput(QStringLiteral("Pekař's"));
    EXPECT_TRUE(EditSkupina(*dm, prompter, groupsOf(1), 1, AddGroup).changed);
    // The apostrophe is stored as typed, and the case-insensitive check still finds the clash.
    prompter.answerInput(QStringLiteral("pekař'S"));
    prompter.cancelInput();
    EXPECT_FALSE(EditSkupina(*dm, prompter, groupsOf(1), 1, AddGroup).changed);
    EXPECT_TRUE(prompter.texts().contains(kExists));
    EXPECT_EQ(names(1), QStringList{QStringLiteral("Pekař's")});
}

TEST_F(EditSkupinaTest, DeleteAsksAndKeepsAGroupWithItems)
{
    addGroup(0, 1, QStringLiteral("Mouka"));
    addGroup(0, 2, QStringLiteral("Cukr"));
    // The item's last value, 1, puts it in group 1, "Mouka", which is therefore not empty.
    addItems(0, {{1, QStringLiteral("Hladká"), 5, 10, 12, 1}});
    DataSet &groups = groupsOf(0);

    LocateAndCount(groups, QStringLiteral("Cukr"), 0);
    prompter.answer(Prompter::No);
    // Answering No leaves both groups in place and reports no change.
    EXPECT_FALSE(EditSkupina(*dm, prompter, groups, 0, DeleteGroup).changed);
    EXPECT_EQ(prompter.last()->text, QStringLiteral("Opravdu chcete vymazat skladovou skupinu \"Cukr\" ?"));
    EXPECT_EQ(prompter.last()->caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(prompter.last()->icon, Prompter::Icon::Information);
    EXPECT_EQ(prompter.last()->buttons, Prompter::Yes | Prompter::No);
    EXPECT_EQ(prompter.last()->defaultButton, Prompter::Yes);
    EXPECT_EQ(names(0).size(), 2);

    LocateAndCount(groups, QStringLiteral("Mouka"), 0);
    prompter.answer(Prompter::Yes);
    // Yes on a group that holds items reports an error, keeps the group, and still reports no
    // change.
    EXPECT_FALSE(EditSkupina(*dm, prompter, groups, 0, DeleteGroup).changed);
    EXPECT_EQ(prompter.last()->caption, QStringLiteral("CHYBA"));
    EXPECT_EQ(prompter.last()->text,
              QStringLiteral("Tyto skladové skupiny nebyly smazány:\r\n\n\"Mouka\",\r\nobsahují skladové zásoby !"));
    EXPECT_EQ(names(0).size(), 2);
}

TEST_F(EditSkupinaTest, DeleteAllRemovesOnlyEmptyGroupsOfThatWarehouse)
{
    for (int id = 1; id <= 5; ++id) addGroup(1, id, QStringLiteral("Skupina %1").arg(id));
    addGroup(2, 1, QStringLiteral("Jiný sklad"));
    // The last values place the items in groups 2, 4 and 4. Group 4 is kept even though its items
    // have quantity 0, so having any item is enough to block deletion.
    addItems(1, {{1, QStringLiteral("A"), 1, 1, 1, 2}, {2, QStringLiteral("B"), 0, 1, 1, 4}, {3, QStringLiteral("C"), 0, 1, 1, 4}});
    prompter.answer(Prompter::Yes);
    EXPECT_TRUE(EditSkupina(*dm, prompter, groupsOf(1), 1, DeleteAllGroups).changed);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Opravdu chcete vymazat všechny skladové skupiny ?"));
    EXPECT_EQ(prompter.last()->text, QStringLiteral("Tyto skladové skupiny nebyly smazány:\r\n\n\"Skupina 2\",\r\n\"Skupina 4\","
                                                    "\r\nobsahují skladové zásoby !"));
    EXPECT_EQ(names(1), (QStringList{QStringLiteral("Skupina 2"), QStringLiteral("Skupina 4")}));
    EXPECT_EQ(names(2), QStringList{QStringLiteral("Jiný sklad")});
    // After the deletion, Qpom2 holds only the two kept groups.
    EXPECT_EQ(dm->Qpom2->recordCount(), 2);   // the list was reopened
}

TEST_F(EditSkupinaTest, RenameOrDeleteWithoutAGroupDoesNothing)
{
    DataSet &groups = groupsOf(0);
    // On an empty list, neither rename nor delete has a current group, so no prompt is shown.
    EXPECT_FALSE(EditSkupina(*dm, prompter, groups, 0, RenameGroup).changed);
    EXPECT_FALSE(EditSkupina(*dm, prompter, groups, 0, DeleteGroup).changed);
    EXPECT_TRUE(prompter.shown().empty());
}

} // namespace
