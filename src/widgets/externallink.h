#pragma once

#include <QUrl>

#include <functional>

namespace merkant {

class Prompter;

using UrlLauncher = std::function<bool(const QUrl &)>;

// The Czech message shown when the desktop has no program for the address:
// no browser for help pages and web addresses, no mail program for "mailto:".
QString noLauncherMessage(const QUrl &url);

// Opens the address with the desktop's program for it (QDesktopServices
// unless a launcher is given); when that fails the user is told so in Czech
// instead of nothing happening. False when it could not be opened.
bool openExternal(const QUrl &url, Prompter &prompter, const UrlLauncher &launcher = {});

} // namespace merkant
