#pragma once

#include "storage/services.h"

#include <QWidget>

namespace merkant {

class DBGrid;
struct AppContext;

namespace partners {

// The job-functions tab "Funkce zaměstnanců": the list of functions and the
// buttons that add, rename and delete them through EditFunkce.
class Tseznam_funkci_edit : public QWidget {
    Q_OBJECT
public:
    explicit Tseznam_funkci_edit(AppContext &context, QWidget *parent = nullptr);

    DBGrid *grid() const { return m_grid; }
    QString baseSql() const;

    void addFunction();
    void renameFunction();
    void removeFunction();
    void removeAll();
    void sortByColumn(int column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void run(int mode);
    void fitColumn();

    AppContext &m_ctx;
    DBGrid *m_grid;
    SortState m_sort;
};

} // namespace partners
} // namespace merkant
