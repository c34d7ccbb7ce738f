/*
 * Builds the data module by turning the program folder into a slash-ended path, creating the data
 * folder and the engine over it, then creating each named data set against that engine. Each set
 * is recorded in one list, which name lookup, closing and destruction walk. The base statements
 * come from the margin rules of the program folder and are built in the constructor, then again by
 * initStorage or rebuildBaseSql. Data sets must be closed and deleted before the engine goes.
 */
#include "storage/datamodule.h"

#include "storage/marginsettings.h"
#include "storage/paths.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace merkant {

namespace {
// Backslashes become forward slashes and one trailing slash is added, so "C:\app" gives "C:/app/"
// and the data folder becomes "C:/app/sklady/".
QString withSlash(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
} // namespace

// m_dataFolder is built from m_programFolder in the initialiser list, which works because
// m_programFolder is declared before it.
TDM::TDM(const QString &programFolder, Prompter &prompter, Clock &clock, QObject *parent)
    : QObject(parent),
      m_programFolder(withSlash(programFolder)),
      m_dataFolder(m_programFolder + QStringLiteral("sklady/")),
      m_prompter(prompter),
      m_clock(clock)
{
    setObjectName(QStringLiteral("DM"));
    QDir().mkpath(m_dataFolder);
    m_db = std::make_unique<Database>(m_dataFolder);
    Qpom = make("Qpom");
    Qpom1 = make("Qpom1");
    Qpom2 = make("Qpom2");
    Qopen_vozer = make("Qopen_vozer");
    Qskupina = make("Qskupina");
    Qnew_vyr_sur = make("Qnew_vyr_sur");
    Qprijemky = make("Qprijemky");
    Qprodejky = make("Qprodejky");
    Tinventura = make("Tinventura", DataSet::Kind::Table);
    QInventur_sum = make("QInventur_sum");
    TprodejCen = make("TprodejCen", DataSet::Kind::Table);
    Qdodavatele = make("Qdodavatele");
    Qzamestnanci = make("Qzamestnanci");
    Qfunkce = make("Qfunkce");
    QprehledStav = make("QprehledStav");
    Qprehled = make("Qprehled");
    Qsum = make("Qsum");
    Qtisky = make("Qtisky");
    m_baseSql = buildBaseSql(m_dataFolder, marginRules(m_programFolder));
}

TDM::~TDM()
{
    // Closing first lets the engine release its files when no transaction is open. The sets are
    // deleted by hand here, because as QObject children they would otherwise be deleted only after
    // m_db is gone.
    closeAllDataSets();
    // Data sets are children and go before the engine they use.
    for (DataSet *d : m_all) delete d;
    m_all.clear();
}

DataSet *TDM::make(const char *name, DataSet::Kind kind)
{
    // Parented to the module and also kept in m_all, the list that every lookup, close and delete
    // walks.
    auto *d = new DataSet(*m_db, QString::fromLatin1(name), kind, this);
    m_all.push_back(d);
    return d;
}

void TDM::initStorage()
{
    // InitStorage returns the base statements as buildBaseSql does, replacing those built by the
    // constructor.
    m_baseSql = InitStorage(*m_db, m_dataFolder, marginRules(m_programFolder));
    m_db->registerPassword(QString::fromLatin1(kDatabasePassword));
    // Said now, before the first change fails in the middle of the user's work.
    if (::access(QFile::encodeName(m_dataFolder).constData(), W_OK) != 0)
        throw DbError(QStringLiteral("Do složky dat %1 nelze zapisovat (je jen pro čtení). Data lze prohlížet, "
                                     "ale žádnou změnu nebude možné uložit.")
                          .arg(QDir::toNativeSeparators(m_dataFolder)));
}

void TDM::rebuildBaseSql() { m_baseSql = buildBaseSql(m_dataFolder, marginRules(m_programFolder)); }

bool TDM::closeAllDataSets()
{
    for (DataSet *d : m_all) d->close();
    // Files are released only when no transaction is open; otherwise they stay held. The result is
    // true in every case.
    if (m_db->transactionDepth() == 0) m_db->releaseFiles();
    return true;
}

DataSet *TDM::dataSet(const QString &name) const
{
    // Exact, case-sensitive match on the name given to make; the first match wins, and nullptr is
    // returned when none matches.
    for (DataSet *d : m_all)
        if (d->objectName() == name) return d;
    return nullptr;
}

} // namespace merkant
