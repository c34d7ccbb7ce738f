#include "widgets/loadsavelocationform.h"

#include "storage/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace merkant {

namespace {

// The placement moved and shrunk as little as needed to lie within the
// available area of the screen it mostly lies on (or the primary screen when
// it lies on none, e.g. a monitor that has since been removed).
QRect keptOnScreen(const QRect &placement)
{
    QScreen *best = nullptr;
    int bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(placement);
        const int area = common.isEmpty() ? 0 : common.width() * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return placement;
    const QRect avail = best->availableGeometry();
    QRect r = placement;
    r.setWidth(std::min(r.width(), avail.width()));
    r.setHeight(std::min(r.height(), avail.height()));
    r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() - r.height() + 1));
    return r;
}

} // namespace

QString placementName(const QWidget *window, const QString &name)
{
    if (!name.trimmed().isEmpty())
        return name.trimmed();
    if (!window)
        return QString();
    if (!window->objectName().isEmpty())
        return window->objectName();
    return QString::fromLatin1(window->metaObject()->className());
}

void LoadSaveLocationForm(QWidget *window, const QString &name, int mode, const QString &folder)
{
    if (!window)
        return;
    const WindowPlacementStore store(folder);
    const QString id = placementName(window, name);
    if (mode == -1) {
        const std::optional<QRect> stored = store.load(id);
        if (!stored)
            return;
        const QRect r = keptOnScreen(*stored);
        window->resize(r.size());
        window->move(r.topLeft());
    } else if (mode == 0) {
        // The position of the frame and the size of the contents, which is
        // what move() and resize() take back on restore.
        const QRect r = window->isMaximized() || window->isMinimized()
                            ? QRect(window->normalGeometry().topLeft(), window->normalGeometry().size())
                            : QRect(window->pos(), window->size());
        store.save(id, r);
    }
}

} // namespace merkant
