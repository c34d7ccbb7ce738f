/*
 * Tests the supplier list screen opened through FakeWorkspace, its chooser dialog, and the
 * supplier editor on its own. List tests replace the editor's modal run, the URL opener and the
 * report viewer with lambdas. Each test then fills fields and answers prompts through the scripted
 * prompter. It checks the supplier table read straight from the database, the labels and button
 * states the change handlers set, and what was opened or printed. Editor tests build
 * Tnew_dodavatel directly and check save enabling, the tax-number fill, field limits, tab order
 * and keyboard handling.
 */
#include "partnersfixture.h"

#include "partners/tnew_dodavatel.h"
#include "partners/tseznam_firem.h"
#include "widgets/searchpanel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace merkant;
using namespace merkant::partners;

namespace {

// Finds a named child and records a non-fatal failure naming it when it is missing; the result is
// returned either way.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Works only on line edits; a child of another type counts as missing.
void setField(QWidget *editor, const char *name, const QString &text)
{
    child<QLineEdit>(editor, name)->setText(text);
}

class SupplierListTest : public test::PartnersTest {
protected:
    // The supplier list as the workspace opens it.
    Tseznam_firem *openTab()
    {
        // A fresh page for each call is handed to createTab; keeping it in the fixture keeps it
        // alive for the whole test.
        page = std::make_unique<QWidget>();
        // The cast relies on the Suppliers command creating a Tseznam_firem form.
        return static_cast<Tseznam_firem *>(workspace.open(registry, Command::Suppliers, page.get()));
    }
    // Ordered by id, so comparisons do not depend on the list's own sort.
    QStringList suppliers() { return rows(QStringLiteral("select id, firma from '%1dodavatele.db' order by id").arg(df())); }

