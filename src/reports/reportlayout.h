#pragma once

#include "reports/bandreport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace merkant {

class ResultSet;

// One line of text, placed relative to its band.
struct LaidLine {
    QString text;
    double x = 0.0;
    double baseline = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

struct LaidItem {
    const BandElement *element = nullptr;
    QRectF box;                  // relative to the band
    std::vector<LaidLine> lines;
};

enum class BandKind { PageHeader, Title, ColumnHeader, Detail, Summary };

struct LaidBand {
    BandKind kind = BandKind::Detail;
    int row = -1;                // the printed row of a detail band
    QPointF origin;              // top left corner on the page
    double height = 0.0;
    std::vector<LaidItem> items;
};

struct LaidPage {
    int number = 1;
    std::vector<LaidBand> bands;
};

// The report laid out on pages: texts evaluated and formatted, wrapped lines
// broken, band heights grown and bands distributed over pages and columns.
// Everything is in the report's pixel grid; text is measured at the DPI of
// `device`, the device it will be painted on (or one of the same resolution).
class ReportLayout {
public:
    // `pageSize` is the printable area in report pixels.
    ReportLayout(const BandReport &report, const ResultSet &rows, const QPaintDevice *device, QSizeF pageSize);
    ~ReportLayout();

    const std::vector<LaidPage> &pages() const { return m_pages; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const QSizeF &pageSize() const { return m_pageSize; }

    // Paints one page (0-based) with the painter in device coordinates,
    // origin at the printable area's top left corner.
    void paintPage(QPainter &painter, int page) const;

    // The font the report uses for an element's font, at the device's DPI.
    QFont font(const ReportFont &f) const;

private:
    struct Fonts;
    struct Compiled;

    LaidBand makeBand(BandKind kind, const Band &band, const std::vector<Compiled> &compiled, int row, int page) const;
    QString elementText(const Compiled &c, int row, int page) const;
    void layOutText(const BandElement &e, const QString &text, LaidItem &item, double *grow) const;
    void startPage();
    void place(LaidBand band, double x, double y);
    void placeDetail(LaidBand band, double columnWidth);
    static LaidBand splitOff(LaidBand &band, double available);

    const BandReport &m_report;
    const ResultSet &m_rows;
    QSizeF m_pageSize;
    double m_scale = 1.0;                 // device pixels per report pixel
    std::unique_ptr<Fonts> m_fonts;
    std::vector<Compiled> m_pageHeader, m_title, m_columnHeader, m_detail, m_summary;
    std::vector<LaidPage> m_pages;
    std::vector<double> m_columnY;
    int m_column = 0;
    bool m_columnUsed = false;
};

} // namespace merkant
