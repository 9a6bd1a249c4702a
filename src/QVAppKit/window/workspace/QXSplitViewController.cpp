#include "QVAppKit/window/workspace/QXSplitViewController.h"

#include "platform/ui/views/SplitView.h"

#include <QStringList>

bool QXSplitViewController::isVertical()
{
    return splitView()->isVertical();
}

void QXSplitViewController::setVertical(bool vertical)
{
    if (vertical != isVertical())
        splitView()->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
}

QString QXSplitViewController::stringWithSavedState()
{
    const bool vertical = isVertical();
    QString state = QString::asprintf("%lu", static_cast<unsigned long>(splitView()->count()));
    for (const qv::Ref<qv::SplitViewItem>& item : splitViewItems()) {
        const QWidget* view = item->viewController().isViewLoaded() ? item->viewController().view() : nullptr;
        const QRect frame = view ? view->geometry() : QRect();
        const double size = vertical ? frame.width() : frame.height();
        state += QString::asprintf(item->isCollapsed() ? " %gH" : " %g", size);
    }
    return state;
}

bool QXSplitViewController::setStateFromString(const QString& state)
{
    if (state.isEmpty())
        return false;
    const QStringList fields = state.split(QLatin1Char(' '));
    const qsizetype count = splitViewItems().size();
    if (fields.isEmpty() || fields.first().toLongLong() != count || fields.size() != count + 1)
        return false;
    // The dividers' places become the items' sizes at once: a split view lays out items it was just
    // given only later, and would move no divider before that.
    qv::SplitView* split = splitView();
    QList<int> sizes;
    for (qsizetype i = 0; i < count; ++i) {
        QString field = fields[i + 1];
        const bool collapsed = field.endsWith(QLatin1Char('H'));
        if (collapsed)
            field.chop(1);
        splitViewItems()[i]->setCollapsed(collapsed);
        split->setCollapsible(int(i), collapsed || split->canCollapse(int(i)));
        sizes.append(collapsed ? 0 : std::max(0, int(field.toDouble()))); // a field that is no number counts as 0
    }
    // The last item takes what the dividers leave, as when they are dragged into place.
    const int extent = isVertical() ? split->width() : split->height();
    if (extent > 0 && !splitViewItems().last()->isCollapsed()) {
        int before = int(split->dividerThickness() * (count - 1));
        for (qsizetype i = 0; i + 1 < count; ++i)
            before += sizes[i];
        sizes.last() = std::max(0, extent - before);
    }
    split->setSizes(sizes);
    return true;
}
