/*
 * Turns one parsed statement into SQL text for the underlying engine, checking every table and
 * column against the schema provider as it goes. Translator::run dispatches on the statement kind.
 * select() builds a Scope of the FROM tables, and expr() walks expressions by kind, resolving
 * names through the scope chain and inferring a ColType that drives literal coercion. While run()
 * is active, m_tr points at the Translation being filled. Literals either become numbered
 * parameters, recorded as Bindings for boundValue() to turn into values later, or stay inline with
 * their index listed in fixedLiterals.
 */
#include "storage/sqltranslator.h"

#include "storage/czechformat.h"
#include "storage/dberror.h"
#include "storage/sqlparser.h"

#include <QDir>

namespace merkant::sql {

// Keeps only the lowercased name before any "(", so "VARCHAR(40)" maps to Text and "Numeric(10,2)"
// to Float. Boolean counts as Integer, and time and timestamp count as Text. Any name not listed
// gives Unknown.
ColType colTypeFromDeclared(const QString &declared)
{
    const QString t = declared.trimmed().toLower().section(QLatin1Char('('), 0, 0).trimmed();
    if (t == QLatin1String("integer") || t == QLatin1String("int") || t == QLatin1String("smallint")
        || t == QLatin1String("autoinc") || t == QLatin1String("boolean"))
        return ColType::Integer;
    if (t == QLatin1String("float") || t == QLatin1String("double") || t == QLatin1String("numeric")
        || t == QLatin1String("decimal") || t == QLatin1String("real"))
        return ColType::Float;
    if (t == QLatin1String("money"))
        return ColType::Money;
    if (t == QLatin1String("date"))
        return ColType::Date;
    if (t == QLatin1String("varchar") || t == QLatin1String("char") || t == QLatin1String("text")
        || t == QLatin1String("memo") || t == QLatin1String("time") || t == QLatin1String("timestamp"))
        return ColType::Text;
    if (t == QLatin1String("blob"))
        return ColType::Blob;
    return ColType::Unknown;
}

// Case-insensitive linear search that returns the first matching index, or -1 when there is none.
// Callers must check for -1 before indexing columns.
int TableInfo::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

namespace {

// Date is neither numeric nor textual, while Blob counts as textual, so it gets the Czech
// collation and "+" concatenation.
bool isNumeric(ColType t) { return t == ColType::Integer || t == ColType::Float || t == ColType::Money; }
bool isTextual(ColType t) { return t == ColType::Text || t == ColType::Blob; }

// Doubles embedded double quotes, so a"b becomes "a""b".
QString quoteIdent(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Doubles embedded single quotes, so O'Neil becomes 'O''Neil'.
QString quoteText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// One table visible to name resolution. A column qualifier is matched against both alias and
// emitted.
struct ScopeTable {
    QString alias;          // as the statement may qualify it
    QString emitted;        // how the emitted SQL qualifies it; empty: unqualified
    const TableInfo *info = nullptr;
};

// The outer link lets a subquery resolve columns of the enclosing statements, searched innermost
// first.
struct Scope {
    std::vector<ScopeTable> tables;
    const Scope *outer = nullptr;
    const Select *select = nullptr;   // for result aliases
};

// The SQL for an expression plus its inferred type. The type stays Unknown for NULL and for a
// result alias reached after the table columns.
struct Resolved {
    QString sql;
    ColType type = ColType::Unknown;
};

// A text literal in a place that holds a date or a number takes that kind:
// '12.12.2026' becomes the stored ISO date, '5' the number 5, '' no value.
BoundValue coerceText(const QString &text, ColType target)
{
    // Any other target keeps the text unchanged. Blank date or numeric text returns the
    // default-constructed value.
    BoundValue v;
    if (target == ColType::Date) {
        if (text.trimmed().isEmpty()) return v;
        const QDate d = cz::parseDate(text);
        // Stored as text it would never match a date condition again.
        if (!d.isValid()) throw DbError(QStringLiteral("Hodnota „%1“ není platné datum.").arg(text));
        v.type = BoundValue::Type::Text;
        v.text = cz::formatIsoDate(d);
        return v;
    }
    if (isNumeric(target)) {
        const QString t = text.trimmed();
        if (t.isEmpty()) return v;
        double d = 0;
        // Text that does not parse as a number falls through and is bound as the original,
        // untrimmed text.
        if (cz::parseFloat(t, &d)) {
            bool isInt = false;
            // Decides integer or float from the trimmed text: "12" becomes Integer 12, while
            // "12.0" fails toLongLong and becomes Float 12.
            const qlonglong iv = t.toLongLong(&isInt);
            if (isInt) {
                v.type = BoundValue::Type::Integer;
                v.integer = iv;
            } else {
                v.type = BoundValue::Type::Float;
                v.number = d;
            }
            return v;
        }
    }
    v.type = BoundValue::Type::Text;
    v.text = text;
    return v;
}

// Writes a value inline. Seventeen significant digits let a double read back exactly.
QString sqlOf(const BoundValue &v)
{
    switch (v.type) {
    case BoundValue::Type::Null: return QStringLiteral("NULL");
    case BoundValue::Type::Integer: return QString::number(v.integer);
    case BoundValue::Type::Float: return QString::number(v.number, 'g', 17);
    case BoundValue::Type::Text: return quoteText(v.text);
    }
    return QStringLiteral("NULL");
}

// Each instance translates one statement. run() must be the entry point, because the helpers
// append to m_tr, which only run() sets.
class Translator {
public:
    Translator(SchemaProvider &schemas, bool parameters) : m_schemas(schemas), m_parameters(parameters) {}

    // m_tr points at the local result while translating. The returned copy is what callers see,
    // and m_tr is not cleared afterwards.
    Translation run(const Statement &st)
    {
        Translation tr;
        m_tr = &tr;
        switch (st.kind) {
        case Statement::Kind::Select: {
            tr.returnsRows = true;
            // Only a top-level SELECT records field names and types and gets file-order sorting.
            tr.sql = select(*st.select, nullptr, &tr, true);
            break;
        }
        case Statement::Kind::Insert: {
            const TableInfo &t = m_schemas.table(st.table.path, SchemaProvider::Access::Write);
            QString sql = QStringLiteral("INSERT INTO ") + qualified(t);
            std::vector<ColType> targets;
            // Named columns are emitted in their stored spelling. targets stays parallel to the
            // values so each value is coerced to its own column's type.
            if (!st.columns.isEmpty()) {
                QStringList cols;
                for (const QString &c : st.columns) {
                    const int i = t.columnIndex(c);
                    // unknownColumn throws, so i is a valid index on the next lines.
                    if (i < 0) unknownColumn(c);
                    cols << quoteIdent(t.columns[i].name);
                    targets.push_back(t.columns[i].type);
                }
                sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
            } else {
                for (const ColumnInfo &c : t.columns) targets.push_back(c.type);
            }
            // For INSERT … SELECT the field names are not recorded, and the literals in the select
            // are not coerced to the target columns.
            if (st.select) {
                sql += QLatin1Char(' ') + select(*st.select, nullptr, nullptr, true);
            } else {
                // An empty scope means a value that names a column fails with an unknown-column
                // error.
                Scope empty;
                QStringList rows;
                for (const auto &row : st.rows) {
                    // Without a column list, fewer values fill the first columns and leave the rest empty.
                    const bool fits = st.columns.isEmpty() ? row.size() <= targets.size() : row.size() == targets.size();
                    // Example: a 4-column table without a column list accepts a 2-value row and
                    // pads it with two NULLs. With a 3-name list, a 2-value row throws. An empty
                    // row always throws.
                    if (!fits || row.empty())
                        throw DbError(QStringLiteral("Počet hodnot (%1) neodpovídá počtu sloupců tabulky %2 (%3).")
                                          .arg(row.size()).arg(QDir::toNativeSeparators(t.file)).arg(targets.size()));
                    QStringList vals;
                    for (size_t i = 0; i < row.size(); ++i)
                        vals << valueFor(*row[i], targets[i], empty);
                    for (size_t i = row.size(); i < targets.size(); ++i) vals << QStringLiteral("NULL");
                    rows << QLatin1Char('(') + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
                }
                sql += QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
            }
            tr.sql = sql;
            break;
        }
        case Statement::Kind::Update: {
            const TableInfo &t = m_schemas.table(st.table.path, SchemaProvider::Access::Write);
            Scope scope;
            // The statement may qualify the target by its alias, or by the table name when there
            // is no alias. emitted is empty without an alias, so its columns are written
            // unqualified.
            scope.tables.push_back({st.table.alias.isEmpty() ? t.table : st.table.alias, st.table.alias, &t});
            QString sql = QStringLiteral("UPDATE ") + qualified(t);
            if (!st.table.alias.isEmpty()) sql += QStringLiteral(" AS ") + quoteIdent(st.table.alias);
            QStringList sets;
            for (const Assignment &a : st.assignments) {
                const int i = t.columnIndex(a.column);
                if (i < 0) unknownColumn(a.column);
                sets << quoteIdent(t.columns[i].name) + QStringLiteral(" = ") + valueFor(*a.value, t.columns[i].type, scope);
            }
            sql += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
            // WHERE resolves in the same one-table scope, so subqueries inside it can correlate
            // with the target.
            if (st.where) sql += QStringLiteral(" WHERE ") + expr(*st.where, scope).sql;
            tr.sql = sql;
            break;
        }
        case Statement::Kind::Delete: {
            const TableInfo &t = m_schemas.table(st.table.path, SchemaProvider::Access::Write);
            Scope scope;
            scope.tables.push_back({st.table.alias.isEmpty() ? t.table : st.table.alias, st.table.alias, &t});
            QString sql = QStringLiteral("DELETE FROM ") + qualified(t);
            if (!st.table.alias.isEmpty()) sql += QStringLiteral(" AS ") + quoteIdent(st.table.alias);
            if (st.where) sql += QStringLiteral(" WHERE ") + expr(*st.where, scope).sql;
            tr.sql = sql;
            break;
        }
        case Statement::Kind::CreateTable: {
            // Column types are written exactly as declared; the Create access lets the provider
            // hand back the new table's info.
            const TableInfo &t = m_schemas.table(st.table.path, SchemaProvider::Access::Create);
            QStringList defs;
            for (const ColumnDef &d : st.columnDefs) defs << quoteIdent(d.name) + QLatin1Char(' ') + d.type;
            tr.sql = QStringLiteral("CREATE TABLE ") + qualified(t) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')');
            break;
        }
        case Statement::Kind::AlterAdd: {
            const TableInfo &t = m_schemas.table(st.table.path, SchemaProvider::Access::Write);
            // Only the first column definition is used. A name already present, compared
            // case-insensitively, throws.
            const ColumnDef &d = st.columnDefs.front();
            if (t.columnIndex(d.name) >= 0)
                throw DbError(QStringLiteral("Sloupec %1 v tabulce %2 už existuje.").arg(d.name, t.file));
            tr.sql = QStringLiteral("ALTER TABLE ") + qualified(t) + QStringLiteral(" ADD COLUMN ") + quoteIdent(d.name) + QLatin1Char(' ') + d.type;
            break;
        }
        case Statement::Kind::DropTable: {
            // Dropping emits no SQL; the caller gets only dropFile, and sql stays empty.
            const TableInfo &t = m_schemas.table(st.table.path, SchemaProvider::Access::Drop);
            tr.dropFile = t.file;
            break;
        }
        }
        return tr;
    }

private:
    // Always schema-qualified, as "schema"."table".
    static QString qualified(const TableInfo &t) { return quoteIdent(t.schema) + QLatin1Char('.') + quoteIdent(t.table); }

    [[noreturn]] static void unknownColumn(const QString &name)
    {
        throw DbError(QStringLiteral("Neznámý sloupec „%1“.").arg(name));
    }

    // Recursive, so round(sum(x)) also counts as aggregate. Names are matched in lowercase only.
    static bool isAggregate(const Expr &e)
    {
        if (e.kind == Expr::Kind::Function
            && (e.text == QLatin1String("count") || e.text == QLatin1String("sum") || e.text == QLatin1String("min")
                || e.text == QLatin1String("max") || e.text == QLatin1String("avg")))
            return true;
        for (const ExprPtr &a : e.args)
            if (isAggregate(*a)) return true;
        return false;
    }

    // A HAVING clause alone also marks the select as aggregating, which suppresses the implicit
    // row order.
    static bool aggregates(const Select &s)
    {
        for (const SelectItem &item : s.items)
            if (item.expr && isAggregate(*item.expr)) return true;
        return s.having != nullptr;
    }

    // Emits the clauses in order: items, FROM, WHERE, GROUP BY, HAVING, ORDER BY. result, when
    // given, receives one field name and type per emitted item, with stars expanded.
    QString select(const Select &s, const Scope *outer, Translation *result, bool fileOrder = false)
    {
        Scope scope;
        scope.outer = outer;
        scope.select = &s;
        QStringList usedAliases;
        for (const TableRef &ref : s.from) {
            const TableInfo &info = m_schemas.table(ref.path, SchemaProvider::Access::Read);
            QString alias = ref.alias;
            QString emitted = alias;
            // An unaliased table keeps its own name as alias, and a repeat gets a numbered emitted
            // name. FROM a, a gives "a" AS "a" and "a" AS "a_2". The qualifier a then finds the
            // first, and a_2 the second.
            if (emitted.isEmpty()) {
                emitted = info.table;
                int n = 2;
                while (usedAliases.contains(emitted, Qt::CaseInsensitive)) emitted = info.table + QStringLiteral("_%1").arg(n++);
                alias = info.table;
            }
            // An explicit alias that repeats an earlier emitted name throws. FROM t, y AS t fails,
            // because the first t already holds the name.
            if (usedAliases.contains(emitted, Qt::CaseInsensitive))
                throw DbError(QStringLiteral("Alias tabulky „%1“ je použit dvakrát.").arg(emitted));
            usedAliases << emitted;
            scope.tables.push_back({alias, emitted, &info});
        }

        QString sql = QStringLiteral("SELECT ");
        if (s.distinct) sql += QStringLiteral("DISTINCT ");
        QStringList items;
        for (const SelectItem &item : s.items) {
            // A star qualifier matches only the statement alias, never a numbered emitted name.
            // Each column is aliased by its bare name, so two tables sharing a column give two
            // equal field names.
            if (item.star) {
                bool any = false;
                for (const ScopeTable &t : scope.tables) {
                    if (!item.starQualifier.isEmpty() && t.alias.compare(item.starQualifier, Qt::CaseInsensitive) != 0)
                        continue;
                    any = true;
                    for (const ColumnInfo &c : t.info->columns) {
                        items << columnSql(t, c.name) + QStringLiteral(" AS ") + quoteIdent(c.name);
                        if (result) {
                            result->fieldNames << c.name;
                            result->fieldTypes.push_back(c.type);
                        }
                    }
                }
                // This also throws, with an empty name, for an unqualified * when there is no
                // FROM.
                if (!any)
                    throw DbError(QStringLiteral("Neznámá tabulka „%1“.").arg(item.starQualifier));
                continue;
            }
            // The field name is the explicit alias, else the column name, else the item's source
            // text. For computed items the literals are marked fixed, because the name carries
            // their text.
            const Resolved r = expr(*item.expr, scope);
            QString name = item.alias;
            if (name.isEmpty() && item.expr->kind != Expr::Kind::Column) fixLiterals(*item.expr);
            if (name.isEmpty())
                name = item.expr->kind == Expr::Kind::Column ? item.expr->text : item.sourceText;
            items << r.sql + QStringLiteral(" AS ") + quoteIdent(name);
            if (result) {
                result->fieldNames << name;
                result->fieldTypes.push_back(r.type);
            }
        }
        sql += items.join(QStringLiteral(", "));

        // scope.tables holds one entry per FROM reference in the same order, so index i pairs each
        // ref with its ScopeTable.
        if (!scope.tables.empty()) {
            sql += QStringLiteral(" FROM ");
            for (size_t i = 0; i < s.from.size(); ++i) {
                const TableRef &ref = s.from[i];
                const ScopeTable &t = scope.tables[i];
                switch (ref.join) {
                case TableRef::Join::First: break;
                case TableRef::Join::Comma: sql += QStringLiteral(", "); break;
                case TableRef::Join::Inner: sql += QStringLiteral(" JOIN "); break;
                case TableRef::Join::Left: sql += QStringLiteral(" LEFT JOIN "); break;
                }
                sql += qualified(*t.info) + QStringLiteral(" AS ") + quoteIdent(t.emitted);
                if (ref.on) {
                    // An ON condition sees the tables joined so far.
                    Scope partial = scope;
                    partial.tables.resize(i + 1);
                    sql += QStringLiteral(" ON ") + expr(*ref.on, partial).sql;
                }
            }
        }
        if (s.where) sql += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
        // Grouping and ordering keep their literals (a number there may mean a column).
        const bool verbatim = m_verbatim;
        m_verbatim = true;
        if (!s.groupBy.empty()) {
            QStringList g;
            for (const ExprPtr &e : s.groupBy) g << expr(*e, scope, AliasUse::AfterColumns).sql;
            sql += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
        }
        m_verbatim = verbatim;
        if (s.having) sql += QStringLiteral(" HAVING ") + expr(*s.having, scope, AliasUse::AfterColumns).sql;
        m_verbatim = true;
        // The implicit order applies only to a top-level select with tables and no ORDER BY, GROUP
        // BY, DISTINCT or aggregate. It sorts by each table's rowid in FROM order.
        if (s.orderBy.empty() && fileOrder && s.groupBy.empty() && !s.distinct && !scope.tables.empty() && !aggregates(s)) {
            // Rows come in the order the table files hold them, as they always
            // did, even where an index would hand them over in key order.
            QStringList o;
            for (const ScopeTable &t : scope.tables) o << quoteIdent(t.emitted) + QStringLiteral(".rowid");
            sql += QStringLiteral(" ORDER BY ") + o.join(QStringLiteral(", "));
        }
        if (!s.orderBy.empty()) {
            QStringList o;
            for (const OrderItem &item : s.orderBy) {
                // ORDER BY lets a result alias win over a same-named table column. GROUP BY and
                // HAVING prefer the table column.
                const Resolved r = expr(*item.expr, scope, AliasUse::First);
                // Texts sort the Czech way: "č" after "c", "ch" after "h".
                o << r.sql + (isTextual(r.type) ? QStringLiteral(" COLLATE cz") : QString())
                        + (item.descending ? QStringLiteral(" DESC") : QString());
            }
            sql += QStringLiteral(" ORDER BY ") + o.join(QStringLiteral(", "));
        }
        // Restores the mode saved before GROUP BY, so nesting leaves the caller's mode intact.
        m_verbatim = verbatim;
        return sql;
    }

    // Never resolves only table columns. AfterColumns falls back to a result alias when no table
    // column matches. First tries the alias before the columns.
    enum class AliasUse { Never, AfterColumns, First };

    // Callers pass only names already found in t.info. An empty emitted name yields the bare
    // column.
    static QString columnSql(const ScopeTable &t, const QString &column)
    {
        const int i = t.info->columnIndex(column);
        const QString name = quoteIdent(t.info->columns[i].name);
        return t.emitted.isEmpty() ? name : quoteIdent(t.emitted) + QLatin1Char('.') + name;
    }

    // The result alias of the innermost select named `name`, if any.
    static const SelectItem *resultAlias(const Scope &scope, const QString &name)
    {
        if (!scope.select) return nullptr;
        for (const SelectItem &item : scope.select->items)
            if (!item.star && !item.alias.isEmpty() && item.alias.compare(name, Qt::CaseInsensitive) == 0)
                return &item;
        return nullptr;
    }

    // A qualified name is looked up through the scopes from innermost outward, in the first table
    // whose alias or emitted name matches. A missing column there throws with the qualified name.
    Resolved column(const Expr &e, const Scope &scope, AliasUse aliasUse)
    {
        if (!e.qualifier.isEmpty()) {
            for (const Scope *s = &scope; s; s = s->outer) {
                for (const ScopeTable &t : s->tables) {
                    if (t.alias.compare(e.qualifier, Qt::CaseInsensitive) != 0
                        && t.emitted.compare(e.qualifier, Qt::CaseInsensitive) != 0)
                        continue;
                    const int i = t.info->columnIndex(e.text);
                    if (i < 0) unknownColumn(e.qualifier + QLatin1Char('.') + e.text);
                    ScopeTable q = t;
                    if (q.emitted.isEmpty()) q.emitted = t.info->table;   // UPDATE/DELETE target named by the table
                    return {q.emitted.isEmpty() ? quoteIdent(t.info->columns[i].name) : columnSql(q, e.text),
                            t.info->columns[i].type};
                }
            }
            throw DbError(QStringLiteral("Neznámá tabulka nebo alias „%1“.").arg(e.qualifier));
        }
        if (aliasUse == AliasUse::First) {
            // The alias's type comes from its own expression resolved with Never, so one alias is
            // not resolved through another.
            if (const SelectItem *item = resultAlias(scope, e.text))
                return {quoteIdent(item->alias), expr(*item->expr, scope, AliasUse::Never).type};
        }
        // An unqualified column shared by several tables belongs to the first of them in FROM order.
        for (const Scope *s = &scope; s; s = s->outer) {
            for (const ScopeTable &t : s->tables) {
                const int i = t.info->columnIndex(e.text);
                if (i >= 0) {
                    // An UPDATE or DELETE target seen from a subquery has no emitted name. It is
                    // written as schema.table.column so it does not bind to a same-named column of
                    // the subquery's own tables.
                    if (t.emitted.isEmpty() && s != &scope)
                        return {quoteIdent(t.info->schema) + QLatin1Char('.') + quoteIdent(t.info->table) + QLatin1Char('.')
                                    + quoteIdent(t.info->columns[i].name),
                                t.info->columns[i].type};
                    return {columnSql(t, e.text), t.info->columns[i].type};
                }
            }
        }
        // The fallback alias keeps type Unknown, so literals compared with it are not coerced.
        if (aliasUse != AliasUse::Never) {
            if (const SelectItem *item = resultAlias(scope, e.text)) {
                Resolved r;
                r.sql = quoteIdent(item->alias);
                return r;
            }
        }
        // unknownColumn never returns, so no return value is needed here.
        unknownColumn(e.text);
    }

    // A literal as a parameter, or as it is where the SQL needs its text.
    QString parameter(const Expr &e, bool coerce, ColType target)
    {
        Binding b;
        b.literal = e.literal;
        b.signFlips = e.signFlips;
        b.kind = e.lit == Expr::Lit::Integer ? Binding::Kind::Integer
            : e.lit == Expr::Lit::Float      ? Binding::Kind::Float
                                             : Binding::Kind::Text;
        b.coerce = coerce;
        b.target = target;
        m_tr->bindings.push_back(b);
        return QStringLiteral("?%1").arg(m_tr->bindings.size());
    }

    // A negative literal index is inlined without being recorded. In verbatim mode, or with
    // parameters off, the index goes to fixedLiterals and the literal is inlined.
    bool asParameter(const Expr &e)
    {
        if (e.literal < 0) return false;
        if (m_verbatim || !m_parameters) {
            m_tr->fixedLiterals.push_back(e.literal);
            return false;
        }
        return true;
    }

    QString literal(const Expr &e)
    {
        // NULL is never made a parameter. Numbers are inlined by their source text, and strings
        // are quoted.
        if (e.lit != Expr::Lit::Null && asParameter(e)) return parameter(e, false, ColType::Unknown);
        switch (e.lit) {
        case Expr::Lit::Null: return QStringLiteral("NULL");
        case Expr::Lit::Integer:
        case Expr::Lit::Float: return e.text;
        case Expr::Lit::String: return quoteText(e.text);
        }
        return QStringLiteral("NULL");
    }

    // The literals inside an expression; a result field named by its source
    // text keeps them as they are.
    void fixLiterals(const Expr &e)
    {
        // Only literals with a source index are recorded; the walk goes through all function and
        // operator arguments.
        if (e.kind == Expr::Kind::Literal && e.literal >= 0) m_tr->fixedLiterals.push_back(e.literal);
        for (const ExprPtr &a : e.args) fixLiterals(*a);
    }

    static bool isStringLiteral(const Expr &e) { return e.kind == Expr::Kind::Literal && e.lit == Expr::Lit::String; }

    // Coerces before choosing inline or parameter, so an invalid date throws during translation
    // even when a placeholder is emitted and the coerced text is dropped.
    QString coerceLiteral(const Expr &e, ColType target)
    {
        const QString sql = sqlOf(coerceText(e.text, target));   // refuses a bad date now
        if (asParameter(e)) return parameter(e, true, target);
        return sql;
    }

    // Only a string literal is coerced to the target. Numbers, columns and expressions are emitted
    // as they resolve.
    QString valueFor(const Expr &e, ColType target, const Scope &scope)
    {
        if (isStringLiteral(e)) return coerceLiteral(e, target);
        return expr(e, scope).sql;
    }

    // Emits `e`, coercing a text literal to the kind of `other` when `other` is typed.
    QString operand(const Expr &e, ColType otherType, const Scope &scope, AliasUse aliasUse)
    {
        // A date or numeric other side coerces the literal, for example datum = '1.2.2026'. A
        // textual or Unknown side leaves it as text.
        if (isStringLiteral(e) && otherType != ColType::Unknown && !isTextual(otherType))
            return coerceLiteral(e, otherType);
        return expr(e, scope, aliasUse).sql;
    }

    Resolved expr(const Expr &e, const Scope &scope, AliasUse aliasUse = AliasUse::AfterColumns)
    {
        switch (e.kind) {
        case Expr::Kind::Literal: {
            // NULL and unlisted literal kinds resolve to Unknown.
            Resolved r{literal(e), ColType::Unknown};
            if (e.lit == Expr::Lit::Integer) r.type = ColType::Integer;
            else if (e.lit == Expr::Lit::Float) r.type = ColType::Float;
            else if (e.lit == Expr::Lit::String) r.type = ColType::Text;
            return r;
        }
        case Expr::Kind::Column:
            return column(e, scope, aliasUse);
        case Expr::Kind::Unary: {
            const Resolved a = expr(*e.args[0], scope, aliasUse);
            if (e.text == QLatin1String("NOT")) return {QStringLiteral("(NOT ") + a.sql + QLatin1Char(')'), ColType::Integer};
            return {QStringLiteral("(- ") + a.sql + QLatin1Char(')'), a.type};   // "- -x", never "--x"
        }
        case Expr::Kind::Binary:
            return binary(e, scope, aliasUse);
        case Expr::Kind::Function:
            return function(e, scope, aliasUse);
        case Expr::Kind::Between: {
            const Resolved a = expr(*e.args[0], scope, aliasUse);
            // Both bounds take the tested value's type, so datum BETWEEN '1.1.2026' AND
            // '31.1.2026' compares ISO dates.
            const QString lo = operand(*e.args[1], a.type, scope, aliasUse);
            const QString hi = operand(*e.args[2], a.type, scope, aliasUse);
            return {QLatin1Char('(') + a.sql + (e.negated ? QStringLiteral(" NOT") : QString()) + QStringLiteral(" BETWEEN ")
                        + lo + QStringLiteral(" AND ") + hi + QLatin1Char(')'),
                    ColType::Integer};
        }
        case Expr::Kind::In: {
            const Resolved a = expr(*e.args[0], scope, aliasUse);
            QString list;
            if (e.subquery) {
                // The subquery gets this scope as outer, for correlation. It records no fields and
                // gets no implicit ordering.
                list = select(*e.subquery, &scope, nullptr);
            } else {
                QStringList vals;
                // Every list value is coerced to the tested expression's type, the same way as
                // BETWEEN bounds.
                for (size_t i = 1; i < e.args.size(); ++i) vals << operand(*e.args[i], a.type, scope, aliasUse);
                list = vals.join(QStringLiteral(", "));
            }
            return {QLatin1Char('(') + a.sql + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + list + QStringLiteral("))"),
                    ColType::Integer};
        }
        case Expr::Kind::IsNull: {
            const Resolved a = expr(*e.args[0], scope, aliasUse);
            return {QLatin1Char('(') + a.sql + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
                    ColType::Integer};
        }
        case Expr::Kind::Like: {
            const Resolved a = expr(*e.args[0], scope, aliasUse);
            // The LIKE pattern is never coerced and stays text.
            const Resolved b = expr(*e.args[1], scope, aliasUse);
            return {QLatin1Char('(') + a.sql + (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + b.sql + QLatin1Char(')'),
                    ColType::Integer};
        }
        case Expr::Kind::Subquery: {
            Translation inner;
            const QString sql = select(*e.subquery, &scope, &inner);
            // A scalar subquery takes the type of its first result field, or Unknown when it has
            // none.
            return {QLatin1Char('(') + sql + QLatin1Char(')'), inner.fieldTypes.empty() ? ColType::Unknown : inner.fieldTypes.front()};
        }
        case Expr::Kind::Exists:
            return {QLatin1Char('(') + QString(e.negated ? QStringLiteral("NOT ") : QString()) + QStringLiteral("EXISTS (")
                        + select(*e.subquery, &scope, nullptr) + QStringLiteral("))"),
                    ColType::Integer};
        case Expr::Kind::Cast: {
            const Resolved a = expr(*e.args[0], scope, aliasUse);
            // Integer types cast to INTEGER, Float and Money to REAL, and everything else to TEXT.
            // The resolved type stays t, so CAST(x AS date) is typed Date while emitted as TEXT.
            const ColType t = colTypeFromDeclared(e.text);
            QString target = QStringLiteral("TEXT");
            if (t == ColType::Integer) target = QStringLiteral("INTEGER");
            else if (isNumeric(t)) target = QStringLiteral("REAL");
            return {QStringLiteral("CAST(") + a.sql + QStringLiteral(" AS ") + target + QLatin1Char(')'), t};
        }
        }
        return {};
    }

    Resolved binary(const Expr &e, const Scope &scope, AliasUse aliasUse)
    {
        const QString &op = e.text;
        const Expr &l = *e.args[0];
        const Expr &r = *e.args[1];
        // The parser may give more than two terms, and all of them are joined with the one
        // operator.
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            QStringList terms;
            for (const ExprPtr &term : e.args) terms << expr(*term, scope, aliasUse).sql;
            return {QLatin1Char('(') + terms.join(QLatin1Char(' ') + op + QLatin1Char(' ')) + QLatin1Char(')'), ColType::Integer};
        }
        // Both sides are resolved first, because each side's type decides how a string literal on
        // the other side is coerced.
        const Resolved lr = expr(l, scope, aliasUse);
        const Resolved rr = expr(r, scope, aliasUse);
        const ColType lt = lr.type;
        const ColType rt = rr.type;
        const bool comparison = op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<")
            || op == QLatin1String("<=") || op == QLatin1String(">") || op == QLatin1String(">=");
        if (comparison) {
            // A text literal compared with a typed column compares as that type.
            const QString ls = isStringLiteral(l) ? operand(l, rt, scope, aliasUse) : lr.sql;
            const QString rs = isStringLiteral(r) ? operand(r, lt, scope, aliasUse) : rr.sql;
            return {QLatin1Char('(') + ls + QLatin1Char(' ') + op + QLatin1Char(' ') + rs + QLatin1Char(')'), ColType::Integer};
        }
        const QString &ls = lr.sql;
        const QString &rs = rr.sql;
        if (op == QLatin1String("+") && (isTextual(lt) || isTextual(rt))) {
            // A missing text in "+" counts as empty text, as the old tables stored
            // empty texts: "jmeno + ' ' + prijmeni" keeps the surname without a first name.
            return {QStringLiteral("(coalesce(") + ls + QStringLiteral(", '') || coalesce(") + rs + QStringLiteral(", ''))"),
                    ColType::Text};
        }
        if (op == QLatin1String("||"))
            return {QLatin1Char('(') + ls + QStringLiteral(" || ") + rs + QLatin1Char(')'), ColType::Text};
        // Division is always real: 7 / 2 yields 3.5, not 3.
        if (op == QLatin1String("/"))
            return {QStringLiteral("(CAST(") + ls + QStringLiteral(" AS REAL) / ") + rs + QLatin1Char(')'), ColType::Float};
        // Integer with Integer stays Integer. Any mix of only Money and Integer gives Money.
        // Float, Date or Unknown on either side gives Float, so Money * Float is Float.
        ColType t = ColType::Float;
        if (lt == ColType::Integer && rt == ColType::Integer) t = ColType::Integer;
        else if ((lt == ColType::Money || lt == ColType::Integer) && (rt == ColType::Money || rt == ColType::Integer)) t = ColType::Money;
        return {QLatin1Char('(') + ls + QLatin1Char(' ') + op + QLatin1Char(' ') + rs + QLatin1Char(')'), t};
    }

    // Only the listed functions are accepted, matched case-sensitively against lowercase names.
    // Each has an allowed argument range.
    Resolved function(const Expr &e, const Scope &scope, AliasUse aliasUse)
    {
        const QString &name = e.text;
        struct Known { const char *name; int minArgs; int maxArgs; };
        static const Known known[] = {{"count", 0, 1}, {"sum", 1, 1}, {"min", 1, 1}, {"max", 1, 1}, {"avg", 1, 1},
                                      {"upper", 1, 1}, {"lower", 1, 1}, {"trim", 1, 1}, {"abs", 1, 1},
                                      {"round", 1, 2}, {"coalesce", 1, 8}};
        const Known *k = nullptr;
        for (const Known &candidate : known)
            if (name == QLatin1String(candidate.name)) k = &candidate;
        if (!k)
            throw DbError(QStringLiteral("Nepodporovaná funkce „%1“.").arg(name));
        const int argc = static_cast<int>(e.args.size());
        // Only count takes *, and count otherwise needs exactly one argument despite its table
        // minimum of 0. round(x, 2) passes, while coalesce with nine arguments throws.
        if ((e.starArgument && name != QLatin1String("count")) || (!e.starArgument && (argc < k->minArgs || argc > k->maxArgs))
            || (name == QLatin1String("count") && !e.starArgument && argc != 1))
            throw DbError(QStringLiteral("Nesprávný počet argumentů funkce „%1“.").arg(name));

        if (e.starArgument) return {QStringLiteral("count(*)"), ColType::Integer};
        QStringList args;
        ColType first = ColType::Unknown;
        for (size_t i = 0; i < e.args.size(); ++i) {
            const Resolved a = expr(*e.args[i], scope, aliasUse);
            if (i == 0) first = a.type;
            args << a.sql;
        }
        const QString call = name + QLatin1Char('(') + (e.distinct ? QStringLiteral("DISTINCT ") : QString())
            + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        // count is Integer and avg Float. sum keeps a numeric argument's type, else Float. upper,
        // lower and trim are Text. min, max, abs, round and coalesce keep their first argument's
        // type, so round(cena, 2) stays Money.
        ColType t = first;
        if (name == QLatin1String("count")) t = ColType::Integer;
        else if (name == QLatin1String("avg")) t = ColType::Float;
        else if (name == QLatin1String("sum")) t = isNumeric(first) ? first : ColType::Float;
        else if (name == QLatin1String("upper") || name == QLatin1String("lower") || name == QLatin1String("trim")) t = ColType::Text;
        return {call, t};
    }

    SchemaProvider &m_schemas;
    // When false, every literal is inlined and recorded in fixedLiterals.
    bool m_parameters = false;
    // True while translating GROUP BY and ORDER BY, where a number may denote a column position.
    bool m_verbatim = false;
    Translation *m_tr = nullptr;
};

} // namespace

// A text binding is coerced when requested, else bound as the plain literal text. A numeric
// literal first gets "-" for an odd sign-flip count: 3 flips on "5" give "-5".
BoundValue boundValue(const Binding &b, const QString &literalText)
{
    if (b.kind == Binding::Kind::Text) return b.coerce ? coerceText(literalText, b.target) : BoundValue{BoundValue::Type::Text, 0, 0, literalText};
    const QString text = (b.signFlips % 2 ? QStringLiteral("-") : QString()) + literalText;
    if (b.coerce) return coerceText(text, b.target);
    BoundValue v;
    bool ok = false;
    if (b.kind == Binding::Kind::Integer) {
        v.integer = text.toLongLong(&ok);
        if (ok) {
            v.type = BoundValue::Type::Integer;
            return v;
        }
    }
    v.type = BoundValue::Type::Float;
    v.number = text.toDouble();
    return v;
}

// Each call builds a fresh Translator, so no state carries over between statements.
Translation translate(const Statement &statement, SchemaProvider &schemas, bool parameters)
{
    Translator t(schemas, parameters);
    return t.run(statement);
}

Translation translate(const QString &sql, SchemaProvider &schemas)
{
    // parse throws DbError on a syntax error before any schema lookup happens.
    return translate(parse(sql), schemas);
}

} // namespace merkant::sql
