#pragma once

// What the benchmark programs share: the median of their timings and a
// workspace with just one screen on its active tab.

#include "widgets/appcontext.h"

#include <algorithm>
#include <vector>

namespace merkant::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// `form` is the active tab's screen (none when null). Its registry entry is
// `entry` once entry.form is set to it; the warehouse chooser answers `warehouse`.
class OneTab : public Workspace {
public:
    QWidget *form = nullptr;
    OpenFormInfo entry;
    int warehouse = 0;

    QWidget *activeForm() const override { return form; }
    OpenFormInfo *activeEntry() override { return form && entry.form == form ? &entry : nullptr; }
    SortState *activeSortState() override { return nullptr; }
    bool openCommand(Command) override { return false; }
    bool sortByColumn(const QWidget *, int, const QString &) override { return false; }
    void closeActiveTab() override {}
    void closeAllTabs() override {}
    int chooseWarehouse() override { return warehouse; }
};

} // namespace merkant::bench
