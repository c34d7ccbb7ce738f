#pragma once

#include <QString>

namespace merkant {

class DataSet;
class TDM;

namespace partners {

// What EditFunkce does with the job functions.
enum FunkceMode { FunkceRename = 0, FunkceNew = 1, FunkceDelete = 2, FunkceDeleteAll = 3 };

// The longest function name the column holds.
inline constexpr int kFunkceMaxLength = 100;

// Every change of the job functions. `source` is refreshed afterwards; for
// rename and delete-one its current row (0 name, 1 code) is the function.
// `name` receives the new or changed name (empty otherwise). True when
// something was stored or a delete was confirmed. Questions and messages go
// through the data module's prompter; database errors are thrown.
bool EditFunkce(TDM &dm, DataSet &source, int mode, QString *name = nullptr);

} // namespace partners
} // namespace merkant
