#pragma once

class QCoreApplication;

namespace merkant {

// Makes Qt's own dialogs and buttons speak Czech (print preview, file dialog,
// message-box buttons): Qt's Czech translations from the system's Qt
// translations folder, and the Czech locale as the default for number and
// date widgets. False when the translations are not installed (package
// qt6-translations-l10n); the program then runs with Qt's English texts.
bool installCzechTranslations(QCoreApplication &app);

} // namespace merkant
