/*
 * Reads and writes the program's INI settings through a catalogue of SettingKey entries. Each
 * entry names its file, section and key, an optional integer range, a catalogue default, and
 * whether the key name gets a warehouse or toolbar number appended. Settings maps a SettingFile to
 * an INI file under the program folder, builds the key name, and applies the range on integer
 * reads and writes; the typed accessors below wrap these. SettingsBatch collects values as text
 * and writes them to one file in a single call. It refuses the whole batch if any value is invalid
 * or belongs to another file.
 */
#include "storage/settings.h"

#include "storage/czechformat.h"

#include <array>
#include <cmath>

namespace merkant {

namespace setting {

namespace {
// Every key of the catalogue, handed out by all() as a read-only span.
constexpr std::array kAll = {
    MPc, Pcs, MarzePc, Zok, ZokN, ZokC, kont, start_max, echo_close, echo_close_klasic,
    echo_close_zal, ManualHl, dph_z, dph_sn, Pr_hl_ceny, Vd_hl_ceny, Vd_pr_hl_ceny,
    HistoryActualYear, SubDir, NumZal, ZalDate, ZalTime, ZalDtbFile, ZalDtFile,
    DphPl, DphVyr, DphProd, DphVyrPr, DphProdPr,
    hl_print, hl_nak_cena, hl_col_rozdil,
    many, ImportSurIsOrnel,
    Lf, Tp, Hg, Wh,
    kod_zamestnance,
    cislo_pr_dod, kod_dod,
};
} // namespace

std::span<const SettingKey> all() { return kAll; }

} // namespace setting

namespace {

// Paths below the program folder, written with backslashes; an enum value not listed gives an
// empty path.
QString relativePath(SettingFile file)
{
    switch (file) {
    case SettingFile::Setup: return QStringLiteral("data\\setup.ini");
    case SettingFile::SoftStat: return QStringLiteral("data\\SoftStat.ini");
    case SettingFile::ProdejHl: return QStringLiteral("sklady\\prodej_hl.ini");
    case SettingFile::PrijemkyHl: return QStringLiteral("sklady\\prijemky_hl.ini");
    }
    return QString();
}

QString section(const SettingKey &key) { return QString::fromLatin1(key.section); }

// A key has a range only when its minimum does not exceed its maximum; with min 1 and max 0, any
// integer is accepted.
bool hasRange(const SettingKey &key) { return key.minValue <= key.maxValue; }

bool inRange(const SettingKey &key, int value)
{
    return !hasRange(key) || (value >= key.minValue && value <= key.maxValue);
}

// The catalogue default as an integer; no default text, or text that toInt cannot read, gives 0.
int catalogueInteger(const SettingKey &key)
{
    return key.defaultText ? QString::fromLatin1(key.defaultText).toInt() : 0;
}

// Floats are read likewise, in the Czech form by cz::parseFloat; no text or a failed parse gives
// 0.0.
double catalogueFloat(const SettingKey &key)
{
    double v = 0;
    return key.defaultText && cz::parseFloat(QString::fromLatin1(key.defaultText), &v) ? v : 0.0;
}

} // namespace

Settings::Settings(const QString &programFolder)
    : m_programFolder(programFolder)
{
    // Backslashes become slashes and a final slash is ensured, so folder plus relative path always
    // has a separator between them.
    m_programFolder.replace(QChar('\\'), QChar('/'));
    if (!m_programFolder.endsWith(QChar('/')))
        m_programFolder += QChar('/');
}

QString Settings::filePath(SettingFile file) const { return iniFile(file).path(); }

IniFile Settings::iniFile(SettingFile file) const
{
    return IniFile(m_programFolder + relativePath(file));
}

// Any kind outside 0 to 2 is treated as warehouse 0.
int Settings::normalizedKind(int kind) { return kind >= 0 && kind <= 2 ? kind : 0; }

QString Settings::keyName(const SettingKey &key, int index)
{
    const QString name = QString::fromLatin1(key.key);
    // Kind keys get the normalized warehouse number, so MPc with kind 5 uses the key MPc0. Toolbar
    // keys get the number unchanged, and plain keys ignore the index.
    switch (key.index) {
    case SettingIndex::None: return name;
    case SettingIndex::Kind: return name + QString::number(normalizedKind(index));
    case SettingIndex::Toolbar: return name + QString::number(index);
    }
    return name;
}

bool Settings::readBool(const SettingKey &key, int index) const
{
    // A missing bool falls back to the catalogue integer, with non-zero meaning true.
    return iniFile(key.file).readBool(section(key), keyName(key, index), catalogueInteger(key) != 0);
}

int Settings::readInteger(const SettingKey &key, int index) const
{
    return readInteger(key, index, catalogueInteger(key));
}

// Callers pass their own fallback here when the catalogue default does not fit, as nextZalSlot
// does with 0 and toolBar does with the design geometry.
int Settings::readInteger(const SettingKey &key, int index, int defaultValue) const
{
    const int v = iniFile(key.file).readInteger(section(key), keyName(key, index), defaultValue);
    // A stored value outside the key's range is replaced by the default, not clamped: with range 0
    // to 2, a stored 7 reads as the default.
    return inRange(key, v) ? v : defaultValue;
}

double Settings::readFloat(const SettingKey &key, int index) const
{
    return readFloat(key, index, catalogueFloat(key));
}

double Settings::readFloat(const SettingKey &key, int index, double defaultValue) const
{
    // Floats have no range check.
    return iniFile(key.file).readFloat(section(key), keyName(key, index), defaultValue);
}

QString Settings::readText(const SettingKey &key, int index) const
{
    // No catalogue text gives an empty default.
    return iniFile(key.file).readString(section(key), keyName(key, index),
                                        QString::fromLatin1(key.defaultText ? key.defaultText : ""));
}

bool Settings::writeBool(const SettingKey &key, int index, bool value) const
{
    return iniFile(key.file).writeBool(section(key), keyName(key, index), value);
}

bool Settings::writeInteger(const SettingKey &key, int index, int value) const
{
    // An out-of-range value is refused before the file is opened, so nothing is written.
    if (!inRange(key, value))
        return false;
    return iniFile(key.file).writeInteger(section(key), keyName(key, index), value);
}

bool Settings::writeFloat(const SettingKey &key, int index, double value) const
{
    return iniFile(key.file).writeFloat(section(key), keyName(key, index), value);
}

bool Settings::writeText(const SettingKey &key, int index, const QString &value) const
{
    return iniFile(key.file).writeString(section(key), keyName(key, index), value);
}

void SettingsBatch::setBool(const SettingKey &key, int index, bool value)
{
    // Bools become the text 1 or 0 and are always valid.
    m_values.append({key, index, value ? QStringLiteral("1") : QStringLiteral("0"), true});
}

void SettingsBatch::setInteger(const SettingKey &key, int index, int value)
{
    // The range check is made now and kept in the valid flag, so commit can refuse the batch
    // without writing anything.
    m_values.append({key, index, QString::number(value), inRange(key, value)});
}

void SettingsBatch::setFloat(const SettingKey &key, int index, double value)
{
    // Infinity and NaN mark the value invalid, with empty text; other values are formatted in the
    // Czech form by cz::formatFloat.
    const bool finite = std::isfinite(value);
    m_values.append({key, index, finite ? cz::formatFloat(value) : QString(), finite});
}

void SettingsBatch::setText(const SettingKey &key, int index, const QString &value)
{
    m_values.append({key, index, value, true});
}

bool SettingsBatch::commit(const Settings &settings, QString *failedKey) const
{
    // An empty batch writes nothing and succeeds.
    if (m_values.isEmpty())
        return true;
    // When the caller asks for it, reports the full key name of the failing value, index included.
    const auto fail = [&](const Value &v) {
        if (failedKey)
            *failedKey = Settings::keyName(v.key, v.index);
        return false;
    };
    // The first value decides the file. Any value for another file, or any invalid value, stops
    // the batch before anything is written.
    const SettingFile file = m_values.first().key.file;
    QList<IniEntry> entries;
    for (const Value &v : m_values) {
        if (!v.valid || v.key.file != file)
            return fail(v);
        entries.append({section(v.key), Settings::keyName(v.key, v.index), v.text});
    }
    int failed = -1;
    // All entries go to the file in one writeEntries call. On failure the entry it reports is
    // named, or the first entry when it reports none.
    if (settings.iniFile(file).writeEntries(entries, &failed))
        return true;
    return fail(m_values.at(failed >= 0 ? failed : 0));
}

// [Vozer_hl], per kind
bool Settings::mpc(int kind) const { return readBool(setting::MPc, kind); }
bool Settings::setMpc(int kind, bool on) const { return writeBool(setting::MPc, kind, on); }
bool Settings::pcs(int kind) const { return readBool(setting::Pcs, kind); }
bool Settings::setPcs(int kind, bool on) const { return writeBool(setting::Pcs, kind, on); }
double Settings::marzePc(int kind) const { return readFloat(setting::MarzePc, kind); }
double Settings::marzePcForDialog(int kind) const
{
    // When no margin is stored for the warehouse, the dialog falls back to the general many
    // percent.
    return readFloat(setting::MarzePc, kind, manyForDialog());
}
bool Settings::setMarzePc(int kind, double percent) const
{
    return writeFloat(setting::MarzePc, kind, percent);
}
bool Settings::zok(int kind) const { return readBool(setting::Zok, kind); }
bool Settings::setZok(int kind, bool on) const { return writeBool(setting::Zok, kind, on); }
bool Settings::zokN(int kind) const { return readBool(setting::ZokN, kind); }
bool Settings::setZokN(int kind, bool on) const { return writeBool(setting::ZokN, kind, on); }
bool Settings::zokC(int kind) const { return readBool(setting::ZokC, kind); }
bool Settings::setZokC(int kind, bool on) const { return writeBool(setting::ZokC, kind, on); }

// [Vozer_hl]
bool Settings::kont() const { return readBool(setting::kont); }
bool Settings::setKont(bool on) const { return writeBool(setting::kont, 0, on); }
bool Settings::startMax() const { return readBool(setting::start_max); }
bool Settings::setStartMax(bool on) const { return writeBool(setting::start_max, 0, on); }
bool Settings::echoClose() const { return readBool(setting::echo_close); }
bool Settings::setEchoClose(bool on) const { return writeBool(setting::echo_close, 0, on); }
bool Settings::echoCloseKlasic() const { return readBool(setting::echo_close_klasic); }
bool Settings::setEchoCloseKlasic(bool on) const { return writeBool(setting::echo_close_klasic, 0, on); }
bool Settings::echoCloseZal() const { return readBool(setting::echo_close_zal); }
bool Settings::setEchoCloseZal(bool on) const { return writeBool(setting::echo_close_zal, 0, on); }
bool Settings::manualHl() const { return readBool(setting::ManualHl); }
bool Settings::setManualHl(bool on) const { return writeBool(setting::ManualHl, 0, on); }
int Settings::dphZ() const { return readInteger(setting::dph_z); }
bool Settings::setDphZ(int percent) const { return writeInteger(setting::dph_z, 0, percent); }
int Settings::dphSn() const { return readInteger(setting::dph_sn); }
bool Settings::setDphSn(int percent) const { return writeInteger(setting::dph_sn, 0, percent); }
int Settings::prHlCeny() const
{
    // Posting treats any value outside the three policies as "take the new price".
    const SettingKey &key = setting::Pr_hl_ceny;
    const int v = iniFile(key.file).readInteger(section(key), keyName(key, 0), catalogueInteger(key));
    // Reading the file directly lets an out-of-range value become policy 1 instead of the
    // catalogue default that readInteger would return.
    return inRange(key, v) ? v : 1;
}
bool Settings::setPrHlCeny(int policy) const { return writeInteger(setting::Pr_hl_ceny, 0, policy); }
int Settings::vdHlCeny() const { return readInteger(setting::Vd_hl_ceny); }
bool Settings::setVdHlCeny(int policy) const { return writeInteger(setting::Vd_hl_ceny, 0, policy); }
int Settings::vdPrHlCeny() const { return readInteger(setting::Vd_pr_hl_ceny); }
bool Settings::setVdPrHlCeny(int policy) const { return writeInteger(setting::Vd_pr_hl_ceny, 0, policy); }
bool Settings::historyActualYear() const { return readBool(setting::HistoryActualYear); }
bool Settings::setHistoryActualYear(bool on) const { return writeBool(setting::HistoryActualYear, 0, on); }

// Backup bookkeeping
QString Settings::subDir() const
{
    const QString stored = readText(setting::SubDir);
    // An empty stored folder means the zalohy folder under the program folder.
    return stored.isEmpty() ? m_programFolder + QStringLiteral("zalohy/") : stored;
}
bool Settings::setSubDir(const QString &folder) const { return writeText(setting::SubDir, 0, folder); }
int Settings::numZal() const { return readInteger(setting::NumZal); }
int Settings::nextZalSlot() const
{
    // Counting from 0 when nothing (or nothing valid) is stored makes the first backup use slot 1.
    const int last = readInteger(setting::NumZal, 0, 0);
    // Slots cycle from 1 to 6: a last slot of 6 gives 1 and a last slot of 3 gives 4.
    return last % 6 + 1;
}
bool Settings::setNumZal(int slot) const { return writeInteger(setting::NumZal, 0, slot); }
QDate Settings::zalDate(const QDate &today) const
{
    // Backup date and time are always kept in setup.ini, whatever the catalogue says. They fall
    // back to the caller's today or now.
    return iniFile(SettingFile::Setup).readDate(section(setting::ZalDate), keyName(setting::ZalDate), today);
}
bool Settings::setZalDate(const QDate &date) const
{
    return iniFile(SettingFile::Setup).writeDate(section(setting::ZalDate), keyName(setting::ZalDate), date);
}
QTime Settings::zalTime(const QTime &now) const
{
    return iniFile(SettingFile::Setup).readTime(section(setting::ZalTime), keyName(setting::ZalTime), now);
}
bool Settings::setZalTime(const QTime &time) const
{
    return iniFile(SettingFile::Setup).writeTime(section(setting::ZalTime), keyName(setting::ZalTime), time);
}
bool Settings::zalDtbFile() const { return readBool(setting::ZalDtbFile); }
bool Settings::setZalDtbFile(bool on) const { return writeBool(setting::ZalDtbFile, 0, on); }
bool Settings::zalDtFile() const { return readBool(setting::ZalDtFile); }
bool Settings::setZalDtFile(bool on) const { return writeBool(setting::ZalDtFile, 0, on); }

// [Vozer_str]
bool Settings::dphPl() const { return readBool(setting::DphPl); }
bool Settings::setDphPl(bool on) const { return writeBool(setting::DphPl, 0, on); }
int Settings::dphVyr() const { return readInteger(setting::DphVyr); }
bool Settings::setDphVyr(int index) const { return writeInteger(setting::DphVyr, 0, index); }
int Settings::dphProd() const { return readInteger(setting::DphProd); }
bool Settings::setDphProd(int index) const { return writeInteger(setting::DphProd, 0, index); }
QString Settings::dphVyrPr() const { return readText(setting::DphVyrPr); }
bool Settings::setDphVyrPr(const QString &rate) const { return writeText(setting::DphVyrPr, 0, rate); }
QString Settings::dphProdPr() const { return readText(setting::DphProdPr); }
bool Settings::setDphProdPr(const QString &rate) const { return writeText(setting::DphProdPr, 0, rate); }

// [Vozer_inventura]
bool Settings::hlPrint() const { return readBool(setting::hl_print); }
bool Settings::setHlPrint(bool on) const { return writeBool(setting::hl_print, 0, on); }
bool Settings::hlNakCena() const { return readBool(setting::hl_nak_cena); }
bool Settings::setHlNakCena(bool on) const { return writeBool(setting::hl_nak_cena, 0, on); }
bool Settings::hlColRozdil() const { return readBool(setting::hl_col_rozdil); }
bool Settings::setHlColRozdil(bool on) const { return writeBool(setting::hl_col_rozdil, 0, on); }

// [Setup]
double Settings::manyForDialog() const { return readFloat(setting::many); }
// Product screens default to 100 percent when nothing is stored; the dialog uses the catalogue
// default.
double Settings::manyForProducts() const { return readFloat(setting::many, 0, 100.0); }
bool Settings::setMany(double percent) const
{
    if (!std::isfinite(percent))
        return false;
    // Non-finite values are refused and fractions are cut toward zero: 12.9 is stored as 12 and
    // -3.7 as -3.
    return writeFloat(setting::many, 0, std::trunc(percent));
}
bool Settings::importSurIsOrnel() const { return readBool(setting::ImportSurIsOrnel); }
bool Settings::setImportSurIsOrnel(bool due) const { return writeBool(setting::ImportSurIsOrnel, 0, due); }

// SoftStat.ini [TolBar]
QRect Settings::toolBar(int n, const QRect &design) const
{
    // Each side of toolbar n falls back to the design geometry, also when its stored value is
    // outside the key's range.
    return QRect(readInteger(setting::Lf, n, design.left()), readInteger(setting::Tp, n, design.top()),
                 readInteger(setting::Wh, n, design.width()), readInteger(setting::Hg, n, design.height()));
}
bool Settings::setToolBar(int n, const QRect &geometry) const
{
    // Builds (key name with toolbar number, value) pairs; all four are written under Lf's section
    // in one call.
    const auto entry = [n](const SettingKey &key, int value) {
        return std::pair(keyName(key, n), QString::number(value));
    };
    return iniFile(SettingFile::SoftStat)
        .writeStrings(section(setting::Lf), {entry(setting::Lf, geometry.left()), entry(setting::Tp, geometry.top()),
                                             entry(setting::Hg, geometry.height()),
                                             entry(setting::Wh, geometry.width())});
}

// prodej_hl.ini, prijemky_hl.ini
QString Settings::kodZamestnance() const { return readText(setting::kod_zamestnance); }
bool Settings::setKodZamestnance(const QString &code) const
{
    return writeText(setting::kod_zamestnance, 0, code);
}
QString Settings::cisloPrDod(int kind) const { return readText(setting::cislo_pr_dod, kind); }
bool Settings::setCisloPrDod(int kind, const QString &number) const
{
    return writeText(setting::cislo_pr_dod, kind, number);
}
QString Settings::kodDod(int kind) const { return readText(setting::kod_dod, kind); }
bool Settings::setKodDod(int kind, const QString &code) const { return writeText(setting::kod_dod, kind, code); }

} // namespace merkant
