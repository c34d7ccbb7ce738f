#pragma once

#include "storage/inifile.h"
#include "storage/paths.h"

#include <QDate>
#include <QRect>
#include <QString>
#include <QTime>

#include <span>

namespace merkant {

// The program's settings files, all under the program folder.
enum class SettingFile {
    Setup,       // data\setup.ini
    SoftStat,    // data\SoftStat.ini
    ProdejHl,    // sklady\prodej_hl.ini
    PrijemkyHl,  // sklady\prijemky_hl.ini
};

enum class SettingType { Bool, Integer, Float, Date, Time, Text };

// How the key name of a numbered key is formed: "MPc" + kind, "Lf_" + toolbar.
enum class SettingIndex {
    None,
    Kind,      // warehouse kind 0..2; any other kind counts as 0
    Toolbar,   // toolbar index n >= 0
};

// One entry of the settings catalogue. Numbered keys hold the name before the
// number. defaultText is the default as it would be written in the file;
// nullptr when the default is computed (see the accessor). An integer with
// minValue <= maxValue reads as its default when the file holds a value
// outside that range.
struct SettingKey {
    SettingFile file;
    const char *section;
    const char *key;
    SettingType type;
    const char *defaultText;
    SettingIndex index = SettingIndex::None;
    int minValue = 1;
    int maxValue = 0;
};

// The catalogue: every key the program keeps, in one place. Screens use these
// through Settings and never spell a key themselves.
namespace setting {

using F = SettingFile;
using T = SettingType;
using I = SettingIndex;

// data\setup.ini, [Vozer_hl]
inline constexpr SettingKey MPc{F::Setup, "Vozer_hl", "MPc", T::Bool, "0", I::Kind};
inline constexpr SettingKey Pcs{F::Setup, "Vozer_hl", "Pcs", T::Bool, "1", I::Kind};
inline constexpr SettingKey MarzePc{F::Setup, "Vozer_hl", "MarzePc", T::Float, "150", I::Kind};
inline constexpr SettingKey Zok{F::Setup, "Vozer_hl", "Zok", T::Bool, "0", I::Kind};
inline constexpr SettingKey ZokN{F::Setup, "Vozer_hl", "ZokN", T::Bool, "1", I::Kind};
inline constexpr SettingKey ZokC{F::Setup, "Vozer_hl", "ZokC", T::Bool, "0", I::Kind};
inline constexpr SettingKey kont{F::Setup, "Vozer_hl", "kont", T::Bool, "0"};
inline constexpr SettingKey start_max{F::Setup, "Vozer_hl", "start_max", T::Bool, "0"};
inline constexpr SettingKey echo_close{F::Setup, "Vozer_hl", "echo_close", T::Bool, "1"};
inline constexpr SettingKey echo_close_klasic{F::Setup, "Vozer_hl", "echo_close_klasic", T::Bool, "1"};
inline constexpr SettingKey echo_close_zal{F::Setup, "Vozer_hl", "echo_close_zal", T::Bool, "0"};
inline constexpr SettingKey ManualHl{F::Setup, "Vozer_hl", "ManualHl", T::Bool, "0"};
inline constexpr SettingKey dph_z{F::Setup, "Vozer_hl", "dph_z", T::Integer, "19", I::None, 0, 99};
inline constexpr SettingKey dph_sn{F::Setup, "Vozer_hl", "dph_sn", T::Integer, "5", I::None, 0, 99};
// Purchase-price policies: 0 average, 1 take the new price, 2 take the higher.
inline constexpr SettingKey Pr_hl_ceny{F::Setup, "Vozer_hl", "Pr_hl_ceny", T::Integer, "0", I::None, 0, 2};
inline constexpr SettingKey Vd_hl_ceny{F::Setup, "Vozer_hl", "Vd_hl_ceny", T::Integer, "0", I::None, 0, 2};
inline constexpr SettingKey Vd_pr_hl_ceny{F::Setup, "Vozer_hl", "Vd_pr_hl_ceny", T::Integer, "0", I::None, 0, 2};
inline constexpr SettingKey HistoryActualYear{F::Setup, "Vozer_hl", "HistoryActualYear", T::Bool, "0"};
// Default: program folder + "zalohy/".
inline constexpr SettingKey SubDir{F::Setup, "Vozer_hl", "SubDir", T::Text, nullptr};
// Default 1 for display; the next slot counts from 0 when nothing is stored.
inline constexpr SettingKey NumZal{F::Setup, "Vozer_hl", "NumZal", T::Integer, "1", I::None, 1, 6};
inline constexpr SettingKey ZalDate{F::Setup, "Vozer_hl", "ZalDate", T::Date, nullptr};   // today
inline constexpr SettingKey ZalTime{F::Setup, "Vozer_hl", "ZalTime", T::Time, nullptr};   // now
inline constexpr SettingKey ZalDtbFile{F::Setup, "Vozer_hl", "ZalDtbFile", T::Bool, "1"};
inline constexpr SettingKey ZalDtFile{F::Setup, "Vozer_hl", "ZalDtFile", T::Bool, "1"};

// data\setup.ini, [Vozer_str]
inline constexpr SettingKey DphPl{F::Setup, "Vozer_str", "DphPl", T::Bool, "0"};
// Index into the VAT list "0", dph_sn, dph_z.
inline constexpr SettingKey DphVyr{F::Setup, "Vozer_str", "DphVyr", T::Integer, "0", I::None, 0, 2};
inline constexpr SettingKey DphProd{F::Setup, "Vozer_str", "DphProd", T::Integer, "0", I::None, 0, 2};
inline constexpr SettingKey DphVyrPr{F::Setup, "Vozer_str", "DphVyrPr", T::Text, "0"};
inline constexpr SettingKey DphProdPr{F::Setup, "Vozer_str", "DphProdPr", T::Text, ""};

// data\setup.ini, [Vozer_inventura]
inline constexpr SettingKey hl_print{F::Setup, "Vozer_inventura", "hl_print", T::Bool, "1"};
inline constexpr SettingKey hl_nak_cena{F::Setup, "Vozer_inventura", "hl_nak_cena", T::Bool, "1"};
inline constexpr SettingKey hl_col_rozdil{F::Setup, "Vozer_inventura", "hl_col_rozdil", T::Bool, "1"};

// data\setup.ini, [Setup] (also spelled "setup": one section)
// Default 150 for the settings dialog, 100 for the receipt of products.
inline constexpr SettingKey many{F::Setup, "Setup", "many", T::Float, "150"};
inline constexpr SettingKey ImportSurIsOrnel{F::Setup, "Setup", "ImportSurIsOrnel", T::Bool, "1"};

// data\SoftStat.ini, [TolBar]: toolbar n's left, top, height and width;
// the defaults are the toolbar's design placement, given by the caller.
inline constexpr SettingKey Lf{F::SoftStat, "TolBar", "Lf_", T::Integer, nullptr, I::Toolbar};
inline constexpr SettingKey Tp{F::SoftStat, "TolBar", "Tp_", T::Integer, nullptr, I::Toolbar};
inline constexpr SettingKey Hg{F::SoftStat, "TolBar", "Hg_", T::Integer, nullptr, I::Toolbar};
inline constexpr SettingKey Wh{F::SoftStat, "TolBar", "Wh_", T::Integer, nullptr, I::Toolbar};

// sklady\prodej_hl.ini, [prodej]
inline constexpr SettingKey kod_zamestnance{F::ProdejHl, "prodej", "kod_zamestnance", T::Text, ""};

// sklady\prijemky_hl.ini, [prijem_hl_vozer]: the pending receipt's header per kind
inline constexpr SettingKey cislo_pr_dod{F::PrijemkyHl, "prijem_hl_vozer", "cislo_pr_dod_", T::Text, "", I::Kind};
inline constexpr SettingKey kod_dod{F::PrijemkyHl, "prijem_hl_vozer", "kod_dod_", T::Text, "", I::Kind};

// Every entry above, in the order listed.
std::span<const SettingKey> all();

} // namespace setting

class Settings;

// Values of one settings file written together: all are stored or none.
class SettingsBatch {
public:
    void setBool(const SettingKey &key, int index, bool value);
    void setInteger(const SettingKey &key, int index, int value);
    void setFloat(const SettingKey &key, int index, double value);
    void setText(const SettingKey &key, int index, const QString &value);
    bool isEmpty() const { return m_values.isEmpty(); }

