/*
 * Lays out toolbars freely inside a bar widget, in rows kRowHeight pixels high; the user moves
 * each toolbar with a grip added as its first item. Every move goes through place, which snaps the
 * toolbar to the nearest row and clamps it to the left edge, and also to the right edge while the
 * bar is shown. fitHeight then fixes the bar's height to the sizeHint, which reaches the lowest
 * row in use. loadLayout first sets each toolbar at its design place in row 0, then applies the
 * saved geometry. Resizing or showing the bar moves toolbars that stick out on the right back
 * inside.
 */
#include "app/controlbar.h"

#include "storage/settings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace merkant {

namespace {

// The grip at a toolbar's left edge: dragging it moves the toolbar in the bar.
class Grip : public QWidget {
public:
    Grip(ControlBar *bar, QToolBar *toolbar) : QWidget(toolbar), m_bar(bar), m_toolbar(toolbar)
    {
        setFixedSize(8, 23);
        setCursor(Qt::SizeAllCursor);
        setObjectName(toolbar->objectName() + QStringLiteral("_grip"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        for (int y = 4; y < height() - 3; y += 3) p.drawLine(3, y, 5, y);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Press stores the cursor and toolbar positions, and moves are measured from them, so the
        // toolbar follows the cursor without jumping to it.
        m_start = e->globalPosition().toPoint();
        m_origin = m_toolbar->pos();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Only a drag with the left button held moves the toolbar.
        if (!(e->buttons() & Qt::LeftButton)) return;
        const QPoint moved = m_origin + e->globalPosition().toPoint() - m_start;
        m_bar->place(m_toolbar, QRect(moved, m_toolbar->size()));
    }
    // The height is refit only on release, so the bar grows or shrinks once the toolbar has
    // settled in its row.
    void mouseReleaseEvent(QMouseEvent *) override { m_bar->fitHeight(); }

private:
    ControlBar *m_bar;
    QToolBar *m_toolbar;
    QPoint m_start;
    QPoint m_origin;
};

} // namespace

ControlBar::ControlBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SclBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QToolBar *ControlBar::addBar(const QString &name)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new Grip(this, bar));
    m_bars.push_back(bar);
    m_design.push_back(QRect());
    return bar;
}

void ControlBar::place(QToolBar *bar, QRect g)
{
    // Rounds the top to the nearest row. With 28-pixel rows, top 13 gives (13+14)/28 = row 0 and
    // top 14 gives row 1; negative tops end in row 0.
    const int row = std::max(0, (g.top() + kRowHeight / 2) / kRowHeight);
    g.moveTop(row * kRowHeight);
    // A shown bar keeps every toolbar within its right edge too.
    if (isVisible() && g.right() >= width()) g.moveLeft(width() - g.width());
    // The left clamp comes after the right one, so a toolbar wider than the bar ends at left 0.
    if (g.left() < 0) g.moveLeft(0);
    bar->setGeometry(g);
}

void ControlBar::keepInside()
{
    if (!isVisible() || width() <= 0) return;
    bool moved = false;
    for (QToolBar *b : m_bars) {
        // QRect::right is the last pixel (left + width - 1), so any toolbar reaching column
        // width() or beyond gets moved.
        if (b->geometry().right() < width()) continue;
        // A layout saved in a wider (maximised) window: move the toolbar back
        // in, into the first row where it covers no other toolbar.
        QRect g = b->geometry();
        g.moveLeft(std::max(0, width() - g.width()));
        // Rows 0 to 7 are tried. If every one overlaps another toolbar, this one stays in row 7.
        for (int row = 0; row < 8; ++row) {
            g.moveTop(row * kRowHeight);
            const bool free = std::none_of(m_bars.begin(), m_bars.end(),
                                           [&](const QToolBar *o) { return o != b && o->geometry().intersects(g); });
            if (free) break;
        }
        b->setGeometry(g);
        moved = true;
    }
    if (moved) fitHeight();
}

void ControlBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    keepInside();
}

void ControlBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    keepInside();
}

void ControlBar::fitHeight()
{
    updateGeometry();
    setFixedHeight(sizeHint().height());
}

QSize ControlBar::sizeHint() const
{
    int bottom = kRowHeight;
    int right = 0;
    for (const QToolBar *b : m_bars) {
        // Rounds each toolbar's bottom up to the end of its row: bottom 27 gives 28 and bottom 55
        // gives 56. With no toolbars the height is still one row.
        bottom = std::max(bottom, ((b->geometry().bottom() + kRowHeight) / kRowHeight) * kRowHeight);
        right = std::max(right, b->geometry().right());
    }
    return QSize(right, bottom);
}

void ControlBar::loadLayout(const Settings &settings)
{
    // While hidden, place skips the right-edge clamp, so positions saved in a wider window are
    // kept until showEvent runs keepInside.
    hide();
    // Design places first: each toolbar after the previous one in row 0.
    int x = 0;
    for (size_t n = 0; n < m_bars.size(); ++n) {
        QToolBar *b = m_bars[n];
        b->adjustSize();
        // Design height is capped at one row, and each toolbar follows the previous one with a
        // 2-pixel gap.
        const QRect design(x, 0, b->sizeHint().width(), std::min(b->sizeHint().height(), kRowHeight));
        m_design[n] = design;
        x += design.width() + 2;
        b->setGeometry(design);
    }
    for (size_t n = 0; n < m_bars.size(); ++n) {
        const QRect design = m_design[n];
        QRect g = settings.toolBar(static_cast<int>(n), design);
        // A damaged file must not hide or scatter a toolbar.
        const bool sane = g.left() >= 0 && g.top() >= 0 && g.left() < 4000 && g.top() < 8 * kRowHeight &&
                          g.width() >= 16 && g.width() < 4000 && g.height() >= 8 && g.height() <= kRowHeight;
        // Out-of-range saved values fall back to the design place. The design places must already
        // be computed, which the first loop does.
        if (!sane) g = design;
        place(m_bars[n], g);
    }
    fitHeight();
    show();
}

void ControlBar::saveLayout(const Settings &settings) const
{
    // Geometry is saved by index, so toolbars must be added in the same order on every start for
    // loadLayout to match them.
    for (size_t n = 0; n < m_bars.size(); ++n) settings.setToolBar(static_cast<int>(n), m_bars[n]->geometry());
}

} // namespace merkant