    std::unique_ptr<QWidget> page;
};

TEST_F(SupplierListTest, NewSuppliersAreNumberedFromOneAndAfterTheHighestCode)
{
    Tseznam_firem *list = openTab();
    // The runner replaces the modal run: it fills the dialog and returns the result code the
    // screen acts on.
    list->setDialogRunner([](QDialog &d) {
        // Quotes in the firm name and in the notes check that stored text survives SQL quoting.
        setField(&d, "NewFirma", QStringLiteral("Pekárna U Nováků 'Na Růžku'"));
        setField(&d, "NewIco", QStringLiteral("4455"));
        d.findChild<QPlainTextEdit *>(QStringLiteral("NewPoznamky"))->setPlainText(QStringLiteral("první řádek\n'druhý' řádek"));
        return int(QDialog::Accepted);
    });
    list->newRecord();
    // An empty table gives code 1.
    EXPECT_EQ(suppliers(), QStringList{QStringLiteral("1|Pekárna U Nováků 'Na Růžku'")});
    // The list's detail block shows the new row.
    EXPECT_EQ(labelText(list, "LabIco"), QStringLiteral("4455"));
    EXPECT_EQ(list->findChild<QPlainTextEdit *>(QStringLiteral("MemoPoznamky"))->toPlainText(),
              QStringLiteral("první řádek\n'druhý' řádek"));
    EXPECT_EQ(rows(QStringLiteral("select poznamky from '%1dodavatele.db'").arg(df())),
              QStringList{QStringLiteral("první řádek\n'druhý' řádek")});

    exec(QStringLiteral("delete from '%1dodavatele.db'").arg(df()));
    // With codes 1, 2 and 7, the next code is the highest plus one, 8, not the first gap.
    for (int id : {1, 2, 7}) addSupplier(id, QStringLiteral("F%1").arg(id));
    list->newRecord();
    EXPECT_EQ(suppliers().last(), QStringLiteral("8|Pekárna U Nováků 'Na Růžku'"));
    // The list shows the new supplier.
    EXPECT_EQ(list->data().text(0), QStringLiteral("8"));
    // Four rows now: the three inserted plus the new one.
    EXPECT_EQ(test::PartnersTest::labelText(list, "LabAllRec"), QStringLiteral("4"));
}

TEST_F(SupplierListTest, CancelledEditorStoresNothing)
{
    Tseznam_firem *list = openTab();
    list->setDialogRunner([](QDialog &d) {
        setField(&d, "NewFirma", QStringLiteral("Mlýn"));
        return int(QDialog::Rejected);
    });
    list->newRecord();
    EXPECT_TRUE(suppliers().isEmpty());
}

TEST_F(SupplierListTest, ButtonsAndCountFollowTheRows)
{
    Tseznam_firem *list = openTab();
    // With no rows, the four row buttons start disabled while but10 stays enabled.
    for (const char *b : {"but0", "but1", "but2", "but3"}) EXPECT_FALSE(enabled(list, b)) << b;
    EXPECT_TRUE(enabled(list, "but10"));
    EXPECT_EQ(labelText(list, "LabAllRec"), QStringLiteral("0"));

    addSupplier(1, QStringLiteral("Mlýn"));
    addSupplier(2, QStringLiteral("Pila"));
    // Reopening the list's data set signals a change, which the fixture dispatches to the handlers
    // that enable the buttons and set the count.
    OpenQuery(*dm, list->data(), list->baseSql());
    for (const char *b : {"but0", "but1", "but2", "but3"}) EXPECT_TRUE(enabled(list, b)) << b;
    EXPECT_EQ(labelText(list, "LabAllRec"), QStringLiteral("2"));
    // but3 and SpeedButton4 stay hidden in the tab; the chooser test expects but3 to be visible in
    // the dialog.
    EXPECT_FALSE(child<QWidget>(list, "but3")->isVisibleTo(list));
    EXPECT_FALSE(child<QWidget>(list, "SpeedButton4")->isVisibleTo(list));
}

TEST_F(SupplierListTest, EditChangesOnlyThatSupplierAndStaysOnItsCode)
{
    addSupplier(10, QStringLiteral("Dřevo"));
    addSupplier(1, QStringLiteral("Mlýn"));
    Tseznam_firem *list = openTab();
    list->sortByColumn(1);   // by firm: 10 comes before 1
    // Moves to code 1 in column 0, which is now the second row, so the edit targets it.
    LocateAndCount(list->data(), QStringLiteral("1"), 0);
    int tag = -1;
    list->setDialogRunner([&](QDialog &d) {
        // The dialog's Tag property carries the code being edited; the duplicate test expects 0
        // there for a new record.
        tag = d.property("Tag").toInt();
        EXPECT_EQ(child<QLineEdit>(&d, "NewFirma")->text(), QStringLiteral("Mlýn"));
        EXPECT_TRUE(child<QPushButton>(&d, "ButUlozit")->isEnabled());
        setField(&d, "NewFirma", QStringLiteral("Mlýn a pekárna"));
        return int(QDialog::Accepted);
    });
    list->editRecord();
    // Only code 1 changed and code 10 kept its firm, while the cursor stays on code 1 even though
    // its row moved.
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(suppliers(), (QStringList{QStringLiteral("1|Mlýn a pekárna"), QStringLiteral("10|Dřevo")}));
    EXPECT_EQ(list->data().text(0), QStringLiteral("1"));
}

TEST_F(SupplierListTest, DuplicateIsANewSupplierAndLeavesTheOriginal)
{
    addSupplier(3, QStringLiteral("Mlýn"), QStringLiteral("Jan"), QStringLiteral("Novák"));
    Tseznam_firem *list = openTab();
    list->setDialogRunner([](QDialog &d) {
        // Tag 0 marks a new record, even though the fields come prefilled from supplier 3.
        EXPECT_EQ(d.property("Tag").toInt(), 0);
        EXPECT_EQ(child<QLineEdit>(&d, "NewUrl")->text(), QStringLiteral("www.b.cz"));
        setField(&d, "NewFirma", QStringLiteral("Mlýn 2"));
        return int(QDialog::Accepted);
    });
    list->duplicateRecord();
    // The copy gets the next code, 4, and keeps the names and web address of the original.
    EXPECT_EQ(suppliers(), (QStringList{QStringLiteral("3|Mlýn"), QStringLiteral("4|Mlýn 2")}));
    EXPECT_EQ(rows(QStringLiteral("select jmeno, prijmeni, url from '%1dodavatele.db' where id = 4").arg(df())),
              QStringList{QStringLiteral("Jan|Novák|www.b.cz")});
}

TEST_F(SupplierListTest, SupplierOnAReceiptLineIsNotDeleted)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    addSupplier(2, QStringLiteral("Pila"));
    addReceiptLine(1, 202400001);
    Tseznam_firem *list = openTab();

