#include "documents/registerscreens.h"

namespace merkant::documents {

void registerReceiptScreens(ScreenRegistry &)
{
}

} // namespace merkant::documents
