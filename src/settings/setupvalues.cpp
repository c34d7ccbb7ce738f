/*
 * Moves the settings dialog's values between storage and SetupValues. loadSetupValues reads the
 * setup file through Settings and the password record from the registry key, passwordProblem
 * checks the password fields, and saveSetupValues writes everything back. The order is load, edit,
 * check with passwordProblem, then save. Saving writes the setup file as one batch and then the
 * registry's password record; if a registry write fails, the file and both registry values are put
 * back.
 */
#include "settings/setupvalues.h"

#include "platform/passrecord.h"
#include "platform/registry.h"
#include "storage/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace merkant::settings {

namespace {

const QString kPrPs = QStringLiteral("PrPs");
const QString kPrKn = QStringLiteral("PrKn");

// Turns a VAT choice into its rate as text: 1 gives dphSn, 2 gives dphZ, and anything else gives
// "0". For example, a choice of 2 with dphZ 21 gives "21".
QString vatItem(const SetupValues &v, int position)
{
    switch (position) {
    case 1: return QString::number(v.dphSn);
    case 2: return QString::number(v.dphZ);
    default: return QStringLiteral("0");
    }
}

// The bytes of a file before a save, to put back when a later step fails.
struct FileSnapshot {
    QString path;
    std::optional<QByteArray> bytes;   // nullopt: the file did not exist

    // There are three outcomes: a missing file gives a snapshot without bytes, an unreadable file
    // gives nullopt, and otherwise the snapshot holds the whole content.
    static std::optional<FileSnapshot> take(const QString &path)
    {
        FileSnapshot s{path, std::nullopt};
        if (!QFileInfo::exists(path)) return s;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        s.bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) return std::nullopt;
        return s;
    }

    bool restore() const
    {
        // A file that did not exist before is removed again. QSaveFile replaces the file only on
        // commit, so a short write leaves the current file as it is.
        if (!bytes) return !QFileInfo::exists(path) || QFile::remove(path);
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size()) return false;
        return f.commit();
    }
};

// Puts a registry value back as it was before the save.
void restoreValue(const RegistryKey &key, const QString &name, const std::optional<QString> &old)
{
    if (old) key.writeString(name, *old);
    else key.removeValue(name);
}

QString failureText(const QString &what)
{
    return QStringLiteral("** !! POZOR !! **\r\n\nNastavení nebylo uloženo: %1.\r\n"
                          "Žádné nastavení nebylo změněno.").arg(what);
}

} // namespace

StoredPassword readStoredPassword(const RegistryKey &key)
{
    StoredPassword out;
    // If the key cannot be created, or the record does not decode with flag -1, the result keeps
    // StoredPassword's defaults.
    if (!key.create()) return out;
    QString code = key.readString(kPrPs).value_or(QString());
    // A missing or empty PrPs falls back to defaultPassCode().
    if (code.isEmpty()) code = defaultPassCode();
    crc_oth record;
    DecodePassRecord({code}, QLatin1Char(';'), record);
    if (record.flag != -1) return out;
    // Field 0 read as a number gives the switch (nonzero means on) and field 1 gives the password;
    // a shorter record leaves the rest at the defaults.
    if (!record.first.isEmpty()) out.on = record.first.at(0).toInt() != 0;
    if (record.first.size() > 1) out.password = record.first.at(1);
    return out;
}

SetupValues loadSetupValues(const Settings &s, const RegistryKey &key)
{
    SetupValues v;
    for (int n = 0; n < 3; ++n) {
        SetupValues::PriceLine &line = v.lines[static_cast<size_t>(n)];
        line.mpc = s.mpc(n);
        line.marzePc = s.marzePcForDialog(n);
        // The program prices by MPc alone; a file without Pcs shows what it does.
        const bool pcsStored = s.iniFile(SettingFile::Setup).contains(QString::fromLatin1(setting::Pcs.section),
                                                                      Settings::keyName(setting::Pcs, n));
        // Example: with no Pcs key for a line whose mpc is true, pcs is false.
        line.pcs = pcsStored ? s.pcs(n) : !line.mpc;
        line.zok = s.zok(n);
        line.zokN = s.zokN(n);
        line.zokC = s.zokC(n);
    }
    // kont shows as on only when both the setup file and the registry record say so.
    v.kont = false;
    v.hlPrint = s.hlPrint();
    v.hlNakCena = s.hlNakCena();
    v.hlColRozdil = s.hlColRozdil();
    v.startMax = s.startMax();
    v.echoClose = s.echoClose();
    v.manualHl = s.manualHl();
    v.dphPl = s.dphPl();
    v.echoCloseKlasic = s.echoCloseKlasic();
    v.echoCloseZal = s.echoCloseZal();
    v.dphZ = s.dphZ();
    v.dphSn = s.dphSn();
    v.dphVyr = s.dphVyr();
    v.dphProd = s.dphProd();
    v.dphVyrPr = vatItem(v, v.dphVyr);
    v.dphProdPr = vatItem(v, v.dphProd);
    v.prHlCeny = s.prHlCeny();
    v.vdHlCeny = s.vdHlCeny();
    v.vdPrHlCeny = s.vdPrHlCeny();
    if (s.kont()) {
        const StoredPassword stored = readStoredPassword(key);
        v.kont = stored.on;
        v.password = stored.password;
        // Password and confirmation start equal, so an unchanged save passes passwordProblem.
        v.confirmation = stored.password;
    }
    return v;
}

