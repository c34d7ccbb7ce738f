/*
 * Tests how a band report is laid out into pages of positioned bands, measured on a 1×1 image at
 * printer resolution. The fixture builds a report with a page header, a column header, a wrapping
 * and stretching detail field and a COUNT summary. It feeds the report generated name rows and
 * filters each laid page's bands by kind. The tests check page breaks, repeated headers, the
 * column order of a two-column layout, rows grown by wrapped text, boxes that cut text, and right
 * alignment.
 */
#include "reports/reportlayout.h"

#include "reporttestutil.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace merkant;
using merkant::test::makeRows;

namespace {

// A measuring device at printer resolution and the printable area of A4 with 10 mm margins.
class ReportLayoutTest : public ::testing::Test {
protected:
    QImage device{1, 1, QImage::Format_RGB32};
    const QSizeF page{718.1, 1046.9};

    void SetUp() override
    {
        test::app();
        // 47244 dots per metre × 0,0254 m per inch ≈ 1200. Both axes are set, so text measures at
        // the same resolution across and down.
        device.setDotsPerMeterX(47244);   // 1200 per inch
        device.setDotsPerMeterY(47244);
    }

    // Header 50, column header 20, detail 100 with a name field, summary 30.
    static BandReport simpleReport(int columns)
    {
        BandReport r;
        r.columns = columns;
        r.pageHeader.height = 50;
        r.pageHeader.add(BandReport::label("nadpis", 0, 0, "Nadpis"));
        r.columnHeader.height = 20;
        r.columnHeader.add(BandReport::label("popis", 0, 0, "Název"));
        r.detail.height = 100;
        // Width 150 with wordWrap and stretch lets a long name wrap onto more lines and grow its
        // detail band, which the wrapped-field test relies on.
        BandElement name = BandReport::field("nazev", 0, 0, "name");
        name.width = 150;
        name.wordWrap = true;
        name.stretch = true;
        r.detail.add(name);
        r.summary.height = 30;
        // The summary counts rows, so it is laid once, after the last detail.
        r.summary.add(BandReport::expression("pocet", 0, 0, "COUNT(*)"));
        return r;
    }

    static ResultSet names(int count, const QString &text = "Položka")
    {
        std::vector<std::vector<QVariant>> rows;
        // Each row has one value in the single field called name, which the detail field reads,
        // numbered from 1 after the given text.
        for (int i = 0; i < count; ++i) rows.push_back({QString("%1 %2").arg(text).arg(i + 1)});
        return makeRows({"name"}, rows);
    }

