#pragma once

class QBoxLayout;
class QWidget;

namespace merkant::stock {

// The pictures "Skl0" to "Skl2" of a warehouse screen; the one of the
// warehouse shows, the others stay hidden.
void addWarehousePictures(QWidget *owner, QBoxLayout *layout, int warehouse);
void showWarehousePicture(QWidget *owner, int warehouse);

} // namespace merkant::stock
