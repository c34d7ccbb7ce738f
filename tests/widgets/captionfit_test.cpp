/*
 * Checks that, once caption fitting is installed on the application, three kinds of dialog open at
 * least as wide as captionWidth says their caption needs. The three are a fixed-size plain dialog,
 * an input dialog and a message box.
 */
#include "widgets/captionfit.h"

#include "support/testapp.h"

#include <gtest/gtest.h>

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace merkant;
using namespace Qt::StringLiterals;

namespace {

// Small dialogs with long captions, as the program has them: under a window
// manager their captions were cut ("Nová skla… á skupina", "V…").
TEST(CaptionFit, DialogsAreAsWideAsTheirCaption)
{
    QApplication *app = test::app();
    // The application outlives each test, so the fitting is installed only once per process.
    static bool installed = false;
    if (!installed) installCaptionFit(*app);
    installed = true;
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [] {
            auto d = std::make_unique<QDialog>();
            d->setWindowTitle(u"Výběr skladu pro příjem zboží"_s);
            auto *layout = new QVBoxLayout(d.get());
            layout->addWidget(new QPushButton(u"&Zrušit"_s, d.get()));
            // With SetFixedSize the dialog takes its contents' size, and a lone short button would
            // otherwise leave it narrower than its title.
            layout->setSizeConstraint(QLayout::SetFixedSize);
            return d;
        },
        [] {
            auto d = std::make_unique<QInputDialog>();
            d->setWindowTitle(u"Nová skladová skupina a ještě delší název"_s);
            d->setLabelText(u"Název"_s);
            return std::unique_ptr<QDialog>(std::move(d));
        },
        [] {
            auto d = std::make_unique<QMessageBox>();
            d->setWindowTitle(u"Potvrzení smazání všech skladových skupin"_s);
            d->setText(u"Ano?"_s);
            return std::unique_ptr<QDialog>(std::move(d));
        },
    };
    for (const auto &make : makers) {
        std::unique_ptr<QDialog> d = make();
        d->show();
        // The width is read only after the window is exposed, so the check sees the size the
        // dialog was shown at.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        EXPECT_GE(d->width(), captionWidth(d.get())) << d->windowTitle().toStdString();
        d->close();
    }
}

} // namespace
