#include "QVAppKit/views/workspace/QXSplitViewController.h"

#include "platform/ui/views/SplitView.h"

#include <QStringList>

#include <algorithm>

namespace {

// The largest size a saved state gives an item, in points (as the main split view takes it).
constexpr double MaximumSavedSize = 1.0e6;

} // namespace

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
        // A field that is no number counts as 0; a size beyond any screen (a damaged file) is cut down as
        // the window's main split cuts it, so the sizes add up without overflow.
        const double size = field.toDouble();
        sizes.append(collapsed || !(size > 0) ? 0 : int(std::min(size, MaximumSavedSize)));
    }
    // The last item takes what the dividers leave, as when they are dragged into place.
    const int extent = isVertical() ? split->width() : split->height();
    if (extent > 0 && !splitViewItems().last()->isCollapsed()) {
        qint64 before = qint64(split->dividerThickness() * double(count - 1));
        for (qsizetype i = 0; i + 1 < count; ++i)
            before += sizes[i];
        sizes.last() = int(std::max<qint64>(0, extent - before));
    }
    split->setSizes(sizes);
    return true;
}
