/*
 * Wraps the zalpak library's pack and unpack calls. Each string argument is checked against a
 * 255-byte UTF-8 limit and then passed as a length-prefixed buffer. While a ZalpakCall lives,
 * library messages are collected into m_messages. Afterwards they go to the prompter as error
 * boxes, or to no handler. Progress goes through one static relay, so the gauge pointer the
 * library stores never dangles.
 */
#include "backup/zalpakcall.h"

#include "storage/prompter.h"
#include "zalpak/zalpak.h"

#include <QPointer>
#include <QProgressBar>

#include <vector>

namespace merkant::backup {

namespace {

// The library remembers the last gauge it was given and may use it in later
// calls, so the gauge it sees lives as long as the program: it forwards to
// whichever progress bar is current and does nothing once that is gone.
struct GaugeRelay {
    QPointer<QProgressBar> bar;
};
GaugeRelay g_relay;
ZalpakGauge g_gauge{&g_relay, [](void *context, int32_t position) {
                        auto *relay = static_cast<GaugeRelay *>(context);
                        if (!relay->bar) return;
                        // Equal positions are skipped to save repaints; repaint() paints
                        // immediately instead of waiting for the event loop.
                        if (relay->bar->value() == position) return;
                        relay->bar->setValue(position);
                        relay->bar->repaint();
                    }};

void keepMessage(void *context, const char *text) { static_cast<QStringList *>(context)->append(QString::fromUtf8(text)); }

void showMessage(void *context, const char *text)
{
    static_cast<Prompter *>(context)->message(QString::fromUtf8(text), QStringLiteral("Chyba"), Prompter::Icon::Error,
                                              Prompter::Ok);
}

// Holds a short string: one length byte, then the UTF-8 bytes.
class ShortString {
public:
    explicit ShortString(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // Always 256 bytes: one length byte plus at most 255 bytes of text, so longer text would
        // be cut at 255; pack and unpack refuse such text first through fitsShortString.
        m_bytes.resize(256);
        const int n = static_cast<int>(std::min<qsizetype>(utf8.size(), 255));
        m_bytes[0] = static_cast<unsigned char>(n);
        std::copy(utf8.constData(), utf8.constData() + n, m_bytes.begin() + 1);
    }
    const unsigned char *data() const { return m_bytes.data(); }

private:
    std::vector<unsigned char> m_bytes;
};

ZalpakGauge *gaugeFor(QProgressBar *bar)
{
    if (!bar) return nullptr;
    // The relay follows the newest bar; the QPointer becomes null when that bar is destroyed.
    g_relay.bar = bar;
    return &g_gauge;
}

} // namespace

ZalpakCall::ZalpakCall(Prompter *prompter) : m_prompter(prompter)
{
    // Messages raised while this object lives are kept rather than shown.
    ZalpakSetMessageHandler(&keepMessage, &m_messages);
}

ZalpakCall::~ZalpakCall()
{
    if (m_prompter) ZalpakSetMessageHandler(&showMessage, m_prompter);
    else ZalpakSetMessageHandler(nullptr, nullptr);
}

// Counts UTF-8 bytes, not characters: a Czech letter with a diacritic takes two.
bool ZalpakCall::fitsShortString(const QString &text) { return text.toUtf8().size() <= 255; }

bool ZalpakCall::pack(int level, const QString &archive, const QStringList *files, const QString &baseFolder,
                      const QString &password, QProgressBar *gauge)
{
    if (!fitsShortString(archive) || !fitsShortString(baseFolder) || !fitsShortString(password)) return false;
    const ShortString a(archive), b(baseFolder), p(password);
    std::vector<ShortString> items;
    std::vector<const unsigned char *> pointers;
    ZalpakFileList list{0, nullptr};
    if (files) {
        items.reserve(static_cast<size_t>(files->size()));
        for (const QString &f : *files) {
            if (!fitsShortString(f)) return false;
            items.emplace_back(f);
        }
        // Pointers are taken only after items is complete, so no reallocation can move them; both
        // vectors outlive the library call that reads list.items.
        for (const ShortString &s : items) pointers.push_back(s.data());
        list.count = static_cast<int32_t>(pointers.size());
        list.items = pointers.data();
    }
    // Only the low 16 bits of the result decide success.
    return KompreseZip(level, a.data(), files ? &list : nullptr, b.data(), p.data(), gaugeFor(gauge)) & 0xFFFF;
}

bool ZalpakCall::unpack(const QString &archive, const QString &targetFolder, QProgressBar *gauge, const QString &password)
{
    if (!fitsShortString(archive) || !fitsShortString(targetFolder) || !fitsShortString(password)) return false;
    const ShortString a(archive), t(targetFolder), p(password);
    return DekompreseZip(a.data(), t.data(), gaugeFor(gauge), p.data()) & 0xFFFF;
}

} // namespace merkant::backup
