/* zalpak: packs and unpacks the backup archives of merkant.
 *
 * The program calls the library only through this header. Every text crosses
 * as a short string: one length byte (0..255), then that many bytes of UTF-8.
 * The caller owns every buffer and the progress gauge. */
#ifndef ZALPAK_H
#define ZALPAK_H

#include <stdint.h>

#if defined(__GNUC__)
#define ZALPAK_EXPORT __attribute__((visibility("default")))
#else
#define ZALPAK_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZalpakGauge {
    void *context;
    void (*setPosition)(void *context, int32_t position);   /* 0..100 */
} ZalpakGauge;

typedef struct ZalpakFileList {
    int32_t count;
    const unsigned char *const *items;   /* each a short string */
} ZalpakFileList;

/* Both return -1 (all 16 bits set) for success and 0 for failure. files and gauge may be null. */
ZALPAK_EXPORT int16_t KompreseZip(int32_t level, const unsigned char *archive,
                                  const ZalpakFileList *files, const unsigned char *baseFolder,
                                  const unsigned char *password, ZalpakGauge *gauge);
ZALPAK_EXPORT int16_t DekompreseZip(const unsigned char *archive, const unsigned char *targetFolder,
                                    ZalpakGauge *gauge, const unsigned char *password);

typedef void (*ZalpakMessageHandler)(void *context, const char *text);   /* text in UTF-8 */
/* null: messages go to standard error */
ZALPAK_EXPORT void ZalpakSetMessageHandler(ZalpakMessageHandler handler, void *context);

#ifdef __cplusplus
}
#endif

#endif
