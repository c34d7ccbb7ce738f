/*
 * Lays a band report out into pages before anything is painted. The constructor compiles the
 * enabled elements of each enabled band once, resolving field indexes and binding expressions to
 * the rows. It then opens a page with startPage, builds one detail band per record through
 * makeBand and placeDetail, and ends with the summary band. makeBand gets texts from elementText,
 * wraps them in layOutText and pushes items below grown ones down; placeDetail fills columns top
 * to bottom and uses splitOff to carry an overtall row on. Positions stay in report pixels,
 * relative to their band, until paintPage scales them by m_scale.
 */
#include "reports/reportlayout.h"

#include "storage/displaymask.h"
#include "storage/czechformat.h"
#include "storage/resultset.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace merkant {

namespace {

// Inner spacing of framed texts, in report pixels.
constexpr double kFrameInsetX = 2.0;
// Elements whose tops lie this close below another's design bottom count as under it.
constexpr double kRowTolerance = 1.5;
// The vertical counterpart of kFrameInsetX; both apply only to elements with a frame.
constexpr double kFrameInsetY = 1.0;

// Packs size, bold and italic into one integer, used as the cache key and to notice font changes
// while painting. The size is counted in quarter points and multiplied by 4, and the two low
// values hold bold (2) and italic (1). Example: 8.0 pt bold upright gives lround(32) * 4 + 2 =
// 130. Sizes that round to the same quarter point share a key and so share one cached font.
int fontKey(const ReportFont &f)
{
    return static_cast<int>(std::lround(f.pointSize * 4)) * 4 + (f.bold ? 2 : 0) + (f.italic ? 1 : 0);
}

// True only for the four variant types listed; a number stored as a string is not caught here, and
// elementText parses that case separately.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

} // namespace

// Caches fonts with their metrics by fontKey; all are built in one family and measured against one
// device, so wrapping and painting use the same font objects.
struct ReportLayout::Fonts {
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
    };
    QString family;
    const QPaintDevice *device = nullptr;
    // A std::map keeps references returned by get valid when later entries are inserted.
    std::map<int, Entry> entries;

    // A hit returns the cached entry; a miss builds the font with hinting and kerning off,
    // measures it against the stored device and returns a reference into the map.
    const Entry &get(const ReportFont &f)
    {
        const int key = fontKey(f);
        auto it = entries.find(key);
        if (it != entries.end()) return it->second;
        QFont font(family);
        font.setPointSizeF(f.pointSize);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        return entries.emplace(key, Entry{font, QFontMetricsF(font, device)}).first->second;
    }
};

// An element prepared once per layout: field is the column index for Field elements (-1 when the
// name is blank), expression is bound to the rows for Expression elements, and other kinds use
// neither.
struct ReportLayout::Compiled {
    const BandElement *element = nullptr;
    ReportExpression expression;
    int field = -1;
};

// element pointers in the compiled vectors point into report's bands, so the report must outlive
// the layout and keep its bands unchanged meanwhile.
ReportLayout::ReportLayout(const BandReport &report, const ResultSet &rows, const QPaintDevice *device, QSizeF pageSize)
    : m_report(report), m_rows(rows), m_pageSize(pageSize), m_fonts(std::make_unique<Fonts>())
{
    // Device pixels per report pixel; every measurement taken at device DPI is divided by it to
    // get report pixels.
    m_scale = device->logicalDpiX() / kReportDpi;
    m_fonts->family = report.fontFamily.isEmpty() ? BandReport::defaultFontFamily() : report.fontFamily;
    m_fonts->device = device;

    // A disabled band yields an empty vector, and disabled elements are skipped, so neither takes
    // space or prints.
    auto compile = [&](const Band &band, std::vector<Compiled> &out) {
        if (!band.enabled) return;
        for (const BandElement &e : band.elements) {
            if (!e.enabled) continue;
            Compiled c;
            c.element = &e;
            if (e.kind == ElementKind::Field) {
                // The field name is trimmed before lookup; a blank name gives -1, which
                // elementText prints as empty text.
                c.field = e.text.trimmed().isEmpty() ? -1 : rows.fieldIndex(e.text.trimmed());
            } else if (e.kind == ElementKind::Expression) {
                c.expression = ReportExpression(e.text);
                c.expression.bind(rows);
            }
            out.push_back(std::move(c));
        }
    };
    compile(report.pageHeader, m_pageHeader);
    compile(report.title, m_title);
    compile(report.columnHeader, m_columnHeader);
    compile(report.detail, m_detail);
    compile(report.summary, m_summary);

    // At least one column, even when report.columns is zero or negative; each column gets an equal
    // share of the width, e.g. 700 wide with 2 columns gives 350.
    const int columns = std::max(1, report.columns);
    const double columnWidth = m_pageSize.width() / columns;
    // Holds the next free y of each column on the current page; startPage sets the values below
    // the headers.
    m_columnY.assign(static_cast<size_t>(columns), 0.0);

    // A page must exist before any band is placed, because place appends to m_pages.back().
    startPage();
    if (report.detail.enabled) {
        for (int row = 0; row < rows.recordCount(); ++row) {
            // Each record's band is built first, with its grown height; placeDetail then chooses
            // its column and page.
            placeDetail(makeBand(BandKind::Detail, report.detail, m_detail, row, m_pages.back().number), columnWidth);
        }
    }
    if (report.summary.enabled) {
        LaidBand band = makeBand(BandKind::Summary, report.summary, m_summary, rows.recordCount() - 1,
                                 m_pages.back().number);
        // The summary starts below the lowest column used so far on this page: with columns ending
        // at 300 and 250 and m_column 1, y is 300.
        double y = *std::max_element(m_columnY.begin(), m_columnY.begin() + m_column + 1);
        // When a later column was reached or the current one holds a band, an overflowing summary
        // moves to a new page; on a page with no detail rows it stays even if it overflows.
        const bool pageHasRows = m_column > 0 || m_columnUsed;
        if (y + band.height > m_pageSize.height() && pageHasRows) {
            startPage();
            // After startPage, column 0's y lies just below the headers; the summary spans the
            // page from x 0.
            y = m_columnY[0];
        }
        place(std::move(band), 0.0, y);
    }
}

