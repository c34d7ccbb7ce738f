#pragma once

#include "reports/reportexpression.h"

#include <QDate>
#include <QString>

#include <vector>

namespace merkant {

// Positions and sizes of a report are in the designer's pixel grid: 96 per
// inch, measured from the top left corner of the band. A4 portrait with 10 mm
// margins leaves a printable width of about 718 pixels.
inline constexpr double kReportDpi = 96.0;

enum class ReportAlign { Left, Right };

enum class ElementKind {
    Label,        // fixed text; may hold several lines
    Field,        // `text` names a field of the row
    Expression,   // `text` is a ReportExpression; in the summary over all rows
    PageNumber,   // `text` followed by the page number
    PrintDate,    // `text` followed by the print date
    Frame,        // a rectangle outline
    Fill,         // a filled rectangle: the rules
};

struct ReportFont {
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
};

struct BandElement {
    QString name;
    ElementKind kind = ElementKind::Label;
    // With ReportAlign::Left `x` is the left edge, with Right the right edge.
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;       // 0: as wide as its text, never wrapped
    double height = 0.0;      // 0: one line of its font
    ReportAlign align = ReportAlign::Left;
    QString text;
    QString mask;             // display mask for numbers (see formatMask)
    ReportFont font;
    bool wordWrap = false;    // wraps at `width`
    bool stretch = false;     // grows with its lines and makes its band taller; else cut at the box
    bool frame = false;       // draws a frame around its box
    bool opaque = false;      // clears its box first (captions sitting on a frame's edge)
    bool enabled = true;

    double left() const { return align == ReportAlign::Right && width > 0 ? x - width : x; }
    bool isText() const { return kind != ElementKind::Frame && kind != ElementKind::Fill; }
};

struct Band {
    double height = 0.0;
    bool enabled = true;
    std::vector<BandElement> elements;

    BandElement &add(BandElement e)
    {
        elements.push_back(std::move(e));
        return elements.back();
    }
};

// A report definition: the bands and their elements. It holds no rows; the
// layout and the output functions take the rows to print.
//
// Bands print in this order: the page header at the top of every page, the
// title on the first page only, the column header on every page (in every
// column), one detail band per row and the summary after the last row. A
// report without rows still prints its headers and summary.
class BandReport {
public:
    BandReport();

    QString caption;                     // the preview window's caption
    Band pageHeader;
    Band title;
    Band columnHeader;
    Band detail;
    Band summary;
    int columns = 1;                     // detail columns across the page
    QDate printDate;
    QString fontFamily;                  // the report's font; see defaultFontFamily()

    // The element of that name in any band, nullptr when there is none.
    BandElement *element(const QString &name);
    const BandElement *element(const QString &name) const;

    // The texts of elements whose expression does not parse, as "name: error".
    QStringList expressionErrors() const;

    // Arial when the system has it, else a metric-compatible substitute.
    static QString defaultFontFamily();

    // Helpers that build elements in the designer's terms.
    static BandElement label(const QString &name, double x, double y, const QString &text, ReportFont font = {},
                             ReportAlign align = ReportAlign::Left);
    static BandElement field(const QString &name, double x, double y, const QString &field, ReportFont font = {},
                             ReportAlign align = ReportAlign::Left, const QString &mask = QString());
    static BandElement expression(const QString &name, double x, double y, const QString &expr, ReportFont font = {},
                                  ReportAlign align = ReportAlign::Left, const QString &mask = QString());
    static BandElement frame(const QString &name, double x, double y, double w, double h);
    // A horizontal rule from x1 to x2, `thickness` pixels high.
    static BandElement rule(const QString &name, double x1, double x2, double y, double thickness);
};

} // namespace merkant
