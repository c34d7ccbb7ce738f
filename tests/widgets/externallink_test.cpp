/*
 * Checks openExternal's fallback. When the launcher passed in reports failure, the function
 * returns false and shows exactly one warning through the prompter, worded for the kind of
 * address: a local help file, a web page or an e-mail address. When the launcher succeeds, it
 * returns true and shows nothing.
 */
#include "widgets/externallink.h"

#include "storage/prompter.h"

#include <gtest/gtest.h>

using namespace merkant;
using namespace Qt::StringLiterals;

namespace {

// A desktop without a browser or mail program: the user is told why nothing opens.
TEST(OpenExternal, NoLauncherGivesACzechMessage)
{
    struct Case {
        QUrl url;
        QString text;
    };
    const Case cases[] = {
        {QUrl::fromLocalFile(u"/opt/merkant/help/kontext_12.html"_s),
         u"Nápovědu nelze zobrazit: v systému není nastaven žádný internetový prohlížeč.\r\nSoubor nápovědy: /opt/merkant/help/kontext_12.html"_s},
        {QUrl(u"https://www.tarvik.cz/vozer/"_s),
         u"Stránku https://www.tarvik.cz/vozer/ nelze otevřít: v systému není nastaven žádný internetový prohlížeč."_s},
        {QUrl(u"mailto:jana.novakova@example.cz"_s),
         u"E-mail na adresu jana.novakova@example.cz nelze napsat: v systému není nastaven žádný poštovní program."_s},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompter;
        // The launcher is injected as a lambda, so no real browser or mail program is involved.
        EXPECT_FALSE(openExternal(c.url, prompter, [](const QUrl &) { return false; }));
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.last()->text, c.text);
        EXPECT_EQ(prompter.last()->caption, u"Varování"_s);
        EXPECT_EQ(prompter.last()->icon, Prompter::Icon::Warning);
    }
    ScriptedPrompter quiet;
    EXPECT_TRUE(openExternal(cases[1].url, quiet, [](const QUrl &) { return true; }));
    EXPECT_TRUE(quiet.shown().empty());
}

} // namespace
