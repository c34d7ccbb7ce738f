#pragma once

#include <QString>

class QWidget;

namespace merkant {

// Restores (mode -1) or stores (mode 0) a window's position and size in the
// placement store of the folder ("data": the program's data folder). The
// window is identified by name, or when that is empty by its objectName, or
// when that is empty too by its class name. A window with nothing stored
// keeps its design placement; a restored window is kept on a visible screen.
// Other modes do nothing.
void LoadSaveLocationForm(QWidget *window, const QString &name, int mode, const QString &folder);

// The name LoadSaveLocationForm files the window under.
QString placementName(const QWidget *window, const QString &name = QString());

} // namespace merkant
