#pragma once

#include "storage/sqlast.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace merkant::sql {

// The kinds of values the program's tables hold.
enum class ColType { Unknown, Integer, Float, Money, Date, Text, Blob };

// The kind of a declared column type ("varchar(100)" -> Text, "money" -> Money, ...).
ColType colTypeFromDeclared(const QString &declared);

struct ColumnInfo {
    QString name;
    ColType type = ColType::Unknown;
};

struct TableInfo {
    QString schema;   // attachment name
    QString table;    // the table inside the file
    QString file;     // the file, for messages
    std::vector<ColumnInfo> columns;
    quint64 stamp = 0;   // changes whenever the attachment or its schema is read anew
    int columnIndex(const QString &name) const;
};

// What the translator needs of the files a statement names.
class SchemaProvider {
public:
    enum class Access { Read, Write, Create, Drop };
    virtual ~SchemaProvider() = default;
    // Returns the table held by the file named `path` (as written in the
    // statement). For Create, the file must not exist yet and the returned
    // info names the attachment and the table to create. Throws DbError.
    virtual const TableInfo &table(const QString &path, Access access) = 0;
};

// A literal of the statement that the translated SQL takes as a parameter
// ("?N", N its place in Translation::bindings plus one).
struct Binding {
    enum class Kind { Integer, Float, Text };
    int literal = 0;          // place among the statement's literal tokens
    int signFlips = 0;        // minus signs folded into a number
    Kind kind = Kind::Text;
    bool coerce = false;      // takes the kind of `target` (a date, a number)
    ColType target = ColType::Unknown;
};

// The value a parameter gets from its literal's text.
struct BoundValue {
    enum class Type { Null, Integer, Float, Text };
    Type type = Type::Null;
    qint64 integer = 0;
    double number = 0;
    QString text;
};
// Throws DbError for a text that is no date where a date is stored.
BoundValue boundValue(const Binding &binding, const QString &literalText);

struct Translation {
    QString sql;                       // SQLite SQL
    bool returnsRows = false;
    QStringList fieldNames;            // result fields of a SELECT
    std::vector<ColType> fieldTypes;
    QString dropFile;                  // DROP TABLE: the file to delete (the engine deletes it)
    std::vector<Binding> bindings;     // with parameters: what each "?N" takes
    std::vector<int> fixedLiterals;    // literals written into the SQL as they are (names of result fields, ORDER BY)
};

// Translates one parsed statement into SQLite SQL with the dialect's meanings.
// With `parameters`, literals become parameters (see Binding), so that the
// translation serves every statement of the same shape.
Translation translate(const Statement &statement, SchemaProvider &schemas, bool parameters = false);

// Parse and translate in one step.
Translation translate(const QString &sql, SchemaProvider &schemas);

} // namespace merkant::sql