    // Yes answers the confirmation; the second message shown is the refusal.
    prompter.answer(Prompter::Yes);
    list->removeRecord();   // supplier 1, first row
    // Two messages: the confirmation, then the warning that a receipt names this supplier.
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat vybraného dodavatele ze "
                                                       "seznamu !\r\n\nChcete jej opravdu vymazat ?"));
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Varování"));
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Yes | Prompter::No);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("** !! UPZORNĚNÍ !! **\r\n\nVybraného dodavatele nelze smazat, "
                                                       "existuje k němu záznam v příjemkách !"));
    EXPECT_EQ(prompter.shown()[1].icon, Prompter::Icon::Warning);
    EXPECT_EQ(suppliers().size(), 2);

    prompter.clear();
    LocateAndCount(list->data(), QStringLiteral("2"), 0);
    // No at the confirmation stops before any check or delete.
    prompter.answer(Prompter::No);
    list->removeRecord();
    EXPECT_EQ(suppliers().size(), 2);

    prompter.answer(Prompter::Yes);
    // Supplier 2 has no receipt, so Yes removes it and the count label drops to 1.
    list->removeRecord();
    EXPECT_EQ(suppliers(), QStringList{QStringLiteral("1|Mlýn")});
    EXPECT_EQ(labelText(list, "LabAllRec"), QStringLiteral("1"));
}

TEST_F(SupplierListTest, DeleteAllKeepsSuppliersThatReceiptsName)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    addSupplier(2, QStringLiteral("Pila"));
    addSupplier(3, QStringLiteral("Sad"));
    addReceiptLine(2, 0);   // a pending receipt counts too
    Tseznam_firem *list = openTab();

    list->removeAll();   // nobody answers: the default is No
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].defaultButton, Prompter::No);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat celý seznam dodavatelů !\r\n\nChcete jej opravdu vymazat ?"));
    EXPECT_EQ(suppliers().size(), 3);

    prompter.clear();
    prompter.answer(Prompter::Yes);
    // Only suppliers without receipt lines go. Those kept are listed as "firm (code)" in a single
    // error message.
    list->removeAll();
    EXPECT_EQ(suppliers(), QStringList{QStringLiteral("2|Pila")});
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("CHYBA"));
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Tito dodavatelé nebyli \r\n smazáni:\r\n\n\"Pila (2)\",\r\n\r\n"
                                                       "existuje k nim záznam v příjemkách !"));
    EXPECT_EQ(labelText(list, "LabAllRec"), QStringLiteral("1"));

    // Without receipts everything goes and nothing more is said.
    exec(QStringLiteral("delete from '%1prijem_hl_vozer.db'").arg(df()));
    prompter.clear();
    prompter.answer(Prompter::Yes);
    list->removeAll();
    EXPECT_TRUE(suppliers().isEmpty());
    EXPECT_EQ(prompter.shown().size(), 1u);
    // With no rows left, the row button is disabled again.
    EXPECT_FALSE(enabled(list, "but1"));
}

