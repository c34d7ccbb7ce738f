/*
 * Implements the report definition's lookups and its element builders. element() and
 * expressionErrors() both walk the five bands in print order, from page header to summary. The
 * static builders fill one BandElement of a given kind. field() and expression() start from
 * label() for name, position, text, font and alignment, then change the kind and add the mask.
 */
#include "reports/bandreport.h"

#include <QFontDatabase>
#include <QStringList>

namespace merkant {

BandReport::BandReport() : printDate(QDate::currentDate()), fontFamily(defaultFontFamily()) {}

BandElement *BandReport::element(const QString &name)
{
    // Shares the search with the const overload; const is removed only from an element of a report
    // that is itself non-const.
    return const_cast<BandElement *>(std::as_const(*this).element(name));
}

const BandElement *BandReport::element(const QString &name) const
{
    // Bands are searched in this order, so when two elements share a name, the one in the earlier
    // band wins.
    for (const Band *band : {&pageHeader, &title, &columnHeader, &detail, &summary})
        for (const BandElement &e : band->elements)
            if (e.name == name) return &e;
    return nullptr;
}

QStringList BandReport::expressionErrors() const
{
    QStringList errors;
    for (const Band *band : {&pageHeader, &title, &columnHeader, &detail, &summary})
        for (const BandElement &e : band->elements)
            if (e.kind == ElementKind::Expression) {
                // Only Expression elements are parsed; the text of a Field is a field name and is
                // not checked.
                ReportExpression expr(e.text);
                if (!expr.isValid()) errors << e.name + QStringLiteral(": ") + expr.error();
            }
    return errors;
}

QString BandReport::defaultFontFamily()
{
    // A static local is initialised once, so the font database is queried only on the first call.
    // When none of the three families is installed, "Sans Serif" is used.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *name : {"Arial", "Liberation Sans", "Arimo"})
            if (families.contains(QLatin1String(name), Qt::CaseInsensitive)) return QString::fromLatin1(name);
        return QStringLiteral("Sans Serif");
    }();
    return family;
}

BandElement BandReport::label(const QString &name, double x, double y, const QString &text, ReportFont font,
                              ReportAlign align)
{
    BandElement e;
    e.name = name;
    e.kind = ElementKind::Label;
    e.x = x;
    e.y = y;
    e.text = text;
    e.font = font;
    e.align = align;
    return e;
}

BandElement BandReport::field(const QString &name, double x, double y, const QString &field, ReportFont font,
                              ReportAlign align, const QString &mask)
{
    // For a field, `text` holds the field's name, not text to print.
    BandElement e = label(name, x, y, field, font, align);
    e.kind = ElementKind::Field;
    e.mask = mask;
    return e;
}

BandElement BandReport::expression(const QString &name, double x, double y, const QString &expr, ReportFont font,
                                   ReportAlign align, const QString &mask)
{
    BandElement e = label(name, x, y, expr, font, align);
    e.kind = ElementKind::Expression;
    e.mask = mask;
    return e;
}

BandElement BandReport::frame(const QString &name, double x, double y, double w, double h)
{
    BandElement e;
    e.name = name;
    e.kind = ElementKind::Frame;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    return e;
}

BandElement BandReport::rule(const QString &name, double x1, double x2, double y, double thickness)
{
    BandElement e;
    e.name = name;
    e.kind = ElementKind::Fill;
    e.x = x1;
    e.y = y;
    // The rule is stored as a Fill box. Example: rule from 0 to 718 at y 20 with thickness 1 gives
    // x 0, width 718 and height 1.
    e.width = x2 - x1;
    e.height = thickness;
    return e;
}

} // namespace merkant
