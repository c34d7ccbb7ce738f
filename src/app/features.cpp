/*
 * Registers the screens of every feature folder built into the program. Each folder takes part
 * only when its MERKANT_HAS_* macro is defined at build time, which also decides whether its
 * header is included.
 */
#include "app/features.h"

#include "widgets/appcontext.h"

#ifdef MERKANT_HAS_STOCK
#include "stock/registerscreens.h"
#endif
#ifdef MERKANT_HAS_PARTNERS
#include "partners/registerscreens.h"
#endif
#ifdef MERKANT_HAS_DOCUMENTS
#include "documents/registerscreens.h"
#endif
#ifdef MERKANT_HAS_OVERVIEWS
#include "overviews/registerscreens.h"
#endif
#ifdef MERKANT_HAS_PRICING
#include "pricing/registerscreens.h"
#endif
#ifdef MERKANT_HAS_REPORTS
#include "reports/registerscreens.h"
#endif
#ifdef MERKANT_HAS_SETTINGS
#include "settings/registerscreens.h"
#endif
#ifdef MERKANT_HAS_BACKUP
#include "backup/registerscreens.h"
#endif

namespace merkant {

// Calls the folders in a fixed order: stock, partners, documents, overviews, pricing, reports,
// settings, backup. With no macro defined the body is empty, which is why the registry parameter
// is marked maybe_unused.
void registerFeatureScreens([[maybe_unused]] ScreenRegistry &registry)
{
#ifdef MERKANT_HAS_STOCK
    stock::registerScreens(registry);
#endif
#ifdef MERKANT_HAS_PARTNERS
    partners::registerScreens(registry);
#endif
#ifdef MERKANT_HAS_DOCUMENTS
    documents::registerScreens(registry);
#endif
#ifdef MERKANT_HAS_OVERVIEWS
    overviews::registerScreens(registry);
#endif
#ifdef MERKANT_HAS_PRICING
    pricing::registerScreens(registry);
#endif
#ifdef MERKANT_HAS_REPORTS
    reports::registerScreens(registry);
#endif
#ifdef MERKANT_HAS_SETTINGS
    settings::registerScreens(registry);
#endif
#ifdef MERKANT_HAS_BACKUP
    backup::registerScreens(registry);
#endif
}

} // namespace merkant
