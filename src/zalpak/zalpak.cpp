// The exported functions: argument copying, the gauge, and turning failures
// into the 16-bit truth values the program expects.
#include "zalpak/zalpak.h"

#include "common.h"
#include "pack.h"
#include "unpack.h"

#include <cstdio>
#include <cstdlib>

namespace {

// -1 sets all 16 bits of the result, which the caller reads as true; 0 is false.
constexpr int16_t kSuccess = -1;
constexpr int16_t kFailure = 0;

// Message sink shared by every call in the process and set by ZalpakSetMessageHandler; while it is
// null, showMessage prints to standard error.
ZalpakMessageHandler g_handler = nullptr;
void *g_handlerContext = nullptr;

// Passes the text and the stored context to the registered handler, or prints the text with a
// newline to standard error when no handler is set.
void showMessage(const char *text)
{
    if (g_handler)
        g_handler(g_handlerContext, text);
    else
        std::fprintf(stderr, "%s\n", text);
}

void debugReason(const char *function, const char *reason)
{
    // Details stay out of the user's way; ZALPAK_DEBUG shows why a call failed.
    if (std::getenv("ZALPAK_DEBUG"))
        std::fprintf(stderr, "%s: %s\n", function, reason);
}

} // namespace

extern "C" {

int16_t KompreseZip(int32_t level, const unsigned char *archive, const ZalpakFileList *files,
                    const unsigned char *baseFolder, const unsigned char *password, ZalpakGauge *gauge)
{
    using namespace zalpak;
    // Starts as failure, so any exception leaves it unchanged and leads to the message below.
    int16_t result = kFailure;
    GaugeMemory::remember(gauge);
    // The progress object is built on the gauge that remember stored one line earlier, so it
    // reports to this call's gauge.
    FileProgress progress(GaugeMemory::current());
    try {
        PackRequest request;
        request.level = level;
        request.archive = fromShortString(archive);
        request.baseFolder = fromShortString(baseFolder);
        request.password = fromShortString(password);
        // A null list leaves request.files unset, which differs from an engaged list with zero
        // names; a null items array passes null for every name.
        if (files) {
            request.files.emplace();
            for (int32_t i = 0; i < files->count; ++i)
                request.files->push_back(fromShortString(files->items ? files->items[i] : nullptr));
        }
        pack(request, progress);
        result = kSuccess;
    } catch (const std::exception &e) {
        debugReason("KompreseZip", e.what());
    } catch (...) {
        debugReason("KompreseZip", "unknown error");
    }
    // On failure KompreseZip also shows a message; DekompreseZip returns 0 without one.
    if (result == kFailure)
        showMessage("Chyba");
    // The gauge is reset to zero after success and after failure alike.
    progress.set(0);
    return result;
}

int16_t DekompreseZip(const unsigned char *archive, const unsigned char *targetFolder, ZalpakGauge *gauge,
                      const unsigned char *password)
{
    using namespace zalpak;
    int16_t result = kFailure;
    GaugeMemory::remember(gauge);
    FileProgress progress(GaugeMemory::current());
    try {
        UnpackRequest request;
        request.archive = fromShortString(archive);
        request.targetFolder = fromShortString(targetFolder);
        request.password = fromShortString(password);
        unpack(request, progress);
        result = kSuccess;
    } catch (const std::exception &e) {
        debugReason("DekompreseZip", e.what());
    } catch (...) {
        debugReason("DekompreseZip", "unknown error");
    }
    // The gauge goes back to zero whatever the outcome; only the caught reason, shown with
    // ZALPAK_DEBUG, tells why a call failed.
    progress.set(0);
    return result;
}

void ZalpakSetMessageHandler(ZalpakMessageHandler handler, void *context)
{
    g_handler = handler;
    // Clearing the handler also drops its context, so a later handler never receives a stale
    // pointer.
    g_handlerContext = handler ? context : nullptr;
}

} // extern "C"
