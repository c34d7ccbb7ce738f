#pragma once

#include "storage/dataset.h"
#include "storage/schema.h"
#include "storage/sqlengine.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace merkant {

class Clock;
class Prompter;

// The data module: the single owner of the engine and of every shared data
// set. Screens and services reach the data sets by their names.
class TDM : public QObject {
    Q_OBJECT
public:
    // `programFolder` with a trailing slash; the data folder is its "sklady/".
    TDM(const QString &programFolder, Prompter &prompter, Clock &clock, QObject *parent = nullptr);
    ~TDM() override;

    Database &db() { return *m_db; }
    Prompter &prompter() { return m_prompter; }
    Clock &clock() { return m_clock; }
    const QString &programFolder() const { return m_programFolder; }
    const QString &dataFolder() const { return m_dataFolder; }

    // Creates the data folder and the missing tables, registers the database
    // password and builds the base statements from the current settings.
    void initStorage();
    // Rebuilds the base statements (after the settings dialog saves).
    void rebuildBaseSql();
    const QString &baseSql(int entry) const { return m_baseSql.at(static_cast<size_t>(entry)); }

    // Closes every query and table of the module.
    bool closeAllDataSets();
    DataSet *dataSet(const QString &name) const;
    const std::vector<DataSet *> &dataSets() const { return m_all; }

    DataSet *Qpom;
    DataSet *Qpom1;
    DataSet *Qpom2;
    DataSet *Qopen_vozer;
    DataSet *Qskupina;
    DataSet *Qnew_vyr_sur;
    DataSet *Qprijemky;
    DataSet *Qprodejky;
    DataSet *Tinventura;
    DataSet *QInventur_sum;
    DataSet *TprodejCen;
    DataSet *Qdodavatele;
    DataSet *Qzamestnanci;
    DataSet *Qfunkce;
    DataSet *QprehledStav;
    DataSet *Qprehled;
    DataSet *Qsum;
    DataSet *Qtisky;

    static constexpr const char *kDatabasePassword = "quorvexan";

private:
    DataSet *make(const char *name, DataSet::Kind kind = DataSet::Kind::Query);

    QString m_programFolder;
    QString m_dataFolder;
    Prompter &m_prompter;
    Clock &m_clock;
    std::unique_ptr<Database> m_db;
    BaseSqlTexts m_baseSql;
    std::vector<DataSet *> m_all;
};

} // namespace merkant