TEST_F(SupplierListTest, LinksOpenMailAndWebAddresses)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    Tseznam_firem *list = openTab();
    QList<QUrl> opened;
    // Collects the opened URLs instead of launching anything.
    list->setUrlOpener([&](const QUrl &u) { opened << u; });
    QTest::mouseClick(child<QLabel>(list, "LabEmail"), Qt::LeftButton);
    QTest::mouseClick(child<QLabel>(list, "LabUrl"), Qt::LeftButton);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("mailto:a@b.cz")), QUrl(QStringLiteral("http://www.b.cz"))}));

    exec(QStringLiteral("update '%1dodavatele.db' set email = '', url = ''").arg(df()));
    OpenQuery(*dm, list->data(), list->baseSql());
    QTest::mouseClick(child<QLabel>(list, "LabEmail"), Qt::LeftButton);
    QTest::mouseClick(child<QLabel>(list, "LabUrl"), Qt::LeftButton);
    // Empty email and web fields open nothing, so the list still holds only the two earlier URLs.
    EXPECT_EQ(opened.size(), 2);

    // Only a web address typed with its scheme is opened as it is.
    const std::pair<const char *, const char *> urls[] = {{"https://www.b.cz", "https://www.b.cz"},
                                                          {"HTTP://www.b.cz", "HTTP://www.b.cz"},
                                                          {"file:///etc/passwd", "http://file:///etc/passwd"}};
    for (const auto &[stored, expected] : urls) {
        opened.clear();
        exec(QStringLiteral("update '%1dodavatele.db' set url = %2").arg(df(), sqlQuote(QString::fromLatin1(stored))));
        OpenQuery(*dm, list->data(), list->baseSql());
        QTest::mouseClick(child<QLabel>(list, "LabUrl"), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1) << stored;
        EXPECT_EQ(opened.front(), QUrl(QString::fromLatin1(expected))) << stored;
    }
}

TEST_F(SupplierListTest, SearchPanelFindsInTheSortedColumn)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    addSupplier(2, QStringLiteral("Čokoládovna"));
    Tseznam_firem *list = openTab();
    // Sorting by the firm column makes the search panel match firm names.
    list->sortByColumn(1);
    // The page must be shown for the key presses and visibility checks to work.
    page->show();
    // Space on the grid opens the search panel.
    QTest::keyClick(list->grid(), Qt::Key_Space);
    SearchPanel *panel = list->searchPanel();
    EXPECT_TRUE(panel->isVisible());
    // "ml" matches the firm beginning "Mlý" regardless of case and moves to code 1.
    QTest::keyClicks(panel->edit(), QStringLiteral("ml"));
    EXPECT_EQ(list->data().text(0), QStringLiteral("1"));
    // Typing a period hides the panel again.
    QTest::keyClick(panel->edit(), Qt::Key_Period);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SupplierListTest, ChooserGivesTheChosenSupplier)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    addSupplier(2, QStringLiteral("Pila"));
    bool checked = false;
    // Takes the code to start on, a parent (null here), and a runner that replaces the modal run
    // of the chooser dialog.
    std::optional<Chosen> c = Tseznam_firem::chooseSupplier(*ctx, QStringLiteral("2"), nullptr, [&](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("seznam_firem"));
        auto *form = d.findChild<Tseznam_firem *>();
        EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("but3"))->isVisibleTo(&d));
        EXPECT_EQ(labelText(&d, "LabAllRec"), QStringLiteral("2"));
        EXPECT_TRUE(enabled(&d, "but3"));
        // Title clicks sort with the chooser's own state: ascending, then descending.
        form->sortByColumn(1);
        EXPECT_TRUE(form->data().sql().endsWith(QStringLiteral(" order by firma")));
        form->sortByColumn(1);
        EXPECT_TRUE(form->data().sql().endsWith(QStringLiteral(" order by firma  DESC")));
        checked = form->data().text(0) == QStringLiteral("2");   // still on the caller's supplier
        // Clicking but3 accepts. The runner returns the dialog's result, so the chooser sees the
        // choice.
        d.findChild<QToolButton *>(QStringLiteral("but3"))->click();
        return d.result();
    });
    EXPECT_TRUE(checked);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->code, QStringLiteral("2"));
    EXPECT_EQ(c->name, QStringLiteral("Pila"));
    // The chooser closes the supplier query it opened.
    EXPECT_FALSE(dm->Qdodavatele->isOpen());

    c = Tseznam_firem::chooseSupplier(*ctx, QString(), nullptr, [](QDialog &d) {
        // SpeedButton4 cancels, so nothing is chosen.
        d.findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
        return d.result();
    });
    EXPECT_FALSE(c.has_value());
}

