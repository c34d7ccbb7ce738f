#include "app/translations.h"

#include "appfixture.h"

#include <gtest/gtest.h>

#include <QTranslator>

namespace {

// Qt's own dialogs speak Czech: the print preview's tool tips, the file
// dialog's buttons and the message-box buttons Qt supplies.
TEST(Translations, QtsOwnDialogsSpeakCzech)
{
    QApplication *app = merkant::test::app();
    const QLocale before;
    ASSERT_TRUE(merkant::installCzechTranslations(*app));
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print"), QStringLiteral("Tisk"));
    EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Page setup"), QStringLiteral("Page setup"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    // The rest of the suite runs as before.
    for (QTranslator *t : app->findChildren<QTranslator *>()) QCoreApplication::removeTranslator(t);
    QLocale::setDefault(before);
}

} // namespace
