/*
 * Reads the three warehouses' margin rules from the setup settings; a warehouse's percent is read
 * only when its flag is on.
 */
#include "storage/marginsettings.h"

#include "storage/settings.h"

namespace merkant {

MarginRules marginRules(const QString &programFolder)
{
    const Settings settings(programFolder);
    MarginRules rules;
    for (int k = 0; k < 3; ++k) {
        rules[static_cast<size_t>(k)].on = settings.mpc(k);
        if (rules[static_cast<size_t>(k)].on) rules[static_cast<size_t>(k)].percent = settings.marzePc(k);
    }
    return rules;
}

} // namespace merkant
