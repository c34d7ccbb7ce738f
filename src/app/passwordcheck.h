#pragma once

#include "platform/passrecord.h"

#include <QString>
#include <QStringList>

namespace merkant {

class Prompter;
class RegistryKey;
class Settings;

// The tamper message of the start-up check.
QString tamperMessage();

// True when the program may run: "kont" off, or the stored record is intact
// and the user typed its password. A missing key, a digest that does not
// match, or a record that does not decode shows the tamper message.
bool StartupPasswordCheck(const Settings &settings, const RegistryKey &key, Prompter &prompter,
                          const AskPassword &ask);

} // namespace merkant
