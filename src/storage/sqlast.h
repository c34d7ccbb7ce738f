#pragma once

// Syntax tree of the local SQL dialect the program composes: SELECT with joins,
// grouping and ordering, INSERT, UPDATE, DELETE, CREATE TABLE, ALTER TABLE ADD
// and DROP TABLE, over tables named by their file paths.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace merkant::sql {

struct Select;

struct Expr {
    enum class Kind { Literal, Column, Unary, Binary, Function, Between, In, IsNull, Like, Subquery, Exists, Cast };
    enum class Lit { Null, Integer, Float, String };

    Kind kind = Kind::Literal;
    Lit lit = Lit::Null;
    QString text;        // literal text (unquoted for strings), column name, operator or function name
    QString qualifier;   // table alias of a qualified column
    bool negated = false;   // NOT BETWEEN / NOT IN / IS NOT NULL / NOT LIKE / NOT EXISTS
    bool distinct = false;  // count(distinct x)
    bool starArgument = false;  // count(*)
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Select> subquery;
    int begin = 0, end = 0;   // span in the source text
    int depth = 1;            // height of the tree below and including this node
    int literal = -1;         // a literal: its place among the statement's literal tokens
    int signFlips = 0;        // a number literal: minus signs folded into it
};
using ExprPtr = std::unique_ptr<Expr>;

struct TableRef {
    QString path;        // as written, without quotes
    QString alias;
    enum class Join { First, Comma, Inner, Left } join = Join::First;
    ExprPtr on;
};

struct SelectItem {
    ExprPtr expr;          // null for * and alias.*
    QString alias;
    QString starQualifier; // alias of "alias.*"
    bool star = false;
    QString sourceText;    // the item as written, the field name of an unnamed expression
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct Select {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;
    int depth = 1;   // height of the deepest expression inside, plus one
};

struct ColumnDef {
    QString name;
    QString type;   // as written: "integer", "varchar(100)", "money", ...
};

struct Assignment {
    QString column;
    ExprPtr value;
};

struct Statement {
    enum class Kind { Select, Insert, Update, Delete, CreateTable, AlterAdd, DropTable };
    Kind kind = Kind::Select;
    std::unique_ptr<Select> select;           // SELECT, or the source of INSERT ... SELECT
    TableRef table;                           // target of INSERT/UPDATE/DELETE/CREATE/ALTER/DROP
    QStringList columns;                      // INSERT column list
    std::vector<std::vector<ExprPtr>> rows;   // INSERT ... VALUES
    std::vector<Assignment> assignments;      // UPDATE ... SET
    ExprPtr where;                            // UPDATE / DELETE
    std::vector<ColumnDef> columnDefs;        // CREATE TABLE, ALTER TABLE ADD
    std::vector<int> pathLiterals;            // literal tokens that name tables
};

} // namespace merkant::sql
