/*
 * Sends a laid-out report to a paged device. renderReport builds a ReportLayout for the device's
 * page and paints each page in turn; the PDF, direct-print and preview routes all set the same A4
 * layout on their device before calling it. The preview dialog repaints through renderReport
 * whenever the preview asks, and its added action writes a PDF using a replaceable file chooser
 * and error reporter.
 */
#include "reports/reportoutput.h"

#include "reports/reportlayout.h"
#include "storage/resultset.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>
#include <QToolBar>

namespace merkant {

void setReportPageLayout(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
}

int renderReport(const BandReport &report, const ResultSet &rows, QPagedPaintDevice &device)
{
    // The layout works in report pixels, so the device's page in pixels is divided by the scale.
    const double scale = device.logicalDpiX() / kReportDpi;
    const QSizeF page(device.width() / scale, device.height() / scale);
    ReportLayout layout(report, rows, &device, page);
    QPainter painter;
    // 0 when the painter cannot start on the device.
    if (!painter.begin(&device)) return 0;
    for (int i = 0; i < layout.pageCount(); ++i) {
        // Every page except the first opens with newPage; if that fails the output stops and 0 is
        // returned.
        if (i > 0 && !device.newPage()) return 0;
        layout.paintPage(painter, i);
    }
    // The page count is returned only when the painter ends without error.
    return painter.end() ? layout.pageCount() : 0;
}

bool saveReportPdf(const BandReport &report, const ResultSet &rows, const QString &fileName, QString *error)
{
    // Written beside the target first, so a failed print never leaves half a file under the user's name.
    const QString partial = fileName + QStringLiteral(".part");
    bool ok = false;
    {
        // The writer lives in its own scope, so it is destroyed before the partial file is
        // renamed.
        QPdfWriter writer(partial);
        writer.setTitle(report.caption);
        writer.setCreator(QStringLiteral("merkant"));
        // Text is measured and placed at 1200 dpi.
        writer.setResolution(1200);
        setReportPageLayout(writer);
        ok = renderReport(report, rows, writer) > 0;
    }
    if (ok) {
        // The old target is removed first, because QFile::rename does not overwrite an existing
        // file.
        QFile::remove(fileName);
        ok = QFile::rename(partial, fileName);
    }
    if (!ok) {
        QFile::remove(partial);
        if (error) *error = QStringLiteral("Soubor \"%1\" nelze zapsat.").arg(QDir::toNativeSeparators(fileName));
    }
    return ok;
}

bool printReportDirectly(const BandReport &report, const ResultSet &rows)
{
    // Without a default printer it returns false and renders nothing.
    if (QPrinterInfo::defaultPrinter().isNull()) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.caption);
    setReportPageLayout(printer);
    return renderReport(report, rows, printer) > 0;
}

ReportPreviewDialog::ReportPreviewDialog(const BandReport &report, const ResultSet &rows, QWidget *parent)
    : QPrintPreviewDialog(parent), m_report(report), m_rows(rows)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report.caption);
    // The dialog paints through its own printer; give it the report's page.
    QPrinter *p = printer();
    p->setDocName(report.caption);
    setReportPageLayout(*p);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintReport);

    m_savePdf = new QAction(QStringLiteral("Uložit jako PDF"), this);
    m_savePdf->setObjectName(QStringLiteral("actSavePdf"));
    m_savePdf->setToolTip(QStringLiteral("Uložit sestavu do souboru PDF"));
    m_savePdf->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // The action joins the preview's own toolbar when one is found among the children, otherwise
    // it is added to the dialog.
    if (auto *toolBar = findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_savePdf);
    } else {
        addAction(m_savePdf);
    }
    connect(m_savePdf, &QAction::triggered, this, [this] { savePdf(); });

    // Default dialogs; setFileNameChooser and setErrorReporter replace them.
    m_chooser = [](QWidget *parentWidget, const QString &suggested) {
        return QFileDialog::getSaveFileName(parentWidget, QStringLiteral("Uložit jako PDF"), suggested,
                                            QStringLiteral("Dokument PDF (*.pdf)"));
    };
    m_reportError = [](QWidget *parentWidget, const QString &message) {
        QMessageBox::warning(parentWidget, QStringLiteral("Varování"), message);
    };
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

bool ReportPreviewDialog::savePdf()
{
    QString suggested = m_report.caption.isEmpty() ? QStringLiteral("sestava") : m_report.caption;
    for (QChar &c : suggested)
        if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = u'_';
    QString fileName = m_chooser(this, suggested + QStringLiteral(".pdf"));
    if (fileName.isEmpty()) return false;
    // The check ignores case, so a name ending in ".PDF" gets no second extension.
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) fileName += QStringLiteral(".pdf");
    QString error;
    if (saveReportPdf(m_report, m_rows, fileName, &error)) return true;
    m_reportError(this, error);
    return false;
}

// The page count returned is not used here.
void ReportPreviewDialog::paintReport(QPrinter *printer) { renderReport(m_report, m_rows, *printer); }

void showReportPreview(const BandReport &report, const ResultSet &rows, QWidget *parent)
{
    ReportPreviewDialog dialog(report, rows, parent);
    dialog.exec();
}

} // namespace merkant
