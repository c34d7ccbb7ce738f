#include "widgets/numberedit.h"

#include "support/testapp.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace merkant;
using namespace Qt::StringLiterals;

namespace {

Currency cur(const char *text)
{
    Currency c;
    EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), &c)) << text;
    return c;
}

struct TypedCase {
    const char16_t *typed;
    bool valid;
    const char *value; // the value after typing; for an invalid text the earlier value 7,5
};

// Every number field of the program reads its text by one rule: these texts
// are what users type into limits, prices and quantities.
const TypedCase kTypedCases[] = {
    {u"12,5", true, "12.5"},
    {u"12.5", true, "12.5"},
    {u"-3", true, "-3"},
    {u"0,12345", true, "0.1235"},
    {u"1 234,5", true, "1234.5"},
    {u"1\u00a0234\u00a0567,25", true, "1234567.25"},
    {u"1 234,50 Kč", true, "1234.5"},
    {u"15Kč", true, "15"},
    {u"  42  ", true, "42"},
    {u",5", true, "0.5"},
    {u"999 999 999", true, "999999999"},
    {u"-999999999", true, "-999999999"},
    {u"", true, "0"},
    {u"   ", true, "0"},
    // Bad texts: refused, never read as 0.
    {u"12,5,3", false, "7.5"},
    {u"abc", false, "7.5"},
    {u"1.234,5", false, "7.5"},
    {u"1.234.567", false, "7.5"},
    {u"10 ks", false, "7.5"},
    {u"12 34", false, "7.5"},
    {u"12a", false, "7.5"},
    {u"-", false, "7.5"},
    {u",", false, "7.5"},
    {u"Kč", false, "7.5"},
    {u"1e5", false, "7.5"},
    {u"0x10", false, "7.5"},
    // Out of range or beyond what a Currency holds.
    {u"1 000 000 000", false, "7.5"},
    {u"-1000000000", false, "7.5"},
    {u"99999999999999999", false, "7.5"},
    {u"99999999999999999999999999", false, "7.5"},
};

TEST(NumberEdit, ReadsTypedTextsTheCzechWay)
{
    test::app();
    for (const TypedCase &c : kTypedCases) {
        NumberEdit edit(4, u",0.0000;-,0.0000"_s);
        edit.setValue(cur("7.5"));
        QSignalSpy validity(&edit, &NumberEdit::validityChanged);
        edit.setText(QString::fromUtf16(c.typed));
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(edit.isValid(), c.valid) << typed.toStdString();
        EXPECT_EQ(edit.value(), cur(c.value)) << typed.toStdString();
        EXPECT_EQ(validity.count(), c.valid ? 0 : 1) << typed.toStdString();
        EXPECT_EQ(edit.property("invalid").toBool(), !c.valid) << typed.toStdString();
    }
}

TEST(NumberEdit, TypingKeysIntoAFocusedFieldAndLeavingIt)
{
    test::app();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new NumberEdit(4, u",0.0000;-,0.0000"_s, &window);
    auto *other = new NumberEdit(2, u",0.00 Kč"_s, &window);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->setValue(cur("10"));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    EXPECT_EQ(edit->selectedText(), u"10"_s);
    QTest::keyClicks(edit, u"12,5,3"_s);
    EXPECT_FALSE(edit->isValid());
    other->setFocus();
    // The refused text stays in view, marked, instead of a formatted zero.
    EXPECT_EQ(edit->text(), u"12,5,3"_s);
    EXPECT_FALSE(edit->isValid());
    EXPECT_EQ(edit->value(), cur("10"));

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, u"1234,5"_s);
    EXPECT_TRUE(edit->isValid());
    other->setFocus();
    EXPECT_EQ(edit->text(), u"1\u00a0234,5000"_s);
    EXPECT_EQ(edit->value(), cur("1234.5"));
}

TEST(NumberEdit, RangeAndDecimals)
{
    test::app();
    NumberEdit edit(2, u",0.00"_s);
    edit.setRange(Currency(), cur("100"));
    edit.setText(u"-1"_s);
    EXPECT_FALSE(edit.isValid());
    edit.setText(u"100"_s);
    EXPECT_TRUE(edit.isValid());
    // Narrowing the range judges the text already there.
    edit.setRange(Currency(), cur("50"));
    EXPECT_FALSE(edit.isValid());
    edit.setRange(Currency(), cur("500"));
    EXPECT_TRUE(edit.isValid());
    // The field keeps its own decimals, rounding half away from zero.
    edit.setText(u"2,675"_s);
    EXPECT_EQ(edit.value(), cur("2.68"));
    edit.setText(u"-2,675"_s);
    EXPECT_FALSE(edit.isValid());
    // A value set from code outside the range is marked too.
    edit.setValue(cur("600"));
    EXPECT_FALSE(edit.isValid());
    edit.setValue(cur("6"));
    EXPECT_TRUE(edit.isValid());
    EXPECT_EQ(edit.text(), u"6,00"_s);
}

} // namespace