ReportLayout::~ReportLayout() = default;

QFont ReportLayout::font(const ReportFont &f) const { return m_fonts->get(f).font; }

// Appends a page numbered from 1, then stacks the page header, the title (first page only) and one
// column header per column; each column's free y starts below its header, and the column cursor
// goes back to the first column.
void ReportLayout::startPage()
{
    LaidPage page;
    page.number = static_cast<int>(m_pages.size()) + 1;
    m_pages.push_back(std::move(page));
    double y = 0.0;
    if (m_report.pageHeader.enabled) {
        LaidBand b = makeBand(BandKind::PageHeader, m_report.pageHeader, m_pageHeader, -1, m_pages.back().number);
        const double h = b.height;
        place(std::move(b), 0.0, y);
        y += h;
    }
    if (m_pages.size() == 1 && m_report.title.enabled) {
        // The title is evaluated at row 0, or -1 when there are no rows, and always with page
        // number 1.
        LaidBand b = makeBand(BandKind::Title, m_report.title, m_title, m_rows.isEmpty() ? -1 : 0, 1);
        const double h = b.height;
        place(std::move(b), 0.0, y);
        y += h;
    }
    const int columns = static_cast<int>(m_columnY.size());
    const double columnWidth = m_pageSize.width() / columns;
    for (int c = 0; c < columns; ++c) {
        double top = y;
        if (m_report.columnHeader.enabled) {
            LaidBand b = makeBand(BandKind::ColumnHeader, m_report.columnHeader, m_columnHeader, -1,
                                  m_pages.back().number);
            top += b.height;
            // Every column gets its own copy of the column header at x = c * columnWidth, placed
            // below the page header and title.
            place(std::move(b), c * columnWidth, y);
        }
        m_columnY[static_cast<size_t>(c)] = top;
    }
    m_column = 0;
    m_columnUsed = false;
}

// Places one detail band in the current column, moving on to further columns or pages as needed.
void ReportLayout::placeDetail(LaidBand band, double columnWidth)
{
    const int columns = static_cast<int>(m_columnY.size());
    // Moves one column right while columns remain, otherwise starts a page, which resets m_column
    // to 0; either way the new column counts as unused.
    auto nextColumn = [&] {
        if (m_column + 1 < columns) ++m_column;
        else startPage();
        m_columnUsed = false;
    };
    // A band that does not fit moves on only when the current column already holds something; in
    // an empty column it stays and is split instead.
    if (m_columnY[static_cast<size_t>(m_column)] + band.height > m_pageSize.height() && m_columnUsed) nextColumn();
    // A row taller than a whole column continues in the next one: its grown
    // texts are split between lines, so nothing is lost at the page edge.
    for (;;) {
        double &top = m_columnY[static_cast<size_t>(m_column)];
        const double available = m_pageSize.height() - top;
        // The loop ends once the remaining part fits the space left in the column.
        if (band.height <= available) break;
        LaidBand rest = splitOff(band, available);
        // An empty rest means splitOff moved nothing (no line overflows, or not even the first
        // fits); the band is then placed whole and runs past the bottom.
        if (rest.items.empty()) break;
        place(std::move(band), m_column * columnWidth, top);
        // Marks the column full, so nothing more is placed under the split band.
        top = m_pageSize.height();
        m_columnUsed = true;
        nextColumn();
        band = std::move(rest);
    }
    double &top = m_columnY[static_cast<size_t>(m_column)];
    const double h = band.height;
    place(std::move(band), m_column * columnWidth, top);
    top += h;
    m_columnUsed = true;
}