TEST_F(SupplierListTest, PrintsOneSupplierOrAll)
{
    addSupplier(1, QStringLiteral("Mlýn Dobrá"));
    addSupplier(2, QStringLiteral("Pila Horní"));
    Tseznam_firem *list = openTab();
    LocateAndCount(list->data(), QStringLiteral("2"), 0);
    QString text;
    QString caption;
    // The viewer saves the report as a PDF and reads its text back instead of showing it.
    list->setReportViewer([&](const Ttisk_seznam_firem &r, const ResultSet &rows) {
        const QString file = dir.filePath(QStringLiteral("dodavatele.pdf"));
        ASSERT_TRUE(r.savePdf(rows, file));
        text = test::pdfText(file);
        caption = r.report().caption;
    });

    // Prints only the current row, code 2.
    list->printOne();
    EXPECT_TRUE(text.contains(QStringLiteral("Vybraný dodavatel")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pila Horní")));
    EXPECT_FALSE(text.contains(QStringLiteral("Mlýn Dobrá")));
    EXPECT_TRUE(text.contains(QStringLiteral("tisknuto dne 05.03.2024")));
    EXPECT_EQ(caption, QStringLiteral("Tisk vybraného dodavatele"));

    list->printAll();
    EXPECT_TRUE(text.contains(QStringLiteral("Seznam dodavatelů")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mlýn Dobrá")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pila Horní")));
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Celkový počet dodavatelů: 2")));
    EXPECT_EQ(caption, QStringLiteral("Tisk dodavatelů"));
    // The print query is closed again after printing.
    EXPECT_FALSE(dm->Qtisky->isOpen());
}

// The editor on its own.

class SupplierEditorTest : public ::testing::Test {
protected:
    // Members are built in order, so this runs before the editor is constructed.
    QApplication *application = test::app();
    Tnew_dodavatel editor;
    QPushButton *save() { return editor.saveButton(); }
};

TEST_F(SupplierEditorTest, SaveNeedsAFirmOrAName)
{
    struct Case {
        const char *firma, *jmeno, *prijmeni;
        bool enabled;
    };
    // Any one of firm, first name or surname enables save; all three empty disables it.
    const Case cases[] = {{"", "", "", false}, {"Mlýn", "", "", true}, {"", "Jan", "", true}, {"", "", "Novák", true}};
    EXPECT_FALSE(save()->isEnabled());
    for (const Case &c : cases) {
        setField(&editor, "NewFirma", QString::fromUtf8(c.firma));
        setField(&editor, "NewJmeno", QString::fromUtf8(c.jmeno));
        setField(&editor, "NewPrijmeni", QString::fromUtf8(c.prijmeni));
        EXPECT_EQ(save()->isEnabled(), c.enabled) << c.firma << "/" << c.jmeno << "/" << c.prijmeni;
    }
    // Filling the editor for editing counts as a change.
    Supplier s;
    s.prijmeni = QStringLiteral("Novák");
    Tnew_dodavatel filled;
    // setSupplier enables save even though only the surname is set.
    filled.setSupplier(s);
    EXPECT_TRUE(filled.saveButton()->isEnabled());
}

TEST_F(SupplierEditorTest, LeavingIcoFillsAnEmptyDic)
{
    struct Case {
        const char *ico, *dic, *expected;
    };
    // Losing focus on NewIco fills an empty NewDic with CZ followed by the NewIco text, or CZ
    // alone when that is empty. A NewDic value already typed is kept.
    const Case cases[] = {{"12345678", "", "CZ12345678"}, {"", "", "CZ"}, {"12345678", "SK999", "SK999"}};
    for (const Case &c : cases) {
        setField(&editor, "NewIco", QString::fromUtf8(c.ico));
        setField(&editor, "NewDic", QString::fromUtf8(c.dic));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(child<QLineEdit>(&editor, "NewIco"), &out);
        EXPECT_EQ(child<QLineEdit>(&editor, "NewDic")->text(), QString::fromUtf8(c.expected)) << c.ico << "/" << c.dic;
    }
}

TEST_F(SupplierEditorTest, FieldsTakeNoMoreThanTheirColumns)
{
    struct Case {
        const char *name;
        int limit;
    };
    const Case cases[] = {{"NewFirma", 100}, {"NewJmeno", 20},   {"NewPrijmeni", 20}, {"NewUlice", 100}, {"NewPsc", 6},
                          {"NewMesto", 100}, {"NewIco", 10},     {"NewDic", 14},      {"NewTelefon", 20}, {"NewMobil", 20},
                          {"NewFax", 20},    {"NewEmail", 50},   {"NewUrl", 100}};
    // 300 characters, more than any limit; the non-Latin-1 character checks that limits count
    // characters.
    const QString longText(300, QChar(u'ř'));
    for (const Case &c : cases) {
        QLineEdit *e = child<QLineEdit>(&editor, c.name);
        e->setText(longText);   // as a paste: cut where the user sees it
        EXPECT_EQ(e->text().size(), c.limit) << c.name;
    }
    // The supplier the editor returns keeps the cut lengths.
    const Supplier s = editor.supplier();
    EXPECT_EQ(s.telefon.size(), 20);
    EXPECT_EQ(s.email.size(), 50);
    EXPECT_EQ(s.url.size(), 100);
}

TEST_F(SupplierEditorTest, TabOrderFollowsTheForm)
{
    const char *order[] = {"NewFirma", "NewJmeno", "NewPrijmeni", "NewUlice", "NewPsc",   "NewMesto",   "NewIco",
                           "NewDic",   "NewTelefon", "NewMobil",  "NewFax",   "NewEmail", "NewUrl", "NewPoznamky"};
    QWidget *w = child<QWidget>(&editor, order[0]);
    for (size_t i = 1; i < std::size(order); ++i) {
        // Skips widgets that take no focus, are disabled or have no name, so only the named fields
        // are compared.
        do w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isEnabled() || w->objectName().isEmpty());
        EXPECT_EQ(w->objectName(), QString::fromLatin1(order[i]));
    }
}

