/*
 * Turns a statement in the program's SQL dialect into a Statement tree, and gives the statement
 * cache a shape key with its literal values. One scanner, scanTokens, splits the text for both
 * paths: tokenize builds a token list ending in an End token for the recursive-descent Parser,
 * while statementShape writes the shape as tokens arrive. Parser numbers each string and number
 * token in scan order, so expression literal indices and path literal indices point into the same
 * list that statementShape collects. Errors throw DbError with a 1-based position and the nearby
 * text, and nesting past kMaxDepth levels throws as well.
 */
#include "storage/sqlparser.h"

#include "storage/dberror.h"

namespace merkant::sql {

namespace {

// begin and end are character offsets into the statement, end exclusive; for quoted tokens the
// range includes the quotes.
struct Token {
    enum class Type { End, Identifier, String, QuotedIdentifier, Number, Symbol };
    Type type = Type::End;
    QString text;    // identifier as written, string content without quotes, symbol
    int begin = 0;
    int end = 0;
};

// Up to 20 characters from pos with whitespace runs collapsed, to show where an error lies; empty
// when pos is at or past the end.
QString near(const QString &sql, int pos)
{
    return sql.mid(pos, 20).simplified();
}

// The position is counted from 1 (offset 0 reports position 1). The reason is optional, and the
// message ends with either an end-of-statement note or the nearby text. It never returns.
[[noreturn]] void syntaxError(const QString &sql, int pos, const QString &what = QString())
{
    QString msg = what.isEmpty()
        ? QStringLiteral("Chyba syntaxe v příkazu SQL na pozici %1").arg(pos + 1)
        : QStringLiteral("Chyba syntaxe v příkazu SQL na pozici %1: %2").arg(pos + 1).arg(what);
    const QString rest = near(sql, pos);
    msg += rest.isEmpty() ? QStringLiteral(" (neočekávaný konec příkazu).") : QStringLiteral(" u „%1“.").arg(rest);
    throw DbError(msg);
}

// The text of a quoted token [begin, end) without its quotes, doubled quotes made single.
QString unquoted(const QString &sql, int begin, int end, bool doubled)
{
    // begin is the opening quote and end is one past the closing quote, hence the two dropped
    // characters. Example: 'it''s' spans 0 to 7, mid(1, 5) gives it''s, and the doubled quote then
    // becomes it's.
    QString s = sql.mid(begin + 1, end - begin - 2);
    if (doubled) {
        const QChar q = sql[begin];
        // Only the token's own quote character is undoubled, so '' inside a double-quoted name
        // stays as written.
        s.replace(QString(2, q), QString(q));
    }
    return s;
}

// Splits a statement into tokens: `sink(type, begin, end, doubled)` gets each
// one, a quoted token with its quotes and `doubled` when a quote inside is
// written twice. Both the parser and the statement cache see the same tokens.
template <typename Sink>
void scanTokens(const QString &sql, Sink &&sink)
{
    const QChar *s = sql.constData();
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        // The dialect has no comments: "--2" is minus minus two.
        const int begin = i;
        // Inside a quoted token a doubled quote is skipped as a pair, and the first lone quote
        // closes the token. Reaching the end unclosed throws at the opening quote's offset.
        if (c == u'\'' || c == u'"') {
            bool doubled = false;
            bool closed = false;
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) { doubled = true; i += 2; continue; }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed) syntaxError(sql, begin, QStringLiteral("neukončený řetězec"));
            // Single quotes make a string literal and double quotes a quoted name; the sink gets
            // the range with its quotes.
            sink(c == u'\'' ? Token::Type::String : Token::Type::QuotedIdentifier, begin, i, doubled);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit()) ++i;
            // A number is digits with an optional fraction. A leading dot is allowed when a digit
            // follows, so .5 is one number token.
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && s[i].isDigit()) ++i;
            }
            // An exponent is taken only when a digit follows the e and its optional sign;
            // otherwise the number ends before the e. Example: 2e+x scans as the number 2, the
            // word e, the symbol + and the word x.
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                int j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit()) ++i;
                }
            }
            sink(Token::Type::Number, begin, i, false);
        } else if (c.isLetter() || c == u'_') {
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_')) ++i;
            // Letters are judged by Unicode, so accented names are single words; digits and
            // underscores may follow the first character.
            sink(Token::Type::Identifier, begin, i, false);
        } else {
            const QChar next = i + 1 < n ? s[i + 1] : QChar();
            // Two-character operators are matched first. A lone ! or | is not in the
            // single-character set, so it throws as an unknown character.
            const bool two = (c == u'<' && (next == u'>' || next == u'=')) || (c == u'>' && next == u'=')
                || (c == u'!' && next == u'=') || (c == u'|' && next == u'|');
            if (!two && !QStringView(u"(),.*+-/=<>;").contains(c)) syntaxError(sql, i, QStringLiteral("neznámý znak"));
            i += two ? 2 : 1;
            sink(Token::Type::Symbol, begin, i, false);
        }
    }
}

