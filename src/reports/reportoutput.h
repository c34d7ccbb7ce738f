#pragma once

#include "reports/bandreport.h"

#include <QPrintPreviewDialog>
#include <QString>

#include <functional>

class QAction;
class QPagedPaintDevice;
class QPrinter;

namespace merkant {

class ResultSet;

// A4 portrait with 10 mm margins on all four sides, as every print-out uses.
void setReportPageLayout(QPagedPaintDevice &device);

// Lays the report out for `device` and paints every page on it, with the
// device's current page layout. Returns the number of pages, 0 when the
// device could not be painted on.
int renderReport(const BandReport &report, const ResultSet &rows, QPagedPaintDevice &device);

// Writes the report as a PDF file (A4, 10 mm margins). False, with the reason
// in `error`, when the file cannot be written.
bool saveReportPdf(const BandReport &report, const ResultSet &rows, const QString &fileName,
                   QString *error = nullptr);

// Prints at once on the default printer. False when there is none or it fails.
bool printReportDirectly(const BandReport &report, const ResultSet &rows);

// The modal print preview: the report's caption as the window title, the
// preview's own zoom, page and print commands, and "Uložit jako PDF" on its
// toolbar. The report and rows must outlive the dialog.
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // Asks for the PDF file name; an empty answer cancels.
    using FileNameChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
    // Tells the user that the PDF could not be written.
    using ErrorReporter = std::function<void(QWidget *parent, const QString &message)>;

    ReportPreviewDialog(const BandReport &report, const ResultSet &rows, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    QAction *savePdfAction() const { return m_savePdf; }
    void setFileNameChooser(FileNameChooser chooser) { m_chooser = std::move(chooser); }
    void setErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }

    // Asks for a file name and writes the PDF; false when cancelled or failed.
    bool savePdf();

private:
    void paintReport(QPrinter *printer);

    const BandReport &m_report;
    const ResultSet &m_rows;
    QAction *m_savePdf = nullptr;
    FileNameChooser m_chooser;
    ErrorReporter m_reportError;
};

// Shows the modal preview of the report and returns when the user closes it.
void showReportPreview(const BandReport &report, const ResultSet &rows, QWidget *parent = nullptr);

} // namespace merkant