QString passwordProblem(const SetupValues &v, bool *focusConfirmation)
{
    // An empty result means no problem, and it is always empty while the option is off. The checks
    // run in the order empty, mismatch, semicolon, so only the first problem is reported.
    // focusConfirmation is set only when it is non-null, and it is true only for a mismatch.
    if (!v.kont) return QString();
    const QString pozor = QStringLiteral("** !! POZOR !! **\r\n\n");
    if (v.password.isEmpty()) {
        if (focusConfirmation) *focusConfirmation = false;
        return pozor + QStringLiteral("Není zadané žádné heslo !");
    }
    if (v.password != v.confirmation) {
        if (focusConfirmation) *focusConfirmation = true;
        return pozor + QStringLiteral("Vámi zadané heslo je rozdílné od potvrzovacího ?");
    }
    // The record separates its fields with ";": a password holding one would
    // be stored cut at it and could never be typed at the start.
    if (v.password.contains(QLatin1Char(';'))) {
        if (focusConfirmation) *focusConfirmation = false;
        return pozor + QStringLiteral("Heslo nesmí obsahovat znak středník (;) !");
    }
    return QString();
}

bool saveSetupValues(const SetupValues &v, const Settings &s, const RegistryKey &key, QString *failure)
{
    const auto fail = [failure](const QString &what) {
        if (failure) *failure = failureText(what);
        return false;
    };

    SettingsBatch batch;
    if (v.lines[2].mpc) batch.setFloat(setting::many, 0, std::trunc(v.lines[2].marzePc));
    batch.setBool(setting::hl_print, 0, v.hlPrint);
    batch.setBool(setting::hl_nak_cena, 0, v.hlNakCena);
    batch.setBool(setting::hl_col_rozdil, 0, v.hlColRozdil);
    batch.setBool(setting::start_max, 0, v.startMax);
    batch.setBool(setting::echo_close, 0, v.echoClose);
    batch.setBool(setting::ManualHl, 0, v.manualHl);
    batch.setBool(setting::DphPl, 0, v.dphPl);
    batch.setBool(setting::echo_close_klasic, 0, v.echoCloseKlasic);
    batch.setBool(setting::echo_close_zal, 0, v.echoCloseZal);
    batch.setBool(setting::kont, 0, v.kont);
    batch.setInteger(setting::dph_z, 0, v.dphZ);
    batch.setInteger(setting::dph_sn, 0, v.dphSn);
    batch.setInteger(setting::DphVyr, 0, v.dphVyr);
    batch.setInteger(setting::DphProd, 0, v.dphProd);
    batch.setText(setting::DphVyrPr, 0, v.dphVyrPr);
    batch.setText(setting::DphProdPr, 0, v.dphProdPr);
    // A negative choice is not written, so the stored value stays.
    if (v.prHlCeny >= 0) batch.setInteger(setting::Pr_hl_ceny, 0, v.prHlCeny);
    if (v.vdHlCeny >= 0) batch.setInteger(setting::Vd_hl_ceny, 0, v.vdHlCeny);
    if (v.vdPrHlCeny >= 0) batch.setInteger(setting::Vd_pr_hl_ceny, 0, v.vdPrHlCeny);
    for (int n = 0; n < 3; ++n) {
        const SetupValues::PriceLine &line = v.lines[static_cast<size_t>(n)];
        batch.setBool(setting::MPc, n, line.mpc);
        // A line without MPc keeps its stored MarzePc.
        if (line.mpc) batch.setFloat(setting::MarzePc, n, line.marzePc);
        batch.setBool(setting::Zok, n, line.zok);
        batch.setBool(setting::Pcs, n, line.pcs);
        batch.setBool(setting::ZokN, n, line.zokN);
        batch.setBool(setting::ZokC, n, line.zokC);
    }

    const QString iniPath = s.filePath(SettingFile::Setup);
    const QString iniName = QStringLiteral("data\\setup.ini");
    // The snapshot is taken before anything is written; an unreadable file stops the save before
    // any write.
    const std::optional<FileSnapshot> before = FileSnapshot::take(iniPath);
    if (!before) return fail(QStringLiteral("soubor %1 nelze přečíst").arg(iniName));

    QString failedKey;
    // failedKey names the value the batch could not write, for the message.
    if (!batch.commit(s, &failedKey))
        return fail(QStringLiteral("hodnotu \"%1\" nelze zapsat do souboru %2").arg(failedKey, iniName));

    // With the option off, the registry record is left as it is; loadSetupValues reads it only
    // while kont is on.
    if (!v.kont) return true;

    // The password record goes to the registry only while the option is on.
    const PassCode stored = encodePassRecord(passRecord(true, v.password));
    // The old values are read first, so undo can restore them or remove the ones that did not
    // exist.
    const std::optional<QString> oldCode = key.readString(kPrPs);
    const std::optional<QString> oldDigest = key.readString(kPrKn);
    // Whichever registry write failed, undo resets both registry values and the setup file to
    // their state before the save and names the failed value.
    const auto undo = [&](const QString &name) {
        restoreValue(key, kPrPs, oldCode);
        restoreValue(key, kPrKn, oldDigest);
        before->restore();
        return fail(QStringLiteral("hodnotu \"%1\" nelze zapsat do registru (%2)").arg(name, key.location()));
    };
    if (!key.writeString(kPrPs, stored.code)) return undo(kPrPs);
    // PrKn is written only after PrPs has succeeded.
    if (!key.writeString(kPrKn, stored.digest)) return undo(kPrKn);
    return true;
}

} // namespace merkant::settings