// The closing End token sits at the text's length, so cur and peek in the Parser always have a
// token to return.
std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> out;
    out.reserve(static_cast<size_t>(sql.size() / 4 + 4));
    scanTokens(sql, [&](Token::Type type, int begin, int end, bool doubled) {
        Token t;
        t.type = type;
        t.begin = begin;
        t.end = end;
        // Quoted tokens keep their content without quotes and with doubled quotes made single; all
        // other tokens keep their exact source text.
        t.text = type == Token::Type::String || type == Token::Type::QuotedIdentifier ? unquoted(sql, begin, end, doubled)
                                                                                     : sql.mid(begin, end - begin);
        out.push_back(std::move(t));
    });
    Token end;
    end.begin = end.end = static_cast<int>(sql.size());
    out.push_back(end);
    return out;
}

// Words that end an expression or a table reference and are never aliases.
bool isReserved(const QString &word)
{
    // Compared in lowercase, so SELECT and select are both reserved. A reserved word cannot be a
    // bare column, table name or alias; written in double quotes it is an ordinary name.
    static const QStringList words = {
        "select", "from", "where", "group", "order", "by", "having", "and", "or", "not", "as",
        "on", "left", "right", "inner", "outer", "join", "full", "cross", "union", "insert", "into", "values",
        "update", "set", "delete", "create", "table", "alter", "add", "drop", "distinct", "all",
        "asc", "desc", "is", "null", "in", "between", "like", "exists", "escape", "case", "when",
        "then", "else", "end"};
    return words.contains(word.toLower());
}

// How deeply expressions and subqueries may nest. Real statements stay far
// below it; a deeper one is hostile or broken and would only exhaust the stack.
constexpr int kMaxDepth = 200;

// Thrown by Nesting, finish, binary and measure once a depth passes kMaxDepth.
[[noreturn]] void tooComplex()
{
    throw DbError(QStringLiteral("Příkaz SQL je příliš složitý (příliš mnoho vnořených výrazů)."));
}

// m_pos indexes the current token and only moves forward. Each level of the expression grammar
// calls the next tighter one: OR, AND, NOT, comparisons, then + - ||, then * /, then unary signs,
// then primary. Any failure throws DbError, and parse builds a fresh Parser for each statement.
class Parser {
public:
    explicit Parser(const QString &sql) : m_sql(sql), m_tokens(tokenize(sql))
    {
        // Numbers each string and number token 0, 1, 2 … in text order, and gives -1 to all other
        // tokens. statementShape appends a literal for exactly these token types in the same scan
        // order, so these indices match its literal list.
        int n = 0;
        m_literal.reserve(m_tokens.size());
        for (const Token &t : m_tokens)
            m_literal.push_back(t.type == Token::Type::String || t.type == Token::Type::Number ? n++ : -1);
    }

