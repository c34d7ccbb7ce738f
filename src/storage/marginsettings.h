#pragma once

#include "storage/schema.h"

namespace merkant {

// The margin rules of the three warehouses as the settings hold them now
// (MPc<n> and MarzePc<n> of the program folder's setup file).
MarginRules marginRules(const QString &programFolder);

} // namespace merkant
