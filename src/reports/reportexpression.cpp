/*
 * Parses report expressions into a tree of Nodes and evaluates that tree against a ResultSet. The
 * Parser descends recursively with one token of lookahead. parseSum takes + and -, parseProduct
 * takes * and /, parseUnary takes signs, and parsePrimary takes numbers, quoted texts, names,
 * parentheses and SUM/COUNT calls. At parse time each field name gets a slot in the expression's
 * Binding. bind() maps those slots to column indices of the rows, and evaluate() rebinds when
 * given other rows. The Evaluator walks the tree, reading fields from one row and running
 * aggregates over all rows.
 */
#include "reports/reportexpression.h"

#include "storage/czechformat.h"
#include "storage/resultset.h"

namespace merkant {

struct ReportExpression::Node {
    // Number and Text are leaves and Field uses `field`. Neg uses only `a`, the four operators use
    // `a` and `b`, and Sum and Count keep their argument in `a`. CountAll has no children.
    enum class Op { Number, Text, Field, Neg, Add, Sub, Mul, Div, Sum, Count, CountAll };
    Op op = Op::Number;
    double number = 0.0;
    QString text;
    int field = -1;                 // slot in the binding
    std::unique_ptr<Node> a, b;
};

namespace {

using Node = ReportExpression::Node;
using Op = Node::Op;

// After any failure the token is End, because fail() resets it.
struct Token {
    enum class Type { End, Number, Text, Name, Symbol };
    Type type = Type::End;
    QString text;
    double number = 0.0;
};

class Parser {
public:
    // The first token is read at once, so m_tok always holds the current lookahead when a parse
    // method starts.
    Parser(const QString &src, std::vector<QString> &fields) : m_src(src), m_fields(fields) { advance(); }

    std::unique_ptr<Node> parseAll()
    {
        auto n = parseSum();
        // Tokens left over after a complete sum are an error. Example: "a b" parses field a, then
        // stops at name b.
        if (m_tok.type != Token::Type::End) fail(QStringLiteral("nečekaný text \"%1\"").arg(m_tok.text));
        return n;
    }

    QString error;
    bool hasAggregate = false;

private:
    // Only the first error is kept. Emptying the token and moving to the end of the source makes
    // every later advance() yield End, so the recursion unwinds without reading further.
    void fail(const QString &why)
    {
        if (error.isEmpty()) error = why;
        m_tok = Token{};
        m_pos = m_src.size();
    }

    void advance()
    {
        while (m_pos < m_src.size() && m_src[m_pos].isSpace()) ++m_pos;
        m_tok = Token{};
        if (m_pos >= m_src.size()) return;
        const QChar c = m_src[m_pos];
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_src.size() && m_src[m_pos + 1].isDigit())) {
            qsizetype start = m_pos;
            while (m_pos < m_src.size() && (m_src[m_pos].isDigit() || m_src[m_pos] == u'.')) ++m_pos;
            m_tok.type = Token::Type::Number;
            m_tok.text = m_src.mid(start, m_pos - start);
            bool ok = false;
            m_tok.number = m_tok.text.toDouble(&ok);
            if (!ok) fail(QStringLiteral("chybné číslo \"%1\"").arg(m_tok.text));
        } else if (c.isLetter() || c == u'_') {
            // A name starts with a letter or underscore and goes on with letters, digits or
            // underscores.
            qsizetype start = m_pos;
            while (m_pos < m_src.size() && (m_src[m_pos].isLetterOrNumber() || m_src[m_pos] == u'_')) ++m_pos;
            m_tok.type = Token::Type::Name;
            m_tok.text = m_src.mid(start, m_pos - start);
        } else if (c == u'\'') {
            // Inside quotes, two quotes stand for one, so 'it''s' gives it's. A text without a
            // closing quote fails.
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_src.size()) {
                    fail(QStringLiteral("neukončený text"));
                    return;
                }
                if (m_src[m_pos] == u'\'') {
                    if (m_pos + 1 < m_src.size() && m_src[m_pos + 1] == u'\'') {
                        value += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_src[m_pos++];
            }
            m_tok.type = Token::Type::Text;
            m_tok.text = value;
        } else if (QStringLiteral("+-*/()").contains(c)) {
            m_tok.type = Token::Type::Symbol;
            m_tok.text = c;
            ++m_pos;
        } else {
            fail(QStringLiteral("nečekaný znak \"%1\"").arg(c));
        }
    }

    bool isSymbol(char16_t s) const { return m_tok.type == Token::Type::Symbol && m_tok.text[0] == s; }

    void expect(char16_t s)
    {
        if (!isSymbol(s)) fail(QStringLiteral("chybí \"%1\"").arg(QChar(s)));
        else advance();
    }

