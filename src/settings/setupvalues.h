#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace merkant {

class RegistryKey;
class Settings;

namespace settings {

// Everything the settings dialog shows and saves, without widgets.
struct SetupValues {
    // Page "Nastavení"
    bool startMax = false;
    bool echoClose = true;
    bool echoCloseKlasic = true;
    bool echoCloseZal = false;
    bool manualHl = false;
    bool kont = false;             // "Požadovat heslo při startu programu"
    QString password;              // "Heslo"
    QString confirmation;          // "Potvrzení hesla"

    // Page "Příjem na sklad a prodej": policies 0..2, -1 when no button is chosen
    int vdHlCeny = 0;
    int vdPrHlCeny = 0;
    int prHlCeny = 0;
    struct PriceLine {             // one warehouse kind
        bool mpc = false;          // "Marže"
        bool pcs = true;           // "Pevné ceny"
        double marzePc = 150;
        bool zok = false;
        bool zokN = true;
        bool zokC = false;
    };
    std::array<PriceLine, 3> lines;

    // Page "Ostatní nastavení"
    bool dphPl = false;
    int dphZ = 19;
    int dphSn = 5;
    int dphVyr = 0;                // positions in the VAT list "0", reduced, basic
    int dphProd = 0;
    QString dphVyrPr = QStringLiteral("0");   // the rates at those positions
    QString dphProdPr = QStringLiteral("0");
    bool hlPrint = true;
    bool hlNakCena = true;
    bool hlColRozdil = true;
};

// The stored password record's fields as the dialog shows them: the
// option (field 0, "-1" is on) and the password (field 1). When `kont` is
// off nothing is read; otherwise the key is created when missing and an
// empty record stands for the built-in default. A key that cannot be
// opened gives the option off and no password.
struct StoredPassword {
    bool on = false;
    QString password;
};
StoredPassword readStoredPassword(const RegistryKey &key);

// Reads every value from the settings file (and the password record when
// "kont" is on).
SetupValues loadSetupValues(const Settings &settings, const RegistryKey &key);

// The warning "Uložit" shows before anything is written, or an empty text
// when the password part may be saved. focusConfirmation tells which field
// gets the focus: "Potvrzení hesla" (true) or "Heslo".
QString passwordProblem(const SetupValues &values, bool *focusConfirmation = nullptr);

// Saves everything the dialog owns: the password record (only while the
// option is on) and the keys of data/setup.ini. All or nothing: when a value
// cannot be stored, every settings file and the registry stay as they were
// and *failure holds the message naming that value.
bool saveSetupValues(const SetupValues &values, const Settings &settings, const RegistryKey &key,
                     QString *failure = nullptr);

} // namespace settings
} // namespace merkant
