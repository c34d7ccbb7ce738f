/*
 * Opens addresses with the desktop's program or a given launcher and, when that fails, warns the
 * user through the Prompter with a message chosen by the kind of address.
 */
#include "widgets/externallink.h"

#include "storage/prompter.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace merkant {

QString noLauncherMessage(const QUrl &url)
{
    // Mail addresses are told apart first, then local help files; anything else is reported as a
    // web page.
    if (url.scheme() == u"mailto")
        return u"E-mail na adresu %1 nelze napsat: v systému není nastaven žádný poštovní program."_s.arg(url.path());
    if (url.isLocalFile())
        return u"Nápovědu nelze zobrazit: v systému není nastaven žádný internetový prohlížeč.\r\nSoubor nápovědy: %1"_s
            .arg(url.toLocalFile());
    return u"Stránku %1 nelze otevřít: v systému není nastaven žádný internetový prohlížeč."_s.arg(url.toString());
}

bool openExternal(const QUrl &url, Prompter &prompter, const UrlLauncher &launcher)
{
    // A supplied launcher replaces QDesktopServices entirely; its false result is treated exactly
    // like the desktop's.
    const bool opened = launcher ? launcher(url) : QDesktopServices::openUrl(url);
    if (!opened) prompter.message(noLauncherMessage(url), u"Varování"_s, Prompter::Icon::Warning, Prompter::Ok);
    return opened;
}

} // namespace merkant
