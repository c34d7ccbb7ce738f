#include "documents/registerscreens.h"

namespace merkant::documents {

void registerStocktakingScreens(ScreenRegistry &)
{
}

} // namespace merkant::documents
