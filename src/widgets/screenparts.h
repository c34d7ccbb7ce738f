#pragma once

#include <QString>

class QLabel;
class QLayout;
class QToolButton;
class QWidget;

namespace merkant {

// The light grey behind the rows of the document and stock screens' grids,
// as a platform colour value (see platformColor).
inline constexpr int kGridBackground = 13553358;

// A label in bold, named for the screen's code and tests.
QLabel *boldLabel(QWidget *owner, const QString &name, const QString &text);

// A text-only button of a screen's bottom bar, added to `bar`.
QToolButton *barButton(QWidget *owner, QLayout *bar, const QString &name, const QString &text, int minimumWidth);

} // namespace merkant
