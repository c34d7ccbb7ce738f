#pragma once

#include <QString>

namespace merkant {

class DataSet;
class Prompter;
class TDM;

namespace stock {

// What EditSkupina did: whether it wrote anything, and for renaming and
// adding the name written.
struct EditSkupinaResult {
    bool changed = false;
    QString name;
};

// The modes of EditSkupina.
enum EditSkupinaMode { RenameGroup = 0, AddGroup = 1, DeleteGroup = 2, DeleteAllGroups = 3 };

// The longest group name skupiny.db holds.
inline constexpr int kSkupinaMaxLength = 100;

// Maintains the stock groups of a warehouse: renames the group current in
// `groups` (0), adds one (1), deletes the current one (2) or all of the
// warehouse's (3). `groups` shows the warehouse's groups with the name in
// field 0 and the id in field 1; it is reopened afterwards. Questions and
// messages go through the prompter. A group that still holds items is never
// deleted. Database errors other than in the name check are thrown (DbError).
EditSkupinaResult EditSkupina(TDM &dm, Prompter &prompter, DataSet &groups, int warehouse, int mode);

} // namespace stock
} // namespace merkant
