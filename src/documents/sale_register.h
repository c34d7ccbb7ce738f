#pragma once

#include <memory>

namespace merkant {

class ScreenRegistry;

namespace documents {

class SaleModule;

// Registers the sale command ("Prodej ze skladů") and the handler that keeps
// the sale screen's buttons and totals current. The returned module is shared
// with the command; tests replace its seams.
std::shared_ptr<SaleModule> registerSale(ScreenRegistry &registry);

} // namespace documents
} // namespace merkant