TEST_F(SupplierEditorTest, EnterMovesOnAndSavesFromTheNotes)
{
    editor.show();
    QLineEdit *firma = child<QLineEdit>(&editor, "NewFirma");
    // A firm name makes saving possible; it is cleared later to test the notes without one.
    firma->setText(QStringLiteral("Mlýn"));
    // Every field, the address behind the fixed "http://" too, moves on.
    for (const auto &[from, to] : {std::pair{"NewFirma", "NewJmeno"}, std::pair{"NewEmail", "NewUrl"},
                                   std::pair{"NewUrl", "NewPoznamky"}}) {
        child<QWidget>(&editor, from)->setFocus();
        QTest::keyClick(child<QWidget>(&editor, from), Qt::Key_Return);
        EXPECT_EQ(editor.focusWidget()->objectName(), QString::fromLatin1(to)) << from;
        EXPECT_TRUE(editor.isVisible());
    }
    firma->clear();

    // The notes take no line break from Enter; without a name Enter moves on.
    QPlainTextEdit *notes = editor.notes();
    // With no firm and no names, Enter in the notes neither saves nor adds a line break.
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(notes->toPlainText(), QString());

    firma->setText(QStringLiteral("Mlýn"));
    QTest::keyClick(notes, Qt::Key_Return);
    // With a firm set, Enter in the notes accepts the dialog.
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST_F(SupplierEditorTest, EscCloses)
{
    editor.show();
    setField(&editor, "NewFirma", QStringLiteral("Mlýn"));
    // Escape closes the editor and rejects it, even with unsaved text.
    QTest::keyClick(child<QLineEdit>(&editor, "NewMesto"), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

} // namespace