LaidBand ReportLayout::splitOff(LaidBand &band, double available)
{
    LaidBand rest;
    rest.kind = band.kind;
    rest.row = band.row;
    bool overflow = false;
    for (const LaidItem &item : band.items)
        for (const LaidLine &line : item.lines) overflow = overflow || line.bottom > available;
    // Only text lines are checked; a frame or fill reaching past available does not cause a split
    // on its own.
    if (!overflow) return rest;
    // The rest starts at the top of the first line that does not fit whole.
    double cut = available;
    for (const LaidItem &item : band.items)
        for (const LaidLine &line : item.lines)
            if (line.bottom > available) cut = std::min(cut, line.top);
    if (cut <= 0.0) return rest;   // not even one line fits: nothing to gain by splitting
    std::vector<LaidItem> kept;
    for (LaidItem &item : band.items) {
        // Items ending at or above the cut stay unchanged.
        if (item.box.bottom() <= cut) {
            kept.push_back(std::move(item));
            continue;
        }
        LaidItem tail;
        tail.element = item.element;
        // The tail's box starts at 0 in the rest, or lower when the item began below the cut, and
        // covers only the part below the cut.
        tail.box = QRectF(item.box.x(), std::max(0.0, item.box.y() - cut), item.box.width(),
                          item.box.bottom() - std::max(cut, item.box.y()));
        for (auto it = item.lines.begin(); it != item.lines.end();) {
            // A line moves when it ends below the cut and starts at or after it; the 1e-9 absorbs
            // rounding, so the line whose top defined the cut moves too.
            if (it->bottom > cut && it->top >= cut - 1e-9) {
                LaidLine moved = std::move(*it);
                moved.baseline -= cut;
                moved.top -= cut;
                moved.bottom -= cut;
                tail.lines.push_back(std::move(moved));
                it = item.lines.erase(it);
            } else {
                ++it;
            }
        }
        // An item starting above the cut keeps its upper part, clipped at the cut; one starting
        // below it goes wholly into the rest.
        if (item.box.y() < cut) {
            item.box.setBottom(cut);
            kept.push_back(std::move(item));
        }
        // A text tail with no lines is dropped; frames and fills always continue, so their lower
        // part is drawn too.
        if (!tail.lines.empty() || !tail.element->isText()) rest.items.push_back(std::move(tail));
    }
    band.items = std::move(kept);
    rest.height = band.height - cut;
    band.height = cut;
    return rest;
}

// Only the origin is set; the band goes onto the last page and its items stay relative to that
// origin.
void ReportLayout::place(LaidBand band, double x, double y)
{
    band.origin = QPointF(x, y);
    m_pages.back().bands.push_back(std::move(band));
}

QString ReportLayout::elementText(const Compiled &c, int row, int page) const
{
    const BandElement &e = *c.element;
    switch (e.kind) {
    case ElementKind::Label: return e.text;
    // The element's own text is a prefix: a text "p. " on page 3 gives "p. 3".
    case ElementKind::PageNumber: return e.text + QString::number(page);
    case ElementKind::PrintDate: return e.text + cz::formatDate(m_report.printDate);
    case ElementKind::Field: {
        // A blank field name or a null value prints as empty text.
        if (c.field < 0) return QString();
        const QVariant &v = m_rows.valueAt(row, c.field);
        if (v.isNull()) return QString();
        // The mask applies to numbers and to strings that cz::parseFloat accepts; anything else
        // goes through ResultSet::toText unmasked.
        if (!e.mask.isEmpty()) {
            if (isNumeric(v)) return formatMask(v.toDouble(), e.mask);
            double d = 0.0;
            if (v.typeId() == QMetaType::QString && cz::parseFloat(v.toString().trimmed(), &d))
                return formatMask(d, e.mask);
        }
        return ResultSet::toText(v);
    }
    case ElementKind::Expression: {
        const ReportValue v = c.expression.evaluate(m_rows, row);
        // Only number results are masked; other kinds use the value's own text form.
        if (v.kind == ReportValue::Kind::Number && !e.mask.isEmpty()) return formatMask(v.number, e.mask);
        return v.toText();
    }
    case ElementKind::Frame:
    case ElementKind::Fill: break;
    }
    return QString();
}

