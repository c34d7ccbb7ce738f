#pragma once

class QWidget;

namespace merkant {

class DataSet;
struct AppContext;

namespace partners {

// The data module's change handlers of the lists. The workspace's common
// steps (the "but" + n buttons follow whether there are rows) run first;
// these add the row count of the supplier and employee lists.
void DSdodavateleDataChange(AppContext &context, QWidget *form, DataSet &data);
void DSzamestnanciDataChange(AppContext &context, QWidget *form, DataSet &data);
void DSfunkceDataChange(AppContext &context, QWidget *form, DataSet &data);

} // namespace partners
} // namespace merkant
