/*
 * Tests the report preview window for the receipt template. It checks that the window opens
 * modally with the report's caption and can be closed from a timer. It also checks that the
 * toolbar's save-to-PDF action writes a file containing the rows' text, and that a cancelled or
 * failing save returns false. The dialog's file-name chooser and error reporter are replaced with
 * lambdas, so no file dialog or message box has to be answered.
 */
#include "reports/reportoutput.h"
#include "reports/tisk_prijem_surovin.h"

#include "reporttestutil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

using namespace merkant;
using merkant::test::lineWith;
using merkant::test::makeRows;
using merkant::test::pdfText;

namespace {

// Closes the modal window on top once the event loop runs; records its title first.
void closeActiveModalLater(QString *title)
{
    // A zero-delay single shot runs only when an event loop processes events, so it fires after
    // the preview has opened its modal window.
    QTimer::singleShot(0, [title] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        *title = modal->windowTitle();
        modal->close();
    });
}

TEST(ReportPreview, OpensWithTheReportCaptionAndClosesWithoutHanging)
{
    test::app();
    TTisk_prijem_surovin rep(QDate(2024, 3, 5));
    rep.setCaption("Prodejka");
    const ResultSet rows = makeRows({"sur_name"}, {{QString("Chléb")}});
    QString title;
    closeActiveModalLater(&title);
    // Returns once the queued lambda has recorded the title and closed the window.
    rep.showPreview(rows);
    EXPECT_EQ(title.toStdString(), "Prodejka");
}

TEST(ReportPreview, SavePdfActionOnTheToolbarWritesTheReport)
{
    test::app();
    QTemporaryDir dir;
    TTisk_prijem_surovin rep(QDate(2024, 3, 5));
    rep.setColumn(1, "Název položky", "sur_name");
    const ResultSet rows = makeRows({"sur_name"}, {{QString("Chléb kmínový")}});

    ReportPreviewDialog dialog(rep.report(), rows);
    QAction *save = dialog.findChild<QAction *>("actSavePdf");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(dialog.findChild<QToolBar *>(), nullptr);
    EXPECT_TRUE(dialog.findChild<QToolBar *>()->actions().contains(save));

    QString suggested;
    const QString target = dir.filePath("prijemka");   // the extension is added
    // The chooser receives the suggested file name and returns the path to write, here without an
    // extension.
    dialog.setFileNameChooser([&](QWidget *, const QString &s) {
        suggested = s;
        return target;
    });
    // Queued so that the action fires inside exec(). Closing the dialog afterwards ends exec so
    // the test can go on.
    QTimer::singleShot(0, [&] {
        save->trigger();
        dialog.close();
    });
    dialog.exec();
    EXPECT_EQ(suggested.toStdString(), "Příjemka položek.pdf");
    ASSERT_TRUE(QFileInfo::exists(target + ".pdf"));
    EXPECT_EQ(lineWith(pdfText(target + ".pdf"), "Chléb"), "Chléb kmínový");
}

TEST(ReportPreview, CancelledOrFailedSaveReportsFailure)
{
    test::app();
    TTisk_prijem_surovin rep;
    const ResultSet rows = makeRows({"a"}, {});
    ReportPreviewDialog dialog(rep.report(), rows);
    QString shownError;
    dialog.setErrorReporter([&](QWidget *, const QString &message) { shownError = message; });

    // An empty chosen path fails quietly, with nothing passed to the error reporter.
    dialog.setFileNameChooser([](QWidget *, const QString &) { return QString(); });
    EXPECT_FALSE(dialog.savePdf());
    EXPECT_TRUE(shownError.isEmpty());

    // A folder that does not exist makes the write fail, and that failure reaches the error
    // reporter.
    dialog.setFileNameChooser([](QWidget *, const QString &) { return QString("/nonexistent-folder/x.pdf"); });
    EXPECT_FALSE(dialog.savePdf());
    EXPECT_FALSE(shownError.isEmpty());
}

} // namespace
