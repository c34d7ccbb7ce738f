#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace merkant {

class ResultSet;

// A value of a report expression: nothing, a number or a text.
struct ReportValue {
    enum class Kind { Null, Number, Text };
    Kind kind = Kind::Null;
    double number = 0.0;
    QString text;

    static ReportValue null() { return {}; }
    static ReportValue ofNumber(double v) { return {Kind::Number, v, {}}; }
    static ReportValue ofText(QString t) { return {Kind::Text, 0.0, std::move(t)}; }
    static ReportValue fromVariant(const QVariant &v);

    bool isNull() const { return kind == Kind::Null; }
    // Text form without a mask: numbers in Czech notation, null as "".
    QString toText() const;
};

// An expression over the fields of the printed rows, as the print-outs write
// them: field names, numbers, texts in single quotes, + - * /, parentheses,
// and the aggregates SUM(expr), COUNT(expr) and COUNT(*) over all rows.
//
// '+' joins texts when either side is a text (a missing value counts as an
// empty text there); arithmetic with a missing value gives nothing, and so does
// a division by zero. SUM skips missing values and is 0 over no rows; COUNT
// counts the rows where its argument is present. A field name the rows do not
// have reads as missing. Outside an aggregate, a summary reads the last row.
class ReportExpression {
public:
    ReportExpression() = default;
    // An empty or blank text gives an empty expression; a text that does not
    // parse gives an invalid one (see error()); both evaluate to nothing.
    explicit ReportExpression(const QString &text);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return !m_root && m_error.isEmpty(); }
    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    bool hasAggregate() const { return m_hasAggregate; }
    // The single field name when the expression is only that, else "".
    QString singleField() const;

    // Resolves the field names against these rows' fields. evaluate() binds
    // on its own when given other rows, so this only saves the lookups.
    void bind(const ResultSet &rows) const;
    // The value for row `row` (aggregates run over all rows); row -1 or past
    // the end reads fields as missing.
    ReportValue evaluate(const ResultSet &rows, int row) const;

    struct Node;

private:
    QString m_text;
    QString m_error;
    std::shared_ptr<const Node> m_root;
    bool m_hasAggregate = false;
    // Field indices for the rows bound last (shared by copies of this expression).
    struct Binding {
        const ResultSet *rows = nullptr;
        std::vector<QString> names;
        std::vector<int> indices;
    };
    std::shared_ptr<Binding> m_binding;
};

} // namespace merkant