    // Picks the statement kind by its first word. SELECT is only tested here because select()
    // expects the word itself. INSERT takes an optional column list and then either VALUES rows or
    // a SELECT.
    Statement statement()
    {
        Statement st;
        if (isWord("select")) {
            st.kind = Statement::Kind::Select;
            st.select = select();
        } else if (acceptWord("insert")) {
            st.kind = Statement::Kind::Insert;
            expectWord("into");
            st.table = tableName();
            if (accept("(")) {
                do st.columns << identifier(); while (accept(","));
                expect(")");
            }
            if (acceptWord("values")) {
                do {
                    expect("(");
                    std::vector<ExprPtr> row;
                    do row.push_back(expr()); while (accept(","));
                    expect(")");
                    st.rows.push_back(std::move(row));
                } while (accept(","));
            } else if (isWord("select")) {
                st.select = select();
            } else {
                fail(QStringLiteral("očekáváno VALUES nebo SELECT"));
            }
        } else if (acceptWord("update")) {
            st.kind = Statement::Kind::Update;
            st.table = tableName();
            // UPDATE and DELETE allow an alias after the table, with or without AS.
            st.table.alias = optionalAlias();
            expectWord("set");
            do {
                Assignment a;
                a.column = identifier();
                // For a qualified target only the name after the dot is kept; the qualifier is
                // read and dropped.
                if (accept(".")) a.column = identifier();   // alias.column
                expect("=");
                a.value = expr();
                st.assignments.push_back(std::move(a));
            } while (accept(","));
            if (acceptWord("where")) st.where = expr();
        } else if (acceptWord("delete")) {
            st.kind = Statement::Kind::Delete;
            expectWord("from");
            st.table = tableName();
            st.table.alias = optionalAlias();
            if (acceptWord("where")) st.where = expr();
        } else if (acceptWord("create")) {
            st.kind = Statement::Kind::CreateTable;
            expectWord("table");
            st.table = tableName();
            expect("(");
            do st.columnDefs.push_back(columnDef()); while (accept(","));
            expect(")");
        } else if (acceptWord("alter")) {
            st.kind = Statement::Kind::AlterAdd;
            expectWord("table");
            st.table = tableName();
            expectWord("add");
            // COLUMN after ADD is optional.
            acceptWord("column");
            st.columnDefs.push_back(columnDef());
        } else if (acceptWord("drop")) {
            st.kind = Statement::Kind::DropTable;
            expectWord("table");
            st.table = tableName();
        } else {
            fail(QStringLiteral("neznámý příkaz"));
        }
        // One optional trailing semicolon is allowed. Any token after it, including a second
        // semicolon, is an error, so one call parses exactly one statement.
        accept(";");
        if (cur().type != Token::Type::End)
            fail(QStringLiteral("nadbytečný text za koncem příkazu"));
        // Indices of table paths written as string literals, in the same numbering as
        // statementShape's literal list.
        st.pathLiterals = m_pathLiterals;
        return st;
    }

private:
    const Token &cur() const { return m_tokens[m_pos]; }
    const Token &peek(int ahead = 1) const
    {
        // Clamped to the last token, End, so looking past the end returns End instead of leaving
        // the vector.
        const size_t i = std::min(m_tokens.size() - 1, m_pos + static_cast<size_t>(ahead));
        return m_tokens[i];
    }
    // Never moves past End, so cur stays valid after repeated advances at the end.
    void advance() { if (m_pos + 1 < m_tokens.size()) ++m_pos; }

    // Reports at the current token's offset. At End that offset is the text length, which produces
    // the unexpected-end message.
    [[noreturn]] void fail(const QString &what) const { syntaxError(m_sql, cur().begin, what); }

