#pragma once

// The stock fixture with the document screens registered as well: a
// temporary program folder, the tables, a scripted prompter and a small
// workspace that opens the receipt and runs its change handlers.

#include "../stock/stockfixture.h"

#include "documents/registerscreens.h"

namespace merkant::test {

class ReceiptFixture : public StockFixture {
protected:
    ReceiptFixture() { documents::registerScreens(registry); }
};

} // namespace merkant::test
