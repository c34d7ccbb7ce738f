#pragma once

#include <QString>

namespace merkant {

class Prompter;
class TDM;

// The marker the recipe program leaves while it has not been updated to
// share its tables with us.
QString ornelNotUpdatedMarker(const QString &programFolder);
QString ornelNotUpdatedMessage();

// False (after the error box) when the recipe program has not been updated;
// the program must then end.
bool CheckOrnelVersion(const QString &programFolder, Prompter &prompter);

// The one-time take-over of the recipe program's raw materials into the
// raw-material warehouse, in group 1 "Nezařazeno" unless warehouse 0 already
// has a group. Database errors propagate (DbError).
bool ImportOrnelRawMaterials(TDM &dm);

} // namespace merkant