    bool isSymbol(const char *s) const { return cur().type == Token::Type::Symbol && cur().text == QLatin1String(s); }
    bool accept(const char *s) { if (isSymbol(s)) { advance(); return true; } return false; }
    void expect(const char *s)
    {
        if (!accept(s)) fail(QStringLiteral("očekáváno „%1“").arg(QLatin1String(s)));
    }
    bool isWord(const char *w, int ahead = 0) const
    {
        // Matches case-insensitively, and only unquoted identifiers count, so a quoted "select" is
        // never taken as a keyword.
        const Token &t = ahead ? peek(ahead) : cur();
        return t.type == Token::Type::Identifier && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool acceptWord(const char *w) { if (isWord(w)) { advance(); return true; } return false; }
    void expectWord(const char *w)
    {
        if (!acceptWord(w)) fail(QStringLiteral("očekáváno %1").arg(QString::fromLatin1(w).toUpper()));
    }

    QString identifier()
    {
        // A bare word must not be reserved, but a double-quoted name is taken whatever it spells.
        // String literals are not accepted as names here.
        if (cur().type == Token::Type::Identifier && !isReserved(cur().text)) {
            QString s = cur().text;
            advance();
            return s;
        }
        if (cur().type == Token::Type::QuotedIdentifier) {
            QString s = cur().text;
            advance();
            return s;
        }
        fail(QStringLiteral("očekáván název"));
    }

    TableRef tableName()
    {
        TableRef t;
        // A table may be named by a string literal such as a path, by a quoted name or by a bare
        // non-reserved word. Only the string form has a literal index, so only that form is
        // recorded in m_pathLiterals.
        if (cur().type == Token::Type::String || cur().type == Token::Type::QuotedIdentifier
            || (cur().type == Token::Type::Identifier && !isReserved(cur().text))) {
            if (m_literal[m_pos] >= 0) m_pathLiterals.push_back(m_literal[m_pos]);
            t.path = cur().text;
            advance();
            return t;
        }
        fail(QStringLiteral("očekáván název tabulky"));
    }

    // With AS a name must follow. Without it, a bare non-reserved word is taken as the alias,
    // while a quoted name is not. This is why words like WHERE or JOIN must be reserved: otherwise
    // in "from t where" the word where would become the alias.
    QString optionalAlias()
    {
        if (acceptWord("as"))
            return identifier();
        if ((cur().type == Token::Type::Identifier && !isReserved(cur().text)))
            return identifier();
        return QString();
    }

    // The type is lowercased and may carry one or two numbers in parentheses, kept in its text, as
    // in varchar(30) or numeric(10,2). Only the part before the parenthesis is checked against the
    // known types, so numeric(10,2) is checked as numeric.
    ColumnDef columnDef()
    {
        ColumnDef d;
        d.name = identifier();
        if (cur().type != Token::Type::Identifier)
            fail(QStringLiteral("očekáván typ sloupce"));
        d.type = cur().text.toLower();
        advance();
        if (accept("(")) {
            if (cur().type != Token::Type::Number) fail(QStringLiteral("očekávána délka"));
            d.type += QLatin1Char('(') + cur().text;
            advance();
            if (accept(",")) {
                if (cur().type != Token::Type::Number) fail(QStringLiteral("očekávána délka"));
                d.type += QLatin1Char(',') + cur().text;
                advance();
            }
            expect(")");
            d.type += QLatin1Char(')');
        }
        static const QStringList known = {"integer", "int", "smallint", "float", "money", "date", "time",
                                          "timestamp", "varchar", "char", "blob", "memo", "numeric",
                                          "decimal", "boolean", "autoinc", "double"};
        const QString base = d.type.section(QLatin1Char('('), 0, 0);
        if (!known.contains(base))
            throw DbError(QStringLiteral("Nepodporovaný typ sloupce „%1“.").arg(d.type));
        return d;
    }

    std::unique_ptr<Select> select()
    {
        // A SELECT counts as one nesting level, so subqueries in parentheses, IN or EXISTS share
        // the depth limit with expressions.
        const Nesting nesting(m_depth);
        expectWord("select");
        auto s = std::make_unique<Select>();
        // ALL is accepted and changes nothing.
        if (acceptWord("distinct")) s->distinct = true;
        else acceptWord("all");
        do s->items.push_back(selectItem()); while (accept(","));
        if (acceptWord("from")) {
            // The first table gets Join::First and later ones Comma, Left or Inner. LEFT OUTER
            // JOIN equals LEFT JOIN, and a bare JOIN is inner. Every join needs an ON condition,
            // read in joinItem.
            s->from.push_back(fromItem(TableRef::Join::First));
            for (;;) {
                if (accept(",")) {
                    s->from.push_back(fromItem(TableRef::Join::Comma));
                } else if (isWord("left")) {
                    advance();
                    acceptWord("outer");
                    expectWord("join");
                    s->from.push_back(joinItem(TableRef::Join::Left));
                } else if (isWord("inner") || isWord("join")) {
                    acceptWord("inner");
                    expectWord("join");
                    s->from.push_back(joinItem(TableRef::Join::Inner));
                } else if (isWord("right") || isWord("full") || isWord("cross")) {
                    fail(QStringLiteral("tento druh spojení tabulek není podporován"));
                } else {
                    break;
                }
            }
        }
        if (acceptWord("where")) s->where = expr();
        // GROUP and ORDER start a clause only when BY follows. Otherwise the word is left to the
        // caller, where it fails as unexpected text.
        if (isWord("group") && isWord("by", 1)) {
            advance(); advance();
            do s->groupBy.push_back(expr()); while (accept(","));
        }
        if (acceptWord("having")) s->having = expr();
        if (isWord("order") && isWord("by", 1)) {
            advance(); advance();
            do {
                OrderItem o;
                o.expr = expr();
                if (acceptWord("desc")) o.descending = true;
                else acceptWord("asc");
                s->orderBy.push_back(std::move(o));
            } while (accept(","));
        }
        // UNION gets its own error here instead of the trailing-text one.
        if (isWord("union"))
            fail(QStringLiteral("UNION není podporován"));
        // The select's depth is computed only after all its clauses are read.
        measure(*s);
        return s;
    }

    // Three forms are accepted: a lone *, a qualifier with .*, or an expression with an optional
    // alias. sourceText keeps the item's source text, with whitespace collapsed for expressions.
    SelectItem selectItem()
    {
        SelectItem item;
        const int begin = cur().begin;
        if (accept("*")) {
            item.star = true;
            item.sourceText = QStringLiteral("*");
            return item;
        }
        // qualifier.* is spotted by looking two tokens ahead. Otherwise primary would read the
        // qualifier as a column and then fail at the star, where it expects a name.
        if (cur().type == Token::Type::Identifier && peek().type == Token::Type::Symbol && peek().text == QLatin1String(".")
            && peek(2).type == Token::Type::Symbol && peek(2).text == QLatin1String("*")) {
            item.star = true;
            item.starQualifier = cur().text;
            advance(); advance(); advance();
            // m_pos - 1 is the last token consumed, so the slice ends at the star.
            item.sourceText = m_sql.mid(begin, m_tokens[m_pos - 1].end - begin);
            return item;
        }
        item.expr = expr();
        item.sourceText = m_sql.mid(begin, m_tokens[m_pos - 1].end - begin).simplified();
        item.alias = optionalAlias();
        return item;
    }

    TableRef fromItem(TableRef::Join join)
    {
        // A parenthesized subquery in FROM is rejected with its own message.
        if (isSymbol("("))
            fail(QStringLiteral("vnořený dotaz místo tabulky není podporován"));
        TableRef t = tableName();
        t.join = join;
        t.alias = optionalAlias();
        return t;
    }

    TableRef joinItem(TableRef::Join join)
    {
        TableRef t = fromItem(join);
        expectWord("on");
        t.on = expr();
        return t;
    }

    ExprPtr make(Expr::Kind kind, int begin)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->begin = begin;
        return e;
    }
    // end becomes the end of the last consumed token. depth is at least one more than the deepest
    // argument or subquery, and passing kMaxDepth throws. Calling it again on a parenthesized
    // expression widens end to the closing parenthesis without lowering depth.
    void finish(Expr &e)
    {
        e.end = m_tokens[m_pos > 0 ? m_pos - 1 : 0].end;
        for (const ExprPtr &a : e.args) e.depth = std::max(e.depth, a->depth + 1);
        if (e.subquery) e.depth = std::max(e.depth, e.subquery->depth + 1);
        if (e.depth > kMaxDepth) tooComplex();
    }