// Fills item's box and lines for text; measurements are taken at device DPI and divided by
// m_scale. grow receives how far a stretching element exceeds its design height, keeping the
// larger of its old and new value.
void ReportLayout::layOutText(const BandElement &e, const QString &text, LaidItem &item, double *grow) const
{
    const auto &entry = m_fonts->get(e.font);
    const QFontMetricsF &fm = entry.metrics;
    const double lineHeight = fm.lineSpacing() / m_scale;
    const double ascent = fm.ascent() / m_scale;
    const double insetX = e.frame ? kFrameInsetX : 0.0;
    const double insetY = e.frame ? kFrameInsetY : 0.0;
    auto advance = [&](const QString &s) { return fm.horizontalAdvance(s) / m_scale; };

    // Break the text into lines: at its own line breaks, and at the box width when wrapping.
    std::vector<QString> lines;
    // A frame narrows the usable width by 2 * kFrameInsetX.
    const double avail = e.width - 2 * insetX;
    // Wrapping needs a positive width; with width 0 each paragraph stays one line and the box
    // takes the first line's width.
    const bool wrap = e.wordWrap && e.width > 0;
    QString normalized = text;
    // CRLF is replaced before a lone CR, so a CRLF gives one break, not two.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString &para : paragraphs) {
        if (!wrap || advance(para) <= avail) {
            lines.push_back(para);
            continue;
        }
        QString line;
        // Splits on single spaces; runs of spaces give empty words, which are joined back with
        // spaces.
        const QStringList words = para.split(u' ');
        for (const QString &word : words) {
            QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (advance(candidate) <= avail) {
                line = candidate;
                continue;
            }
            // The line is full: it is emitted and the word starts the next one.
            if (!line.isEmpty()) lines.push_back(line);
            line = word;
            // A word wider than the box is broken between letters.
            while (advance(line) > avail && line.size() > 1) {
                // n shrinks from size - 1 until the prefix fits, but not below 1, so a single
                // over-wide letter still advances. Example: "ABCDEFG" with room for 4 emits "ABCD"
                // and continues with "EFG".
                qsizetype n = line.size() - 1;
                while (n > 1 && advance(line.left(n)) > avail) --n;
                lines.push_back(line.left(n));
                line = line.mid(n);
            }
        }
        // The last line of a paragraph is kept even when empty, so blank paragraphs keep their
        // height.
        lines.push_back(line);
    }

    // An element without a design height gets one line's height.
    const double designHeight = e.height > 0 ? e.height : lineHeight;
    // Example: 3 lines of 12 without a frame need 36; with a design height of 16 a stretching
    // element grows to 36 and grow becomes 20.
    const double needed = lines.size() * lineHeight + 2 * insetY;
    double height = designHeight;
    if (e.stretch && needed > designHeight) {
        height = needed;
        *grow = std::max(*grow, needed - designHeight);
    } else if (!e.stretch && e.height > 0) {
        // Cut at the box: only the lines that fit whole (at least one).
        const auto fit = static_cast<size_t>(std::max(1.0, std::floor((e.height - 2 * insetY) / lineHeight + 1e-6)));
        if (lines.size() > fit) lines.resize(fit);
    }

    // Without a design width the box takes the width of the first line, or 0 when there are no
    // lines.
    const double boxWidth = e.width > 0 ? e.width : (lines.empty() ? 0.0 : advance(lines.front()));
    // For right alignment x is the right edge and the box extends to its left.
    const double left = e.align == ReportAlign::Right ? e.x - boxWidth : e.x;
    item.box = QRectF(left, e.y, boxWidth, height);
    item.lines.reserve(lines.size());
    // The first baseline lies inset plus ascent below the top; each further line lies one line
    // spacing lower, with top and bottom derived from its baseline.
    double baseline = e.y + insetY + ascent;
    for (QString &line : lines) {
        LaidLine l;
        if (e.align == ReportAlign::Right) {
            // Lines of a right-aligned element are measured one by one, so each ends at x minus
            // the inset.
            const double w = (e.width > 0 || lines.size() > 1) ? advance(line) : boxWidth;
            l.x = e.x - insetX - w;
        } else {
            l.x = e.x + insetX;
        }
        l.baseline = baseline;
        l.top = baseline - ascent;
        l.bottom = l.top + lineHeight;
        l.text = std::move(line);
        item.lines.push_back(std::move(l));
        baseline += lineHeight;
    }
}

