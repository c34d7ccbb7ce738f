/*
 * Widens dialogs so that a window manager can show their whole caption. An application-wide event
 * filter calls fitCaption on every Show of a top-level dialog. fitCaption measures the caption
 * with captionWidth and marks the dialog with the captionFitted property, so each dialog is
 * handled at most once, even when it is shown again.
 */
#include "widgets/captionfit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace merkant {

namespace {

// Icon, minimise, maximise and close buttons and the frame of a usual title bar.
constexpr int kTitleBarRoom = 130;

class CaptionFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow()) fitCaption(dialog);
        }
        // Returning false lets the Show event go on to the dialog.
        return false;
    }
};

} // namespace

int captionWidth(const QWidget *window)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(window->windowTitle());
    // The text width plus an eighth of it, plus the title bar room: 400 pixels of text need 400 +
    // 50 + 130 = 580, and an empty caption needs 0.
    return text == 0 ? 0 : text + text / 8 + kTitleBarRoom;
}

void fitCaption(QWidget *dialog)
{
    if (!dialog || dialog->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
    if (dialog->property("captionFitted").toBool()) return;
    const int needed = captionWidth(dialog);
    dialog->setProperty("captionFitted", true);
    if (needed <= dialog->sizeHint().width() && needed <= dialog->width()) return;
    QLayout *layout = dialog->layout();
    const QMargins m = layout ? layout->contentsMargins() : QMargins();
    // The layout's side margins are taken off so that the spacer plus the margins comes to the
    // needed width.
    auto *spacer = new QSpacerItem(needed - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A spacer as wide as the caption widens layouts that fix the dialog's size, too.
    if (auto *box = qobject_cast<QBoxLayout *>(layout); box && box->direction() <= QBoxLayout::RightToLeft) {
        // A horizontal box, meaning LeftToRight or RightToLeft (the directions up to RightToLeft),
        // gets a minimum width instead of the spacer.
        delete spacer;
        dialog->setMinimumWidth(needed);
    } else if (auto *v = qobject_cast<QBoxLayout *>(layout)) {
        v->addItem(spacer);
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        grid->addItem(spacer, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    } else {
        delete spacer;
        dialog->setMinimumWidth(needed);
    }
    if (layout) layout->activate();
    if (dialog->width() < needed) dialog->resize(needed, dialog->height());
}

void installCaptionFit(QApplication &app) { app.installEventFilter(new CaptionFit(&app)); }

} // namespace merkant