    // A select's depth is one more than its deepest expression in any clause, checked against the
    // same limit.
    static void measure(Select &s)
    {
        const auto take = [&s](const ExprPtr &e) {
            if (e) s.depth = std::max(s.depth, e->depth + 1);
        };
        for (const SelectItem &i : s.items) take(i.expr);
        for (const TableRef &t : s.from) take(t.on);
        take(s.where);
        for (const ExprPtr &g : s.groupBy) take(g);
        take(s.having);
        for (const OrderItem &o : s.orderBy) take(o.expr);
        if (s.depth > kMaxDepth) tooComplex();
    }

    // additive and multiplicative loop and pass the tree built so far as the left side, so a - b -
    // c becomes (a - b) - c. Such chains deepen the tree without recursion, which is why the depth
    // is checked here rather than by Nesting.
    ExprPtr binary(const QString &op, ExprPtr l, ExprPtr r)
    {
        auto e = make(Expr::Kind::Binary, l->begin);
        e->text = op;
        e->end = r->end;
        e->depth = std::max(l->depth, r->depth) + 1;
        if (e->depth > kMaxDepth) tooComplex();
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    // AND and OR chains stay flat (one node with every term), however many
    // terms a composed condition has.
    ExprPtr chain(const QString &op, ExprPtr first, const char *word, ExprPtr (Parser::*term)())
    {
        // With a single term no node is made and the term is returned unchanged. Example: a OR b
        // OR c gives one OR node with three arguments, one level deeper than its deepest term.
        if (!isWord(word)) return first;
        auto e = make(Expr::Kind::Binary, first->begin);
        e->text = op;
        e->depth = first->depth + 1;
        e->args.push_back(std::move(first));
        while (acceptWord(word)) {
            ExprPtr next = (this->*term)();
            e->depth = std::max(e->depth, next->depth + 1);
            e->args.push_back(std::move(next));
        }
        e->end = e->args.back()->end;
        return e;
    }

    // expr is re-entered for every parenthesis, function argument and IN list item, so its Nesting
    // bounds the recursion. notExpr and unary recurse into themselves without passing through
    // here, so they count their own levels.
    ExprPtr expr()
    {
        const Nesting nesting(m_depth);
        return orExpr();
    }

    ExprPtr orExpr() { return chain(QStringLiteral("OR"), andExpr(), "or", &Parser::andExpr); }

    ExprPtr andExpr() { return chain(QStringLiteral("AND"), notExpr(), "and", &Parser::notExpr); }

    ExprPtr notExpr()
    {
        const int begin = cur().begin;
        // NOT binds looser than comparisons, so NOT a = b means NOT (a = b). NOT followed by
        // EXISTS is left to primary, which builds a negated Exists node.
        if (isWord("not") && !isWord("exists", 1)) {
            const Nesting nesting(m_depth);
            advance();
            auto e = make(Expr::Kind::Unary, begin);
            e->text = QStringLiteral("NOT");
            e->args.push_back(notExpr());
            finish(*e);
            return e;
        }
        return comparison();
    }

    ExprPtr comparison()
    {
        ExprPtr l = additive();
        // Comparisons loop, so a = b = c parses as (a = b) = c, and postfix tests can follow one
        // another, as in a = b IS NULL. != is stored as <>.
        for (;;) {
            static const char *const ops[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
            bool matched = false;
            for (const char *op : ops) {
                if (isSymbol(op)) {
                    advance();
                    l = binary(QString::fromLatin1(op) == QLatin1String("!=") ? QStringLiteral("<>") : QString::fromLatin1(op),
                               std::move(l), additive());
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
            const int begin = l->begin;
            // After IS only NULL or NOT NULL is accepted; anything else fails at expectWord.
            if (isWord("is")) {
                advance();
                auto e = make(Expr::Kind::IsNull, begin);
                e->negated = acceptWord("not");
                expectWord("null");
                e->args.push_back(std::move(l));
                finish(*e);
                l = std::move(e);
                continue;
            }
            bool negated = false;
            // NOT is taken here only when BETWEEN, IN or LIKE comes next, checked one token ahead;
            // any other NOT is left to the caller.
            if (isWord("not") && (isWord("between", 1) || isWord("in", 1) || isWord("like", 1))) {
                advance();
                negated = true;
            }
            // The bounds are parsed with additive, so the AND between them is consumed here and
            // never read as a logical AND. Example: x BETWEEN 1 AND 5 AND y = 2 is (x BETWEEN 1
            // AND 5) AND (y = 2).
            if (acceptWord("between")) {
                auto e = make(Expr::Kind::Between, begin);
                e->negated = negated;
                e->args.push_back(std::move(l));
                e->args.push_back(additive());
                expectWord("and");
                e->args.push_back(additive());
                finish(*e);
                l = std::move(e);
                continue;
            }
            // The tested value is the first argument. A subquery goes into subquery, while list
            // items follow the tested value as further arguments. An empty list fails as a missing
            // expression.
            if (acceptWord("in")) {
                auto e = make(Expr::Kind::In, begin);
                e->negated = negated;
                e->args.push_back(std::move(l));
                expect("(");
                if (isWord("select")) {
                    e->subquery = select();
                } else {
                    do e->args.push_back(expr()); while (accept(","));
                }
                expect(")");
                finish(*e);
                l = std::move(e);
                continue;
            }
            // The pattern is an additive expression. ESCAPE is not parsed, so it remains as
            // unexpected text.
            if (acceptWord("like")) {
                auto e = make(Expr::Kind::Like, begin);
                e->negated = negated;
                e->args.push_back(std::move(l));
                e->args.push_back(additive());
                finish(*e);
                l = std::move(e);
                continue;
            }
            if (negated) fail(QStringLiteral("očekáváno BETWEEN, IN nebo LIKE"));
            return l;
        }
    }

    // +, - and || share one level and group to the left, so 'a' || 1 + 2 is ('a' || 1) + 2.
    ExprPtr additive()
    {
        ExprPtr l = multiplicative();
        for (;;) {
            if (isSymbol("+") || isSymbol("-") || isSymbol("||")) {
                const QString op = cur().text;
                advance();
                l = binary(op, std::move(l), multiplicative());
            } else {
                return l;
            }
        }
    }

    ExprPtr multiplicative()
    {
        ExprPtr l = unary();
        while (isSymbol("*") || isSymbol("/")) {
            const QString op = cur().text;
            advance();
            l = binary(op, std::move(l), unary());
        }
        return l;
    }

    ExprPtr unary()
    {
        const int begin = cur().begin;
        // Signs apply right to left by recursion, with each one counted by Nesting. A unary plus
        // leaves no trace.
        if (isSymbol("-") || isSymbol("+")) {
            const Nesting nesting(m_depth);
            const QString op = cur().text;
            advance();
            ExprPtr operand = unary();
            if (op == QLatin1String("+")) return operand;
            // A minus before a number literal is folded into the literal instead of making a node.
            // Example: - -2: the inner minus makes the text -2 with one flip, and the outer minus
            // makes it 2 with two flips. begin moves to the outermost sign, and literal still
            // indexes the unsigned number token.
            if (operand->kind == Expr::Kind::Literal
                && (operand->lit == Expr::Lit::Integer || operand->lit == Expr::Lit::Float)) {
                // Minus minus two is two; the text never carries two signs.
                if (operand->text.startsWith(QLatin1Char('-'))) operand->text.remove(0, 1);
                else operand->text.prepend(QLatin1Char('-'));
                ++operand->signFlips;
                operand->begin = begin;
                return operand;
            }
            // Any other operand gets a Unary minus node one level deeper than the operand.
            auto e = make(Expr::Kind::Unary, begin);
            e->text = QStringLiteral("-");
            e->depth = operand->depth + 1;
            e->args.push_back(std::move(operand));
            finish(*e);
            return e;
        }
        return primary();
    }

    ExprPtr primary()
    {
        // A copy, because advance changes what cur returns.
        const Token t = cur();
        const int begin = t.begin;
        switch (t.type) {
        case Token::Type::Number: {
            const int literal = m_literal[m_pos];
            advance();
            auto e = make(Expr::Kind::Literal, begin);
            e->literal = literal;
            // A number containing a dot or an e is Float, otherwise Integer, by the same test
            // statementShape uses. Example: 1e3 is Float and 42 is Integer.
            e->lit = (t.text.contains(QLatin1Char('.')) || t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                ? Expr::Lit::Float : Expr::Lit::Integer;
            e->text = t.text;
            finish(*e);
            return e;
        }
        case Token::Type::String: {
            const int literal = m_literal[m_pos];
            advance();
            auto e = make(Expr::Kind::Literal, begin);
            e->literal = literal;
            e->lit = Expr::Lit::String;
            e->text = t.text;
            finish(*e);
            return e;
        }
        case Token::Type::Symbol:
            // A parenthesis opens either a scalar subquery or a grouped expression. A grouped
            // expression gets no node of its own: its begin moves to the opening parenthesis, and
            // finish extends its end to the closing one.
            if (accept("(")) {
                if (isWord("select")) {
                    auto e = make(Expr::Kind::Subquery, begin);
                    e->subquery = select();
                    expect(")");
                    finish(*e);
                    return e;
                }
                ExprPtr inner = expr();
                expect(")");
                inner->begin = begin;
                finish(*inner);
                return inner;
            }
            fail(QStringLiteral("očekáván výraz"));
        // A quoted name is always a column reference; only bare words can be NULL, EXISTS, CAST or
        // function names.
        case Token::Type::QuotedIdentifier:
        case Token::Type::Identifier:
            break;
        case Token::Type::End:
            fail(QStringLiteral("očekáván výraz"));
        }

        if (t.type == Token::Type::Identifier) {
            if (isWord("null")) {
                advance();
                auto e = make(Expr::Kind::Literal, begin);
                e->lit = Expr::Lit::Null;
                finish(*e);
                return e;
            }
            if (isWord("exists") || (isWord("not") && isWord("exists", 1))) {
                auto e = make(Expr::Kind::Exists, begin);
                e->negated = acceptWord("not");
                expectWord("exists");
                expect("(");
                e->subquery = select();
                expect(")");
                finish(*e);
                return e;
            }
            // CAST needs its parenthesis right after the word; without one the word is read as a
            // column. The target type keeps only its lowercased name.
            if (isWord("cast") && peek().type == Token::Type::Symbol && peek().text == QLatin1String("(")) {
                advance(); advance();
                auto e = make(Expr::Kind::Cast, begin);
                e->args.push_back(expr());
                expectWord("as");
                e->text = columnTypeName();
                expect(")");
                finish(*e);
                return e;
            }
            // Any bare word followed by ( is a function call, named in lowercase. It takes *,
            // nothing, or an optional DISTINCT with a list of arguments. Example: COUNT(*) sets
            // starArgument and has no arguments.
            if (peek().type == Token::Type::Symbol && peek().text == QLatin1String("(")) {
                auto e = make(Expr::Kind::Function, begin);
                e->text = t.text.toLower();
                advance(); advance();
                if (accept("*")) {
                    e->starArgument = true;
                } else if (!isSymbol(")")) {
                    if (acceptWord("distinct")) e->distinct = true;
                    do e->args.push_back(expr()); while (accept(","));
                }
                expect(")");
                finish(*e);
                return e;
            }
            // A reserved word reaches here only when it is not used as NULL, EXISTS, CAST or a
            // function name.
            if (isReserved(t.text))
                fail(QStringLiteral("očekáván výraz"));
        }
        // Column, possibly qualified.
        auto e = make(Expr::Kind::Column, begin);
        e->text = t.text;
        advance();
        // A dot turns the first word into a qualifier and the following name into the column. That
        // name may be quoted but not a reserved bare word.
        if (isSymbol(".")) {
            advance();
            e->qualifier = e->text;
            e->text = identifier();
        }
        finish(*e);
        return e;
    }

    // Unlike columnDef, the type is not checked against the known types, and anything in
    // parentheses is skipped. Example: varchar(20) gives varchar.
    QString columnTypeName()
    {
        if (cur().type != Token::Type::Identifier) fail(QStringLiteral("očekáván typ"));
        QString type = cur().text.toLower();
        advance();
        if (accept("(")) {
            while (!isSymbol(")") && cur().type != Token::Type::End) advance();
            expect(")");
        }
        return type;
    }

    // Counts one level of nesting while alive.
    struct Nesting {
        // Raises the shared count on entry and throws once it passes kMaxDepth. The destructor
        // lowers it again, also while an exception unwinds.
        explicit Nesting(int &depth) : m_depth(depth)
        {
            if (++m_depth > kMaxDepth) tooComplex();
        }
        ~Nesting() { --m_depth; }
        int &m_depth;
    };

    QString m_sql;
    std::vector<Token> m_tokens;
    std::vector<int> m_literal;   // per token: its place among the literals, or -1
    // Literal indices of table paths given as string literals, in the order they were read.
    std::vector<int> m_pathLiterals;
    size_t m_pos = 0;
    // The count that every Nesting guard raises and lowers.
    int m_depth = 0;
};

} // namespace

// Throws DbError on any syntax error, unsupported construct or nesting past the limit.
Statement parse(const QString &sql)
{
    Parser p(sql);
    return p.statement();
}

// Writes every word, symbol and quoted name as written, each followed by one space, and replaces
// each string or number with a marker while appending its value to literals. Statements differing
// only in literal values or spacing share a shape: where b = 5 and where  b = 7 match, with
// literals 5 and 7. Keyword case is kept, so SELECT and select differ.
bool statementShape(const QString &sql, QString *shape, QStringList *literals)
{
    // Runs before every statement: no token list, the shape is written as the text is read.
    shape->resize(0);
    shape->reserve(sql.size() + 16);
    literals->resize(0);
    const QStringView text(sql);
    try {
        scanTokens(sql, [&](Token::Type type, int begin, int end, bool doubled) {
            const QStringView token = text.sliced(begin, end - begin);
            switch (type) {
            case Token::Type::String:
                shape->append(u"\u0001s ");
                // Values are stored unquoted, with doubled quotes made single, as in the Parser's
                // string text. Table paths written as strings land here too.
                literals->append(unquoted(sql, begin, end, doubled));
                break;
            case Token::Type::Number:
                // Uses the same dot-or-e test as the Parser, so the shape also tells 1 from 1.0.
                shape->append(token.contains(u'.') || token.contains(u'e', Qt::CaseInsensitive) ? u"\u0001f " : u"\u0001i ");
                literals->append(token.toString());
                break;
            default:   // words, symbols and quoted names as written
                shape->append(token);
                shape->append(u' ');
                break;
            }
        });
    } catch (const DbError &) {
        // An unclosed string or unknown character returns false instead of throwing, and shape and
        // literals then hold only what was written before it.
        return false;
    }
    return true;
}

} // namespace merkant::sql