// Lays out every compiled element for one row and page, then pushes items under grown ones down;
// the band's height is its design height plus the largest resulting extra.
LaidBand ReportLayout::makeBand(BandKind kind, const Band &band, const std::vector<Compiled> &compiled, int row,
                                int page) const
{
    LaidBand out;
    out.kind = kind;
    out.row = kind == BandKind::Detail ? row : -1;
    out.items.reserve(compiled.size());
    // How much each laid item grew beyond its design height, and where its design box ended.
    std::vector<double> growth;
    std::vector<double> designBottom;
    for (const Compiled &c : compiled) {
        const BandElement &e = *c.element;
        LaidItem item;
        item.element = &e;
        double grow = 0.0;
        if (e.isText()) {
            const QString text = elementText(c, row, page);
            // An empty text with no frame and no background is left out, so it neither draws nor
            // pushes anything down.
            if (text.isEmpty() && !e.frame && !e.opaque) continue;
            layOutText(e, text, item, &grow);
            // Subtracting the growth recovers where the unstretched box would end.
            designBottom.push_back(e.y + item.box.height() - grow);
        } else {
            item.box = QRectF(e.x, e.y, e.width, e.height);
            designBottom.push_back(e.y + e.height);
        }
        growth.push_back(grow);
        out.items.push_back(std::move(item));
    }

    // A grown value pushes down everything designed below it, so the rows
    // under a wrapped value keep their order and nothing overprints it.
    std::vector<size_t> order(out.items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Items are handled by design top, so every item above another is shifted first; equal tops
    // keep band order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return out.items[a].element->y < out.items[b].element->y; });
    std::vector<double> shift(out.items.size(), 0.0);
    double extra = 0.0;
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        const double top = out.items[i].element->y;
        for (size_t m = 0; m < k; ++m) {
            const size_t j = order[m];
            // An item counts as under another when its top is at most kRowTolerance above that
            // one's design bottom. Example: a name at y 0, height 16, grows 20; an item at y 16
            // (16 <= 17.5) shifts 20, one at y 0 (16 > 1.5) stays.
            if (designBottom[j] <= top + kRowTolerance) shift[i] = std::max(shift[i], shift[j] + growth[j]);
        }
        // The band grows by the largest shift plus growth of any item.
        extra = std::max(extra, shift[i] + growth[i]);
        if (shift[i] <= 0.0) continue;
        LaidItem &item = out.items[i];
        item.box.translate(0.0, shift[i]);
        for (LaidLine &line : item.lines) {
            line.baseline += shift[i];
            line.top += shift[i];
            line.bottom += shift[i];
        }
    }
    out.height = band.height + extra;
    return out;
}

// Draws one 0-based page: boxes and baselines are offset by their band's origin and multiplied by
// m_scale; at() throws for a page out of range.
void ReportLayout::paintPage(QPainter &painter, int page) const
{
    const LaidPage &p = m_pages.at(static_cast<size_t>(page));
    const double s = m_scale;
    auto toDevice = [s](const QRectF &r, const QPointF &o) {
        return QRectF((r.x() + o.x()) * s, (r.y() + o.y()) * s, r.width() * s, r.height() * s);
    };
    QPen framePen(Qt::black);
    // The frame line is one report pixel wide in device pixels.
    framePen.setWidthF(s);
    framePen.setJoinStyle(Qt::MiterJoin);
    int currentFont = -1;
    painter.setPen(Qt::black);
    for (const LaidBand &band : p.bands) {
        for (const LaidItem &item : band.items) {
            const BandElement &e = *item.element;
            if (e.kind == ElementKind::Fill) {
                // A Fill element draws only a black box.
                painter.fillRect(toDevice(item.box, band.origin), Qt::black);
                continue;
            }
            // A white background is painted before the frame and text, covering anything drawn
            // earlier beneath it.
            if (e.opaque) painter.fillRect(toDevice(item.box, band.origin), Qt::white);
            if (e.kind == ElementKind::Frame || e.frame) {
                painter.setPen(framePen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(toDevice(item.box, band.origin));
                // The pen goes back to plain black for the text that follows.
                painter.setPen(Qt::black);
                if (e.kind == ElementKind::Frame) continue;
            }
            if (item.lines.empty()) continue;
            const int key = fontKey(e.font);
            // The font is switched only when the key changes from the previous item's.
            if (key != currentFont) {
                painter.setFont(m_fonts->get(e.font).font);
                currentFont = key;
            }
            for (const LaidLine &line : item.lines) {
                if (line.text.isEmpty()) continue;
                painter.drawText(QPointF((line.x + band.origin.x()) * s, (line.baseline + band.origin.y()) * s),
                                 line.text);
            }
        }
    }
}

} // namespace merkant
