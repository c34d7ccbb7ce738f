/*
 * Adds three hidden 32x32 pictures named Skl0 to Skl2, taken from the style's standard icons, to a
 * screen's layout, then shows the one whose index equals the warehouse. showWarehousePicture finds
 * them again by name, so it can switch the picture later.
 */
#include "stock/warehousepicture.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStyle>

namespace merkant::stock {

void addWarehousePictures(QWidget *owner, QBoxLayout *layout, int warehouse)
{
    static const QStyle::StandardPixmap kPictures[3] = {QStyle::SP_DirIcon, QStyle::SP_DriveHDIcon,
                                                        QStyle::SP_FileDialogDetailedView};
    for (int i = 0; i < 3; ++i) {
        auto *picture = new QLabel(owner);
        picture->setObjectName(QStringLiteral("Skl") + QString::number(i));
        picture->setPixmap(owner->style()->standardIcon(kPictures[i]).pixmap(32, 32));
        picture->hide();
        layout->addWidget(picture);
    }
    showWarehousePicture(owner, warehouse);
}

void showWarehousePicture(QWidget *owner, int warehouse)
{
    for (int i = 0; i < 3; ++i)
        if (auto *p = owner->findChild<QLabel *>(QStringLiteral("Skl") + QString::number(i))) p->setVisible(i == warehouse);
}

} // namespace merkant::stock