    // Writes every value in one rewrite of its file, in the order set. False
    // when a value cannot be stored (outside its range, not a finite number,
    // a character the file's code page lacks, a file that cannot be written);
    // the files are then as they were and *failedKey names the value ("MPc2"),
    // or the first value when the file itself refused.
    bool commit(const Settings &settings, QString *failedKey = nullptr) const;

private:
    struct Value {
        SettingKey key;
        int index;
        QString text;
        bool valid;
    };
    QList<Value> m_values;
};

// Reads and writes the settings of one program folder. Nothing is cached:
// each getter reads its file, each setter writes it at once (see IniFile).
// Setters return false when the value could not be stored.
class Settings {
public:
    explicit Settings(const QString &programFolder = ProgramPaths::programFolder());

    QString programFolder() const { return m_programFolder; }
    // The file's path on this file system (found case-insensitively).
    QString filePath(SettingFile file) const;
    IniFile iniFile(SettingFile file) const;
    // The key as written in the file: "MPc1", "Lf_3", "kont".
    static QString keyName(const SettingKey &key, int index = 0);
    // Kinds outside 0..2 count as 0.
    static int normalizedKind(int kind);

    // Catalogue-driven access with the catalogue's default (or the given one,
    // for keys whose default the catalogue leaves to the caller).
    bool readBool(const SettingKey &key, int index = 0) const;
    int readInteger(const SettingKey &key, int index = 0) const;
    int readInteger(const SettingKey &key, int index, int defaultValue) const;
    double readFloat(const SettingKey &key, int index = 0) const;
    double readFloat(const SettingKey &key, int index, double defaultValue) const;
    QString readText(const SettingKey &key, int index = 0) const;
    bool writeBool(const SettingKey &key, int index, bool value) const;
    bool writeInteger(const SettingKey &key, int index, int value) const;
    bool writeFloat(const SettingKey &key, int index, double value) const;
    bool writeText(const SettingKey &key, int index, const QString &value) const;

