// merkant-sql: runs statements of the program's SQL dialect on a program folder,
// for support and for tests.
//
//   merkant-sql [--init] PROGRAM_FOLDER [STATEMENT...]
//
// Without statements on the command line, one statement per line is read from
// standard input. Rows are printed as TAB-separated lines after a header line.

#include "storage/marginsettings.h"
#include "storage/paths.h"
#include "storage/schema.h"
#include "storage/sqlengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>

using namespace merkant;

namespace {

// Prints a double without an exponent. It uses the shortest round-trip form when that has no 'e'.
// Otherwise it uses six fixed decimals and strips trailing zeros and a dangling point, so 1e-07
// becomes "0" and 1.5e+20 becomes "150000000000000000000".
QString plainNumber(double v)
{
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (s.contains(QLatin1Char('e'))) {
        s = QString::number(v, 'f', 6);
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    }
    return s;
}

// Formats one result cell for TAB-separated output. Null gives an empty cell, dates use the result
// set's own text form, and line breaks and tabs inside text become the two-character escapes \n
// and \t, so each row stays on one line.
QString cell(const QVariant &v)
{
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::LongLong: return QString::number(v.toLongLong());
    case QMetaType::Double: return plainNumber(v.toDouble());
    case QMetaType::QDate: return ResultSet::toText(v);
    default: {
        QString s = v.toString();
        // CR LF is replaced before a lone CR or LF, so a Windows line end yields one escape, not
        // two.
        s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
        s.replace(QLatin1Char('\r'), QLatin1String("\\n"));
        s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
        return s;
    }
    }
}

// Exit code 2 marks a command-line error, apart from 1 for a missing folder or a database error.
int usage()
{
    std::fputs("usage: merkant-sql [--init] PROGRAM_FOLDER [STATEMENT...]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool init = false;
    if (!args.isEmpty() && args.front() == QLatin1String("--init")) {
        init = true;
        args.pop_front();
    }
    if (args.isEmpty()) return usage();
    const QString folder = args.takeFirst();
    // With --init a missing folder is created; without --init, or when creating it fails, the run
    // stops here.
    if (!QDir(folder).exists() && !(init && QDir().mkpath(folder))) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Složka %1 neexistuje.").arg(folder)));
        return 1;
    }
    ProgramPaths::setProgramFolder(folder);
    // Makes the program folder the working folder, so relative file paths used later resolve
    // inside it.
    QDir::setCurrent(ProgramPaths::programFolder());

    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    try {
        const QString dataFolder = ProgramPaths::dataFolder();
        if (init) QDir().mkpath(dataFolder);
        // Only an existing data folder is handed to the database; otherwise it gets an empty
        // string.
        Database db(QDir(dataFolder).exists() ? dataFolder : QString());
        // --init first creates the data folder above, then lays out the storage using the margin
        // settings as they stand now.
        if (init) InitStorage(db, dataFolder, marginRules(ProgramPaths::programFolder()));

        QStringList statements = args;
        if (statements.isEmpty()) {
            QTextStream in(stdin);
            in.setEncoding(QStringConverter::Utf8);
            QString line;
            // Blank lines are dropped; every other line is taken as one whole statement.
            while (in.readLineInto(&line))
                if (!line.trimmed().isEmpty()) statements << line;
        }
        for (const QString &statement : statements) {
            const ResultSet rs = db.query(statement);
            // Statements without result columns print nothing, not even a header line.
            if (rs.fieldCount() == 0) continue;
            out << rs.fieldNames().join(QLatin1Char('\t')) << '\n';
            for (int r = 0; r < rs.recordCount(); ++r) {
                QStringList cells;
                for (int f = 0; f < rs.fieldCount(); ++f) cells << cell(rs.valueAt(r, f));
                out << cells.join(QLatin1Char('\t')) << '\n';
            }
        }
    } catch (const DbError &e) {
        // Rows of earlier statements are flushed to stdout before the error goes to stderr, so the
        // two keep their order when shown together.
        out.flush();
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    out.flush();
    return 0;
}
