/*
 * Builds the SQL text and the confirmation questions for the bulk price change and the VAT change,
 * and does the arithmetic of the tax calculator. The bulk update and its check share newPriceExpr
 * and bulkScope, so the check counts exactly the rows the update would rewrite. recalcTaxRow works
 * out one row from the typed cell and rounds through roundAmount.
 */
#include "pricing/pricelogic.h"

#include "storage/warehouse.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace merkant::pricing {

namespace {

// The largest price a price field takes.
constexpr double kMaxPrice = 999'999'999.0;

QString tablePath(const QString &dataFolder, int warehouse)
{
    return dataFolder + VozerTableName(warehouse);
}

QString newPriceExpr(const BulkChange &c)
{
    const QString x = VozerLetter(c.warehouse);
    const QString source = c.fromSalePrice ? x + u"_out_mon"_s : x + u"_in_mon"_s;
    // For 5 % raised from the purchase price this gives "x_in_mon * 1.050". Lowering by 5 %
    // divides by 1.050, which leaves about 95.24 % of the price, not 95 %.
    return u"%1 %2 %3"_s.arg(source, c.lower ? u"/"_s : u"*"_s, bulkFactor(c.percent));
}

double roundTo(double v, double step)
{
    return std::round(v / step) * step;   // halves away from zero
}

} // namespace

QString bulkFactor(int percent)
{
    // Raw 10000 is 1.0, so 5 % gives 10000 + 500 = 10500, which prints as "1.050".
    return CurToStrUs(Currency::fromRaw(10000 + static_cast<std::int64_t>(percent) * 100), 3);
}

QString bulkScope(const BulkChange &c)
{
    // A negative rate means every item, so there is no condition.
    if (c.vatRate < 0) return QString();
    return u" where %1_dph = %2"_s.arg(VozerLetter(c.warehouse)).arg(c.vatRate);
}

QString bulkUpdateSql(const QString &dataFolder, const BulkChange &c)
{
    return u"update '%1' set %2_out_mon = %3%4"_s.arg(tablePath(dataFolder, c.warehouse), VozerLetter(c.warehouse),
                                                    newPriceExpr(c), bulkScope(c));
}

QString bulkCheckSql(const QString &dataFolder, const BulkChange &c)
{
    const QString price = newPriceExpr(c);
    // QString::arg fills both %1 with the price expression. Format 'f' with 0 decimals writes the
    // limit as "999999999", so the SQL never gets an exponent.
    const QString bad = u"(%1 < 0 or %1 > %2)"_s.arg(price).arg(kMaxPrice, 0, 'f', 0);
    const QString scope = bulkScope(c);
    // With a scope the range test joins it with "and". Without one it opens its own where.
    return u"select count(*) from '%1'%2"_s.arg(tablePath(dataFolder, c.warehouse),
                                               scope.isEmpty() ? u" where "_s + bad : scope + u" and "_s + bad);
}

QString bulkQuestion(const QString &verb, int percent, const QString &scope, const QString &startWord)
{
    QString sentence = u"Chystáte se %1 o %2% %3 z cen %4"_s.arg(verb).arg(percent).arg(scope, startWord);
    // The texts come from labelled controls, so their accelerator ampersands are dropped before
    // they are shown.
    sentence.remove(u'&');
    return u"** !! POZOR !! **\r\n\n"_s + sentence + u".\r\nTuto operaci nelze vrátit zpět.\r\n\nChcete opravdu provést tuto operaci ?"_s;
}

QString vatUpdateSql(const QString &dataFolder, int warehouse, const QString &from, const QString &to)
{
    const QString x = VozerLetter(warehouse);
    // Each rate goes through toInt, so text that is not a number becomes 0 in the SQL.
    return u"update '%1' set %2_dph = %3 where %2_dph = %4"_s.arg(tablePath(dataFolder, warehouse), x,
                                                               QString::number(to.toInt()), QString::number(from.toInt()));
}

QString vatQuestion(const QString &from, const QString &to)
{
    return u"** !! POZOR !! **\r\n\nChystáte se změnit DPH z %1 na %2.\r\nTuto operaci nelze vrátit zpět v případě že dojde ke "
           u"sloučení.\r\n\nChcete opravdu provést tuto operaci ?"_s.arg(from, to);
}

Currency roundAmount(Currency value, VatRounding r)
{
    const double v = value.toDouble();
    switch (r) {
    case VatRounding::None: return value;
    case VatRounding::TwoDecimals: return Currency::fromDouble(roundTo(v, 0.01));
    case VatRounding::OneDecimal: return Currency::fromDouble(roundTo(v, 0.1));
    // The result of Zaokrouhli is taken as raw units and rounded to the nearest whole unit.
    case VatRounding::Halves: return Currency::fromRaw(static_cast<std::int64_t>(std::llround(Zaokrouhli(value))));
    case VatRounding::Units: return Currency::fromDouble(std::round(v));
    }
    return value;
}

TaxRow recalcTaxRow(int kind, const TaxRow &typed, Currency ratePercent, VatRounding r)
{
    const double rate = ratePercent.toDouble();
    // At 21 % the coefficient is 1.21.
    const double coefficient = 1.0 + rate / 100.0;
    TaxRow out = typed;
    switch (kind) {
    case 0:
        // The base is kept. A base of 100 at 21 % gives VAT 21 and a total of 121.
        out.vat = roundAmount(Currency::fromDouble(typed.base.toDouble() * rate / 100.0), r);
        out.total = out.base + out.vat;
        break;
    case 1: {
        // out.vat keeps the typed value. The rounded VAT only feeds the base and the total.
        const Currency vat = roundAmount(typed.vat, r);
        // At 0 % no base can follow from a VAT amount, so it becomes zero and no division by zero
        // happens.
        out.base = rate > 0 ? Currency::fromDouble(vat.toDouble() * 100.0 / rate) : Currency();
        out.total = vat + out.base;
        break;
    }
    default:
        // The total is kept and only the base is rounded, so base plus VAT always equals the
        // total. For example, 100 at 21 % with two decimals gives 100 / 1.21 = 82.6446…, so the
        // base is 82.64 and the VAT is 17.36.
        out.base = roundAmount(Currency::fromDouble(typed.total.toDouble() / coefficient), r);
        out.vat = out.total - out.base;
        break;
    }
    return out;
}

} // namespace merkant::pricing