    // The pointers point into p.bands, so they stay valid only while the layout owning the page
    // lives.
    static std::vector<const LaidBand *> bandsOf(const LaidPage &p, BandKind kind)
    {
        std::vector<const LaidBand *> out;
        for (const LaidBand &b : p.bands)
            if (b.kind == kind) out.push_back(&b);
        return out;
    }
};

TEST_F(ReportLayoutTest, OneColumnFillsPagesTopDownWithHeadersOnEachPage)
{
    const BandReport r = simpleReport(1);
    const ResultSet rows = names(20);
    ReportLayout layout(r, rows, &device, page);
    // (1046.9 - 50 - 20) / 100 = 9 rows a page: 9 + 9 + 2 and the summary
    ASSERT_EQ(layout.pageCount(), 3);
    for (const LaidPage &p : layout.pages()) {
        EXPECT_EQ(bandsOf(p, BandKind::PageHeader).size(), 1u);
        ASSERT_EQ(bandsOf(p, BandKind::ColumnHeader).size(), 1u);
        // The column header sits right below the 50-high page header on every page, not only on
        // the first.
        EXPECT_DOUBLE_EQ(bandsOf(p, BandKind::ColumnHeader)[0]->origin.y(), 50.0);
        for (const LaidBand *b : bandsOf(p, BandKind::Detail)) EXPECT_LE(b->origin.y() + b->height, page.height());
    }
    EXPECT_EQ(bandsOf(layout.pages()[0], BandKind::Detail).size(), 9u);
    EXPECT_EQ(bandsOf(layout.pages()[2], BandKind::Detail).size(), 2u);
    const auto summary = bandsOf(layout.pages()[2], BandKind::Summary);
    ASSERT_EQ(summary.size(), 1u);
    // The summary follows the two rows left for page 3: 70 for the headers plus 2 × 100.
    EXPECT_DOUBLE_EQ(summary[0]->origin.y(), 70.0 + 200.0);
}

TEST_F(ReportLayoutTest, TwoColumnsFillTheLeftColumnFirstThenTheRight)
{
    const BandReport r = simpleReport(2);
    const ResultSet rows = names(20);
    ReportLayout layout(r, rows, &device, page);
    // With two columns each page holds 2 × 9 = 18 rows, so 20 rows need two pages.
    ASSERT_EQ(layout.pageCount(), 2);
    const LaidPage &first = layout.pages()[0];
    // a column header in each column
    const auto headers = bandsOf(first, BandKind::ColumnHeader);
    ASSERT_EQ(headers.size(), 2u);
    // The right column starts at half the page width, 718,1 / 2 = 359,05.
    EXPECT_DOUBLE_EQ(headers[1]->origin.x(), page.width() / 2);
    const auto details = bandsOf(first, BandKind::Detail);
    ASSERT_EQ(details.size(), 18u);
    for (int i = 0; i < 18; ++i) {
        // Rows 0–8 fill the left column top down, and rows 9–17 continue at the top of the right
        // one. i % 9 gives the slot, so row 12 lands at y = 70 + 3 × 100 = 370.
        EXPECT_EQ(details[static_cast<size_t>(i)]->row, i);
        EXPECT_DOUBLE_EQ(details[static_cast<size_t>(i)]->origin.x(), i < 9 ? 0.0 : page.width() / 2) << i;
        EXPECT_DOUBLE_EQ(details[static_cast<size_t>(i)]->origin.y(), 70.0 + (i % 9) * 100.0) << i;
    }
    // the summary spans the page below the rows
    const auto summary = bandsOf(layout.pages()[1], BandKind::Summary);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_DOUBLE_EQ(summary[0]->origin.x(), 0.0);
    EXPECT_DOUBLE_EQ(summary[0]->origin.y(), 70.0 + 200.0);   // below the two rows left for page 2
}

TEST_F(ReportLayoutTest, WrappedFieldMakesItsRowTallerAndABoxCutsItsText)
{
    BandReport r = simpleReport(1);
    // A 16-high detail band is far lower than the wrapped name, so the row has to grow.
    r.detail.height = 16;
    BandElement *name = r.element("nazev");
    // The copy keeps wrapping but is fixed at 30 high and does not stretch. Placed at x = 300, it
    // shows how a fixed box cuts the same text.
    BandElement cut = *name;
    cut.name = "orez";
    cut.x = 300;
    cut.height = 30;
    cut.stretch = false;
    r.detail.add(cut);
    const QString longText = "velmi dlouhý název položky, který se nevejde do sloupce ani na dva řádky a pokračuje dál";
    const ResultSet rows = makeRows({"name"}, {{longText}, {QString("krátký")}});
    ReportLayout layout(r, rows, &device, page);
    const auto details = bandsOf(layout.pages()[0], BandKind::Detail);
    ASSERT_EQ(details.size(), 2u);
    const LaidItem &grown = details[0]->items[0];
    const LaidItem &clipped = details[0]->items[1];
    // items[0] is the stretching field and items[1] the cut copy, in the order they were added to
    // the band.
    ASSERT_GE(grown.lines.size(), 3u);
    QStringList words;
    for (const LaidLine &l : grown.lines) words << l.text;
    // Joining the wrapped lines with single spaces must give back the text, so wrapping splits
    // only at spaces and loses no word.
    EXPECT_EQ(words.join(' '), longText);
    // The first row grows past its set height, the second row starts exactly where the first ends,
    // and the short second name keeps the set 16.
    EXPECT_GT(details[0]->height, 16.0 + 20.0);
    EXPECT_DOUBLE_EQ(details[1]->origin.y(), details[0]->origin.y() + details[0]->height);
    EXPECT_DOUBLE_EQ(details[1]->height, 16.0);
    // the cut box keeps only the whole lines that fit its 30 pixels
    EXPECT_EQ(clipped.lines.size(), 2u);
    EXPECT_EQ(clipped.lines[0].text, grown.lines[0].text);
}

TEST_F(ReportLayoutTest, RightAlignedTextEndsAtItsAnchor)
{
    BandReport r = simpleReport(1);
    // x = 428 is the right edge of the text. The mask prints two decimals after a comma and a
    // no-break space for thousands, so 1234,5 becomes 1 234,50.
    r.detail.add(BandReport::field("cena", 428, 0, "price", {}, ReportAlign::Right, ",0.00;-,0.00"));
    const ResultSet rows = makeRows({"name", "price"}, {{QString("a"), 1234.5}, {QString("b"), 5.0}});
    ReportLayout layout(r, rows, &device, page);
    const auto details = bandsOf(layout.pages()[0], BandKind::Detail);
    for (const LaidBand *b : details) {
        const LaidItem &item = b->items[1];
        EXPECT_NEAR(item.box.right(), 428.0, 1e-6);
        // The first line starts at the box's left edge, so the box is just as wide as its text and
        // ends at the anchor.
        EXPECT_NEAR(item.lines[0].x, 428.0 - item.box.width(), 1e-6);
    }
    EXPECT_EQ(details[0]->items[1].lines[0].text, QString("1\u00a0234,50"));
}

} // namespace