    static std::unique_ptr<Node> binary(Op op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    std::unique_ptr<Node> parseSum()
    {
        // The loop makes + and - left-associative: "10-3-2" becomes Sub(Sub(10,3),2), which is 5.
        auto left = parseProduct();
        while (isSymbol(u'+') || isSymbol(u'-')) {
            Op op = isSymbol(u'+') ? Op::Add : Op::Sub;
            advance();
            left = binary(op, std::move(left), parseProduct());
        }
        return left;
    }

    std::unique_ptr<Node> parseProduct()
    {
        auto left = parseUnary();
        while (isSymbol(u'*') || isSymbol(u'/')) {
            Op op = isSymbol(u'*') ? Op::Mul : Op::Div;
            advance();
            // Operands come from parseUnary(), so * and / bind tighter than + and -: "1+2*3" gives
            // 7.
            left = binary(op, std::move(left), parseUnary());
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary()
    {
        // The sign recurses, so "--5" is 5, and a sign binds tighter than *: "-2*3" is Neg(2)*3. A
        // unary plus leaves no node.
        if (isSymbol(u'-')) {
            advance();
            return binary(Op::Neg, parseUnary(), nullptr);
        }
        if (isSymbol(u'+')) {
            advance();
            return parseUnary();
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        auto n = std::make_unique<Node>();
        switch (m_tok.type) {
        case Token::Type::Number:
            n->op = Op::Number;
            n->number = m_tok.number;
            advance();
            return n;
        case Token::Type::Text:
            n->op = Op::Text;
            n->text = m_tok.text;
            advance();
            return n;
        case Token::Type::Name: {
            const QString name = m_tok.text;
            advance();
            // The name has already been consumed, so the lookahead decides whether it is a field
            // or a call.
            if (!isSymbol(u'(')) {
                n->op = Op::Field;
                n->field = fieldSlot(name);
                return n;
            }
            // Function names are matched without case, so sum(x) works as well.
            const QString fn = name.toUpper();
            if (fn != QLatin1String("SUM") && fn != QLatin1String("COUNT")) {
                fail(QStringLiteral("neznámá funkce \"%1\"").arg(name));
                return n;
            }
            // Nesting is refused, so SUM(COUNT(x)) fails, even when the inner call sits in
            // parentheses.
            if (m_inAggregate) {
                fail(QStringLiteral("souhrn uvnitř souhrnu"));
                return n;
            }
            advance();
            hasAggregate = true;
            // COUNT(*) is recognised only when "*" follows "(" directly. SUM(*) reaches
            // parsePrimary with the symbol "*" and fails.
            if (fn == QLatin1String("COUNT") && isSymbol(u'*')) {
                advance();
                n->op = Op::CountAll;
            } else {
                m_inAggregate = true;
                n->op = fn == QLatin1String("SUM") ? Op::Sum : Op::Count;
                n->a = parseSum();
                m_inAggregate = false;
            }
            expect(u')');
            return n;
        }
        case Token::Type::Symbol:
            if (isSymbol(u'(')) {
                advance();
                auto inner = parseSum();
                expect(u')');
                return inner;
            }
            fail(QStringLiteral("nečekaný znak \"%1\"").arg(m_tok.text));
            return n;
        case Token::Type::End:
            // Reached where an operand is missing, as in "1+". It is also reached after an earlier
            // failure, but then the first message stays.
            fail(QStringLiteral("neúplný výraz"));
            return n;
        }
        return n;
    }

    // Names are compared without case, so "Cena" and "cena" share one slot. Slots are numbered in
    // order of first appearance.
    int fieldSlot(const QString &name)
    {
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        m_fields.push_back(name);
        return static_cast<int>(m_fields.size()) - 1;
    }

    const QString &m_src;
    std::vector<QString> &m_fields;
    qsizetype m_pos = 0;
    Token m_tok;
    bool m_inAggregate = false;
};

// Numbers pass through unchanged. Texts are trimmed and read by cz::parseFloat. Null, or a text it
// refuses, sets ok to false and returns 0.
double asNumber(const ReportValue &v, bool *ok)
{
    if (v.kind == ReportValue::Kind::Number) {
        *ok = true;
        return v.number;
    }
    double d = 0.0;
    *ok = v.kind == ReportValue::Kind::Text && cz::parseFloat(v.text.trimmed(), &d);
    return d;
}

struct Evaluator {
    const ResultSet &rows;
    const std::vector<int> &indices;

    ReportValue field(const Node &n, int row) const
    {
        // A negative index means the rows lack the field, and it reads as null, as does a row
        // outside 0 to recordCount() - 1.
        const int idx = indices[static_cast<size_t>(n.field)];
        if (idx < 0 || row < 0 || row >= rows.recordCount()) return {};
        return ReportValue::fromVariant(rows.valueAt(row, idx));
    }

    ReportValue arithmetic(Op op, const ReportValue &l, const ReportValue &r) const
    {
        // When either side is a text, + joins the toText() forms, so a null side adds "": 'a' +
        // null gives "a".
        if (op == Op::Add && (l.kind == ReportValue::Kind::Text || r.kind == ReportValue::Kind::Text))
            return ReportValue::ofText(l.toText() + r.toText());
        bool okL = false, okR = false;
        const double x = asNumber(l, &okL);
        const double y = asNumber(r, &okR);
        // Otherwise both sides must read as numbers; a text that cz::parseFloat accepts counts as
        // a number.
        if (!okL || !okR) return {};
        switch (op) {
        case Op::Add: return ReportValue::ofNumber(x + y);
        case Op::Sub: return ReportValue::ofNumber(x - y);
        case Op::Mul: return ReportValue::ofNumber(x * y);
        // Division by zero gives null rather than an infinity.
        case Op::Div: return y == 0.0 ? ReportValue{} : ReportValue::ofNumber(x / y);
        default: return {};
        }
    }

    ReportValue eval(const Node &n, int row) const
    {
        switch (n.op) {
        case Op::Number: return ReportValue::ofNumber(n.number);
        case Op::Text: return ReportValue::ofText(n.text);
        case Op::Field: return field(n, row);
        case Op::Neg: {
            bool ok = false;
            const double x = asNumber(eval(*n.a, row), &ok);
            return ok ? ReportValue::ofNumber(-x) : ReportValue{};
        }
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div: return arithmetic(n.op, eval(*n.a, row), eval(*n.b, row));
        case Op::Sum: {
            double total = 0.0;
            // The argument is evaluated for each row index and the row passed in is ignored.
            // Values that are not numbers are skipped: 10, null and 5 give 15, and zero rows give
            // 0.
            for (int r = 0; r < rows.recordCount(); ++r) {
                bool ok = false;
                const double x = asNumber(eval(*n.a, r), &ok);
                if (ok) total += x;
            }
            return ReportValue::ofNumber(total);
        }
        case Op::Count: {
            int count = 0;
            // Counts values that are not null, texts included: 10, null and 'x' give 2.
            for (int r = 0; r < rows.recordCount(); ++r)
                if (!eval(*n.a, r).isNull()) ++count;
            return ReportValue::ofNumber(count);
        }
        // Counts every row whatever its values.
        case Op::CountAll: return ReportValue::ofNumber(rows.recordCount());
        }
        return {};
    }
};

} // namespace

ReportValue ReportValue::fromVariant(const QVariant &v)
{
    // A null or invalid variant becomes Null. Integer and floating types become numbers, and every
    // other type becomes text through ResultSet::toText.
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong:
    case QMetaType::UInt: return ofNumber(v.toDouble());
    default: return ofText(ResultSet::toText(v));
    }
}

QString ReportValue::toText() const
{
    switch (kind) {
    case Kind::Null: return QString();
    // Numbers are written with cz::formatFloat.
    case Kind::Number: return cz::formatFloat(number);
    case Kind::Text: return text;
    }
    return QString();
}

// The Binding is created even for blank text, so bind() and evaluate() always find one. Blank text
// leaves both root and error empty, which isEmpty() reports.
ReportExpression::ReportExpression(const QString &text) : m_text(text), m_binding(std::make_shared<Binding>())
{
    if (text.trimmed().isEmpty()) return;
    Parser parser(text, m_binding->names);
    auto root = parser.parseAll();
    if (!parser.error.isEmpty()) {
        m_error = parser.error;
        return;
    }
    // The tree is held as const and shared, so copies of the expression use the same nodes.
    m_root = std::shared_ptr<const Node>(std::move(root));
    m_hasAggregate = parser.hasAggregate;
}

QString ReportExpression::singleField() const
{
    // Parentheses return their inner node, so "(Cena)" also yields "Cena".
    if (m_root && m_root->op == Node::Op::Field) return m_binding->names[static_cast<size_t>(m_root->field)];
    return QString();
}

void ReportExpression::bind(const ResultSet &rows) const
{
    // Only a default-constructed expression has no Binding.
    if (!m_binding) return;
    Binding &b = *m_binding;
    b.rows = &rows;
    b.indices.resize(b.names.size());
    // Every slot is looked up once for these rows, and the rows' address is remembered for
    // evaluate().
    for (size_t i = 0; i < b.names.size(); ++i) b.indices[i] = rows.fieldIndex(b.names[i]);
}

ReportValue ReportExpression::evaluate(const ResultSet &rows, int row) const
{
    if (!m_root) return {};
    // The binding is keyed on the address of the ResultSet. Evaluating row after row of the same
    // rows therefore looks the names up only once, and copies of the expression share this
    // binding.
    if (m_binding->rows != &rows || m_binding->indices.size() != m_binding->names.size()) bind(rows);
    return Evaluator{rows, m_binding->indices}.eval(*m_root, row);
}

} // namespace merkant
