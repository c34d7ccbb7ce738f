#include "documents/registerscreens.h"

namespace merkant::documents {

void registerSaleScreens(ScreenRegistry &)
{
}

} // namespace merkant::documents
