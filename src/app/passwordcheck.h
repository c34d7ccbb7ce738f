#pragma once

#include "storage/services.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace merkant {

class Prompter;
class RegistryKey;
class Settings;

// Decodes stored password records (each line a pwdigest code) and splits the
// decoded texts at the separator into the first list of `out`, each field cut
// to 255 characters. The flag is -1 on success; a line that is no code leaves
// it 0.
void DecodePassRecord(const QStringList &lines, QChar separator, crc_oth &out);

// Asks for the entry password; false when the user cancelled.
using AskPassword = std::function<bool(QString *typed)>;

// The tamper message of the start-up check.
QString tamperMessage();

// True when the program may run: "kont" off, or the stored record is intact
// and the user typed its password. A missing key, a digest that does not
// match, or a record that does not decode shows the tamper message.
bool StartupPasswordCheck(const Settings &settings, const RegistryKey &key, Prompter &prompter,
                          const AskPassword &ask);

} // namespace merkant