    // [Vozer_hl], per warehouse kind
    bool mpc(int kind) const;
    bool setMpc(int kind, bool on) const;
    bool pcs(int kind) const;
    bool setPcs(int kind, bool on) const;
    double marzePc(int kind) const;                  // 150 when none stored
    double marzePcForDialog(int kind) const;         // manyForDialog() when none stored
    bool setMarzePc(int kind, double percent) const;
    bool zok(int kind) const;
    bool setZok(int kind, bool on) const;
    bool zokN(int kind) const;
    bool setZokN(int kind, bool on) const;
    bool zokC(int kind) const;
    bool setZokC(int kind, bool on) const;

    // [Vozer_hl]
    bool kont() const;
    bool setKont(bool on) const;
    bool startMax() const;
    bool setStartMax(bool on) const;
    bool echoClose() const;
    bool setEchoClose(bool on) const;
    bool echoCloseKlasic() const;
    bool setEchoCloseKlasic(bool on) const;
    bool echoCloseZal() const;
    bool setEchoCloseZal(bool on) const;
    bool manualHl() const;
    bool setManualHl(bool on) const;
    int dphZ() const;                                 // percent, 0..99
    bool setDphZ(int percent) const;
    int dphSn() const;
    bool setDphSn(int percent) const;
    int prHlCeny() const;                             // 0..2
    bool setPrHlCeny(int policy) const;
    int vdHlCeny() const;
    bool setVdHlCeny(int policy) const;
    int vdPrHlCeny() const;
    bool setVdPrHlCeny(int policy) const;
    bool historyActualYear() const;
    bool setHistoryActualYear(bool on) const;

    // Backup bookkeeping in [Vozer_hl]
    QString subDir() const;                           // program folder + "zalohy/" when none stored
    bool setSubDir(const QString &folder) const;
    int numZal() const;                               // last slot 1..6; 1 when none stored
    int nextZalSlot() const;                          // the slot after the last one; 6 wraps to 1, none stored gives 1
    bool setNumZal(int slot) const;
    QDate zalDate(const QDate &today = QDate::currentDate()) const;
    bool setZalDate(const QDate &date) const;
    QTime zalTime(const QTime &now = QTime::currentTime()) const;
    bool setZalTime(const QTime &time) const;
    bool zalDtbFile() const;
    bool setZalDtbFile(bool on) const;
    bool zalDtFile() const;
    bool setZalDtFile(bool on) const;

    // [Vozer_str]
    bool dphPl() const;
    bool setDphPl(bool on) const;
    int dphVyr() const;                               // 0..2
    bool setDphVyr(int index) const;
    int dphProd() const;
    bool setDphProd(int index) const;
    QString dphVyrPr() const;
    bool setDphVyrPr(const QString &rate) const;
    QString dphProdPr() const;
    bool setDphProdPr(const QString &rate) const;

    // [Vozer_inventura]
    bool hlPrint() const;
    bool setHlPrint(bool on) const;
    bool hlNakCena() const;
    bool setHlNakCena(bool on) const;
    bool hlColRozdil() const;
    bool setHlColRozdil(bool on) const;

    // [Setup]
    double manyForDialog() const;                     // 150 when none stored
    double manyForProducts() const;                   // 100 when none stored
    bool setMany(double percent) const;               // stored as a whole number (truncated)
    bool importSurIsOrnel() const;
    bool setImportSurIsOrnel(bool due) const;

    // SoftStat.ini [TolBar]: each of the four keys falls back to the design value.
    QRect toolBar(int n, const QRect &design) const;
    bool setToolBar(int n, const QRect &geometry) const;

    // prodej_hl.ini, prijemky_hl.ini
    QString kodZamestnance() const;
    bool setKodZamestnance(const QString &code) const;
    QString cisloPrDod(int kind) const;
    bool setCisloPrDod(int kind, const QString &number) const;
    QString kodDod(int kind) const;
    bool setKodDod(int kind, const QString &code) const;

private:
    QString m_programFolder;
};

} // namespace merkant
