/*
 * Guards the start with a password kept in a registry key. When the kont setting is on, the key's
 * PrPs record must match its PrKn digest and decode to a password field before the user is asked
 * for the password.
 */
#include "app/passwordcheck.h"

#include "platform/pwdigest.h"
#include "platform/registry.h"
#include "storage/prompter.h"
#include "storage/settings.h"

namespace merkant {

QString tamperMessage()
{
    return QStringLiteral("** !! POZOR !! **\r\n\nProgram Vozer detekoval zásah do ochrany heslem. Program z bezpečnostních\r\n"
                          "důvodů nemůže být spuštěn. Kontaktujte výrobce programu !");
}

bool StartupPasswordCheck(const Settings &settings, const RegistryKey &key, Prompter &prompter, const AskPassword &ask)
{
    if (!settings.kont()) return true;
    const auto tampered = [&] {
        prompter.message(tamperMessage(), QStringLiteral("Varování"), Prompter::Icon::Error, Prompter::Ok);
        return false;
    };
    if (!key.exists()) return tampered();
    const QString record = key.readString(QStringLiteral("PrPs")).value_or(QString());
    const QString digest = key.readString(QStringLiteral("PrKn")).value_or(QString());
    // The digest is compared before decoding, so an edited record is rejected without being
    // parsed.
    if (digest != pwdigest::StringMD5Digest(record)) return tampered();

    crc_oth decoded;
    DecodePassRecord({record}, QLatin1Char(';'), decoded);
    // A record that passes the digest but yields no password field would let an
    // empty entry through; it can only come from editing, so it counts as such.
    if (decoded.flag != -1 || decoded.first.size() < 2) return tampered();
    const QString password = decoded.first.at(1);

    // Each wrong entry shows an error and asks again; only a cancelled prompt leaves with false,
    // and no limit applies to the attempts.
    for (;;) {
        QString typed;
        if (!ask(&typed)) return false;
        if (typed == password) return true;
        prompter.message(QStringLiteral("** !! POZOR !! **\r\n\nChyba v zadání vstupního hesla !"), QStringLiteral("Varování"),
                         Prompter::Icon::Error, Prompter::Ok);
    }
}

} // namespace merkant
