/*
 * Renders a widget, or a part of it, with its children into a transparent image, laying it out
 * first if it is not visible. A null view gives a null image.
 */
#include "platform/ui/views/ViewRendering.h"

#include <QPainter>
#include <QLayout>
#include <QWidget>

namespace qv {

QImage imageOfView(QWidget* view, const QRect& rect)
{
    if (!view)
        return {};
    view->ensurePolished();
    if (!view->testAttribute(Qt::WA_WState_Created) || !view->isVisible()) {
        // A view never shown has not been laid out yet.
        if (view->layout())
            view->layout()->activate();
    }
    const QRect area = rect.isEmpty() ? view->rect() : rect.intersected(view->rect());
    const qreal ratio = view->devicePixelRatioF();
    // An area of 100 by 50 at ratio 2 needs 200 by 100 pixels; setting the ratio on the image
    // keeps painting in view coordinates.
    QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

} // namespace qv
