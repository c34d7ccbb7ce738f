#pragma once

class QApplication;
class QWidget;

namespace merkant {

// The width a window needs so that a window manager shows its whole caption:
// the caption in a bold title font plus room for the title bar's icon and
// buttons.
int captionWidth(const QWidget *window);

// Widens a dialog, once, to its caption's width (a no-op when it is wide
// enough). Dialogs that fix their size by their layout keep doing so.
void fitCaption(QWidget *dialog);

// Every dialog of the application is widened to its caption when shown.
void installCaptionFit(QApplication &app);

} // namespace merkant
