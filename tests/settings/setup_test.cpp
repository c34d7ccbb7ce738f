/*
 * Tests the setup dialog: its defaults and stored values, the rules that enable and clear
 * dependent controls, margin validation, and saving to the CP1250 setup file. Values are seeded
 * through the settings setters before open(), and after save() they are read back per section and
 * key with setupValue. The later tests check that a save is all or nothing. They cover an
 * unwritable file, a registry that refuses the record and a value CP1250 cannot encode, and in
 * each case nothing changes. The last test opens the dialog through the registered Settings
 * command and checks that the data module's base statements pick up a new margin.
 */
#include "setupfixture.h"

#include "settings/registerscreens.h"
#include "settings/setupvalues.h"
#include "storage/clock.h"
#include "storage/cp1250.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/numberedit.h"

#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace merkant;
using namespace merkant::test;

namespace {

class SetupTest : public SetupFixture {
protected:
    QComboBox *list(const char *name) const { return child<QComboBox>(name); }
    QSpinBox *spin(const char *name) const { return child<QSpinBox>(name); }
    // Pricing line n has its margin field named MarzePc followed by n.
    NumberEdit *margin(int n) const { return child<NumberEdit>(QStringLiteral("MarzePc%1").arg(n)); }
    QStringList items(const char *name) const
    {
        QStringList out;
        for (int i = 0; i < list(name)->count(); ++i) out << list(name)->itemText(i);
        return out;
    }
    // Ctrl+A and Backspace empty the spin box first, so it ends up holding exactly the typed text;
    // empty text leaves it blank and uncommitted until Return.
    void typeInto(QSpinBox *s, const QString &text)
    {
        QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(s, Qt::Key_Backspace);
        if (!text.isEmpty()) QTest::keyClicks(s, text);
    }
};

TEST_F(SetupTest, AMissingSetupFileShowsEveryDefault)
{
    open();
    EXPECT_EQ(dialog->currentPage(), 0);
    const struct {
        const char *name;
        bool checked;
        bool enabled;
    } expected[] = {
        {"CheckBox7", false, true},  {"CheckBox9", true, true},   {"RadioButton1", true, true},
        {"RadioButton2", false, true}, {"CheckBox14", false, true}, {"CheckBox19", false, true},
        {"CheckBox16", false, true}, {"CheckBox1", true, true},   {"CheckBox3", true, true},
        {"CheckBox2", true, true},   {"Pcs0", true, true},        {"MPc0", false, true},
        {"Zok0", false, false},      {"ZokN0", true, false},      {"ZokC0", false, false},
        {"Pr_hl_ceny0", true, true}, {"Vd_hl_ceny0", true, true}, {"Vd_pr_hl_ceny0", true, true},
    };
    for (const auto &e : expected) {
        auto *b = child<QAbstractButton>(QString::fromLatin1(e.name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isChecked(), e.checked) << e.name;
        EXPECT_EQ(b->isEnabled(), e.enabled) << e.name;
    }
    // CheckBox14 and CheckBox3 keep their values but are hidden.
    EXPECT_FALSE(box("CheckBox14")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(box("CheckBox3")->isVisibleTo(dialog.get()));
    EXPECT_EQ(margin(2)->value().toDouble(), 150);
    EXPECT_FALSE(margin(2)->isEnabled());
    // Each VAT list is "0", then SpinEdit2's rate, then SpinEdit1's rate: 0, 5, 19.
    EXPECT_EQ(items("cdphv"), QStringList({"0", "5", "19"}));
    EXPECT_EQ(items("cdphp"), QStringList({"0", "5", "19"}));
    EXPECT_FALSE(list("cdphv")->isEnabled()) << "not a VAT payer";
    EXPECT_EQ(spin("SpinEdit1")->value(), 19);
    EXPECT_EQ(spin("SpinEdit2")->value(), 5);
}

TEST_F(SetupTest, StoredValuesAreShown)
{
    ASSERT_TRUE(settings.setMpc(1, true));
    ASSERT_TRUE(settings.setPcs(1, false));
    ASSERT_TRUE(settings.setMarzePc(1, 35));
    ASSERT_TRUE(settings.setZok(1, true));
    ASSERT_TRUE(settings.setMany(80));
    ASSERT_TRUE(settings.setEchoClose(false));
    ASSERT_TRUE(settings.setDphPl(true));
    ASSERT_TRUE(settings.setDphZ(21));
    ASSERT_TRUE(settings.setDphSn(12));
    ASSERT_TRUE(settings.setDphVyr(2));
    ASSERT_TRUE(settings.setDphProd(1));
    ASSERT_TRUE(settings.setVdPrHlCeny(2));
    open();
    EXPECT_TRUE(radio("MPc1")->isChecked());
    EXPECT_EQ(margin(1)->value().toDouble(), 35);
    EXPECT_TRUE(margin(1)->isEnabled());
    EXPECT_TRUE(box("Zok1")->isChecked());
    EXPECT_TRUE(radio("ZokN1")->isEnabled());
    EXPECT_EQ(margin(0)->value().toDouble(), 80) << "none stored: the value of \"many\"";
    EXPECT_FALSE(radio("RadioButton1")->isEnabled());
    // dph_sn 12 and dph_z 21 fill items 1 and 2; DphVyr 2 and DphProd 1 are the selected indexes.
    EXPECT_EQ(items("cdphv"), QStringList({"0", "12", "21"}));
    EXPECT_EQ(list("cdphv")->currentIndex(), 2);
    EXPECT_EQ(list("cdphp")->currentIndex(), 1);
    EXPECT_TRUE(list("cdphv")->isEnabled());
    EXPECT_TRUE(radio("Vd_pr_hl_ceny2")->isChecked());
}

TEST_F(SetupTest, ControlRules)
{
    open();
    box("CheckBox9")->click();
    EXPECT_FALSE(radio("RadioButton1")->isEnabled());
    EXPECT_FALSE(radio("RadioButton2")->isEnabled());
    box("CheckBox9")->click();
    EXPECT_TRUE(radio("RadioButton2")->isEnabled());

    // Margin pricing enables the margin and rounding; fixed prices clear and disable them.
    radio("MPc0")->click();
    EXPECT_TRUE(margin(0)->isEnabled());
    EXPECT_TRUE(box("Zok0")->isEnabled());
    // Each pricing line enables only its own margin.
    EXPECT_FALSE(margin(1)->isEnabled()) << "lines are independent";
    box("Zok0")->click();
    EXPECT_TRUE(radio("ZokN0")->isEnabled());
    // ZokN0 and ZokC0 form one exclusive pair, apart from the MPc0 and Pcs0 pair.
    radio("ZokC0")->click();
    EXPECT_FALSE(radio("ZokN0")->isChecked());
    EXPECT_TRUE(radio("MPc0")->isChecked()) << "the rounding pair does not touch the pricing pair";
    // Switching back to fixed prices clears and disables the rounding and disables the margin.
    radio("Pcs0")->click();
    EXPECT_FALSE(box("Zok0")->isChecked());
    EXPECT_FALSE(box("Zok0")->isEnabled());
    EXPECT_FALSE(margin(0)->isEnabled());
    EXPECT_FALSE(radio("ZokN0")->isEnabled());

    // The VAT payer switch enables the VAT controls and resets both lists.
    box("CheckBox16")->click();
    EXPECT_TRUE(list("cdphp")->isEnabled());
    EXPECT_TRUE(spin("SpinEdit1")->isEnabled());
    list("cdphv")->setCurrentIndex(2);
    list("cdphp")->setCurrentIndex(1);
    // Turning off VAT payer status both disables the lists and sets them back to index 0.
    box("CheckBox16")->click();
    EXPECT_FALSE(list("cdphv")->isEnabled());
    EXPECT_EQ(list("cdphv")->currentIndex(), 0);
    EXPECT_EQ(list("cdphp")->currentIndex(), 0);
}

TEST_F(SetupTest, SpinEditsRenameTheirItemInBothListsAndTheSelectedRateIsSaved)
{
    ASSERT_TRUE(settings.setDphPl(true));
    open();
    list("cdphv")->setCurrentIndex(2);
    list("cdphp")->setCurrentIndex(1);
    // Typing a rate renames its item in both lists, and the current selections stay where they
    // were.
    typeInto(spin("SpinEdit1"), "21");
    EXPECT_EQ(items("cdphv"), QStringList({"0", "5", "21"}));
    EXPECT_EQ(items("cdphp"), QStringList({"0", "5", "21"}));
    EXPECT_EQ(list("cdphv")->currentIndex(), 2);
    EXPECT_EQ(list("cdphp")->currentIndex(), 1);

    // An emptied spin edit leaves the lists alone until it is left; then it is 0.
    typeInto(spin("SpinEdit2"), "");
    EXPECT_EQ(items("cdphp"), QStringList({"0", "5", "21"}));
    // Return commits the empty box as 0, and only then does item 1 become "0".
    QTest::keyClick(spin("SpinEdit2"), Qt::Key_Return);
    EXPECT_EQ(spin("SpinEdit2")->value(), 0);
    EXPECT_EQ(items("cdphp"), QStringList({"0", "0", "21"}));

    ASSERT_TRUE(dialog->save());
    const struct {
        const char *key;
        const char *value;
    } expected[] = {{"dph_z", "21"}, {"dph_sn", "0"}};
    // Each list stores its index and, next to it, the rate of the selected item: DphVyr 2 with 21,
    // DphProd 1 with 0.
    for (const auto &e : expected) EXPECT_EQ(setupValue("Vozer_hl", e.key), e.value) << e.key;
    EXPECT_EQ(setupValue("Vozer_str", "DphVyr"), "2");
    EXPECT_EQ(setupValue("Vozer_str", "DphVyrPr"), "21");
    EXPECT_EQ(setupValue("Vozer_str", "DphProd"), "1");
    EXPECT_EQ(setupValue("Vozer_str", "DphProdPr"), "0");
}

TEST_F(SetupTest, ManyIsWrittenOnlyUnderMarginPricingOfTheProductWarehouse)
{
    struct Case {
        const char *name;
        const char *choose;
        const char *many;
        const char *marze2;
    };
    const Case cases[] = {
        {"margin", "MPc2", "42", "42"},
        {"fixed prices", "Pcs2", "<missing>", "<missing>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a missing file, so a key left absent shows as the "<missing>" the
        // cases expect.
        QFile::remove(setupPath());
        open();
        radio("MPc2")->click();
        // 41.6 is stored as 42, matching the marze2 value the margin case expects.
        margin(2)->setValue(Currency::fromDouble(41.6));   // the field keeps whole numbers
        radio(c.choose)->click();
        ASSERT_TRUE(dialog->save());
        EXPECT_EQ(setupValue("Setup", "many"), c.many);
        EXPECT_EQ(setupValue("Vozer_hl", "MarzePc2"), c.marze2);
        EXPECT_EQ(setupValue("Vozer_hl", "MPc2"), QString(c.choose) == "MPc2" ? "1" : "0");
    }
}

TEST_F(SetupTest, AMarginThatIsNoNumberOrOutOfRangeIsRefused)
{
    // A non-number, two commas, a value below -100 and one above 99 999 are all refused.
    for (const char *typedText : {"abc", "12,5,3", "-101", "100000"}) {
        SCOPED_TRACE(typedText);
        prompter.clear();
        open();
        radio("MPc1")->click();
        margin(1)->setText(QString::fromUtf8(typedText));
        EXPECT_FALSE(dialog->save());
        ASSERT_NE(prompter.last(), nullptr);
        EXPECT_EQ(prompter.last()->text, "** !! POZOR !! **\r\n\nMarže musí být číslo od -100 do 99 999 % !");
        // The refusal switches to the margin page and creates no setup file.
        EXPECT_EQ(dialog->currentPage(), 1);
        EXPECT_FALSE(QFileInfo::exists(setupPath()));
    }
}

TEST_F(SetupTest, SavingWritesEveryOwnedKeyInOrder)
{
    open();
    radio("MPc1")->click();
    ASSERT_TRUE(dialog->save());
    QFile f(setupPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = cp1250::decode(f.readAll());
    EXPECT_EQ(text,
              "[Vozer_inventura]\r\nhl_print=1\r\nhl_nak_cena=1\r\nhl_col_rozdil=1\r\n\r\n"
              "[Vozer_hl]\r\nstart_max=0\r\necho_close=1\r\nManualHl=0\r\necho_close_klasic=1\r\necho_close_zal=0\r\n"
              "kont=0\r\ndph_z=19\r\ndph_sn=5\r\nPr_hl_ceny=0\r\nVd_hl_ceny=0\r\nVd_pr_hl_ceny=0\r\n"
              "MPc0=0\r\nZok0=0\r\nPcs0=1\r\nZokN0=1\r\nZokC0=0\r\n"
              "MPc1=1\r\nMarzePc1=150\r\nZok1=0\r\nPcs1=0\r\nZokN1=1\r\nZokC1=0\r\n"
              "MPc2=0\r\nZok2=0\r\nPcs2=1\r\nZokN2=1\r\nZokC2=0\r\n\r\n"
              "[Vozer_str]\r\nDphPl=0\r\nDphVyr=0\r\nDphProd=0\r\nDphVyrPr=0\r\nDphProdPr=0\r\n");
}

TEST_F(SetupTest, ARoundTripKeepsEveryLineTheDialogDoesNotOwn)
{
    const QByteArray original = cp1250::encode(
        "; Nastavení skladu – ruční poznámka\r\n"
        "[Vozer_hl]\r\n"
        "SubDir=C:\\Zálohy\\Šárka\\\r\n"
        "MPc0=1\r\n"
        "MarzePc0=12,5\r\n"
        "neznámý klíč=žluťoučký kůň\r\n"
        "řádek bez rovnítka\r\n"
        "\r\n"
        "[Cizí sekce]\r\n"
        "a=b\r\n");
    // The setup file lives in a data subfolder, which must exist before the file is written by
    // hand.
    QDir().mkpath(dir.filePath("data"));
    {
        QFile f(setupPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    open();
    // The stored 12,5 is shown rounded to 13 in the whole-number field.
    EXPECT_EQ(margin(0)->value().toDouble(), 13) << "a whole-number field";
    margin(0)->setValue(Currency::fromDouble(12));
    ASSERT_TRUE(dialog->save());

    const QByteArray after = fileBytes(setupPath());
    EXPECT_FALSE(after.contains("\n\n")) << "CR LF only";
    // Equal counts of CRLF and LF mean no line ends in a bare LF.
    EXPECT_EQ(after.count("\r\n"), after.count('\n'));
    const QList<QByteArray> lines = after.split('\n');
    // Splitting on LF leaves the CR on each line, so the original lines, CR included, must appear
    // unchanged apart from MarzePc0.
    for (const QByteArray &line : original.split('\n')) {
        if (line.startsWith("MarzePc0")) continue;
        EXPECT_TRUE(lines.contains(line)) << cp1250::decode(line).toStdString();
    }
    EXPECT_TRUE(lines.contains(QByteArray("MarzePc0=12\r")));
    // The comment line and the order of the start of the file are kept, not only the lines
    // themselves.
    EXPECT_TRUE(after.startsWith(cp1250::encode("; Nastavení skladu – ruční poznámka\r\n[Vozer_hl]\r\nSubDir=")));
}

// Makes a file unwritable even for root; false when this machine cannot.
bool makeUnwritable(const QString &path)
{
    // Dropping the write bits is enough for a normal user; root can still write, so the immutable
    // attribute is tried next, and an append probe confirms the result.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!QFileInfo(path).isWritable()) return true;
    // QProcess::execute returns the exit code, or a negative value if chattr cannot be started;
    // either way the test is skipped.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0) return false;
    QFile probe(path);
    return !probe.open(QIODevice::Append);
}

void makeWritable(const QString &path)
{
    // Undoes both steps; a failing chattr is ignored, since the attribute may never have been set.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SetupTest, AReadOnlySetupFileLeavesEverythingAsItWas)
{
    ASSERT_TRUE(settings.setStartMax(true));
    const QByteArray before = fileBytes(setupPath());
    if (!makeUnwritable(setupPath())) GTEST_SKIP() << "cannot make a file read-only here";
    open();
    box("CheckBox19")->click();
    edit("Edit1")->setText("heslo");
    edit("Edit2")->setText("heslo");
    box("CheckBox7")->click();
    const bool saved = dialog->save();
    // Writable again before any assertion, so an ASSERT that returns early cannot leave a locked
    // file in the temporary directory.
    makeWritable(setupPath());
    EXPECT_FALSE(saved);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_NE(prompter.last(), nullptr);
    // hl_print is the first key a save writes, so the failure is reported there and nothing else
    // is attempted.
    EXPECT_EQ(prompter.last()->text, "** !! POZOR !! **\r\n\nNastavení nebylo uloženo: hodnotu \"hl_print\" nelze zapsat do "
                                     "souboru data\\setup.ini.\r\nŽádné nastavení nebylo změněno.");
    EXPECT_EQ(fileBytes(setupPath()), before);
    EXPECT_FALSE(key.readString("PrPs").has_value());
    EXPECT_EQ(afterSaves, 0);
}

// A directory placed where the key's file belongs makes the registry write fail after the setup
// file was written, so the setup file must be restored.
TEST_F(SetupTest, ARegistryThatRefusesTheRecordUndoesTheSetupFile)
{
    ASSERT_TRUE(settings.setStartMax(true));
    const QByteArray before = fileBytes(setupPath());
    QDir().mkpath(dir.filePath("registry/Skl.conf"));   // a folder where the key's file belongs
    open();
    box("CheckBox19")->click();
    edit("Edit1")->setText("heslo");
    edit("Edit2")->setText("heslo");
    box("CheckBox7")->click();
    EXPECT_FALSE(dialog->save());
    ASSERT_NE(prompter.last(), nullptr);
    EXPECT_TRUE(prompter.last()->text.contains("hodnotu \"PrPs\" nelze zapsat do registru")) << prompter.last()->text.toStdString();
    EXPECT_EQ(fileBytes(setupPath()), before) << "\"kont\" on without a stored password would lock the user out";
}

TEST_F(SetupTest, AValueOutsideTheCodePageIsNamedAndNothingIsWritten)
{
    ASSERT_TRUE(settings.setStartMax(true));
    const QByteArray before = fileBytes(setupPath());
    settings::SetupValues v = settings::loadSetupValues(settings, key);
    v.kont = true;
    v.password = v.confirmation = QStringLiteral("heslo");
    // A character CP1250 cannot encode; the failure must name this key and leave both the file and
    // the registry untouched.
    v.dphProdPr = QStringLiteral("中");
    QString failure;
    EXPECT_FALSE(settings::saveSetupValues(v, settings, key, &failure));
    EXPECT_TRUE(failure.contains("hodnotu \"DphProdPr\" nelze zapsat")) << failure.toStdString();
    EXPECT_EQ(fileBytes(setupPath()), before);
    EXPECT_FALSE(key.readString("PrPs").has_value());
}

TEST_F(SetupTest, TheSettingsCommandRebuildsTheBaseStatementsWithNewMargins)
{
    FixedClock clock;
    TDM dm(dir.path() + "/", prompter, clock);
    dm.initStorage();
    // Before saving, the base statement for warehouse 0 has no margin multiplier.
    ASSERT_FALSE(dm.baseSql(0).contains("s_in_mon * (")) << dm.baseSql(0).toStdString();

    ScreenRegistry registry;
    settings::registerScreens(registry);
    const ScreenCommand *command = registry.find(Command::Settings);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->run);
    AppContext ctx{dm, prompter, clock, dir.path() + "/", nullptr, nullptr};
    ctx.registryFile = dir.filePath("registry/Skl.conf");
    bool saved = false;
    // command->run blocks in the modal dialog's event loop, so a zero-delay timer drives the
    // dialog from inside that loop; an ASSERT failing here only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<settings::Tsetup *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChild<QRadioButton *>("MPc0")->click();
        d->findChild<NumberEdit *>("MarzePc0")->setValue(Currency::fromDouble(20));
        saved = d->save();
    });
    command->run(ctx, OpenRequest{});
    EXPECT_TRUE(saved);
    EXPECT_TRUE(dm.baseSql(0).contains("s_in_mon * (1.200) as s_out_mon")) << dm.baseSql(0).toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("data"))) << "the dialog keeps its placement";
}

} // namespace
