#pragma once

#include <QToolBar>
#include <QWidget>
#include <vector>

namespace merkant {

class Settings;

// The control bar "SclBar": rows 28 pixels high holding the toolbars, which
// the user drags by their grips. It grows and shrinks with the rows in use.
class ControlBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 28;

    explicit ControlBar(QWidget *parent = nullptr);

    // Adds a toolbar named "Ttlb" + n at its design place: after the last one
    // in the first row.
    QToolBar *addBar(const QString &name);
    const std::vector<QToolBar *> &bars() const { return m_bars; }
    QRect designGeometry(int n) const { return m_design.at(static_cast<size_t>(n)); }

    // Places the toolbar, keeping it within the bar (left and right edge while
    // the bar has a width); snaps it to a row.
    void place(QToolBar *bar, QRect geometry);
    // Loads and saves the layout in SoftStat.ini [TolBar]. Values that make
    // no sense (a damaged file) leave the toolbar at its design place.
    void loadLayout(const Settings &settings);
    void saveLayout(const Settings &settings) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

    void fitHeight();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void keepInside();

    std::vector<QToolBar *> m_bars;
    std::vector<QRect> m_design;
};

} // namespace merkant
