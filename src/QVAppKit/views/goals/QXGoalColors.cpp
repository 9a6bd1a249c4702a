/*
 * Asks the desktop for its selection colour by name and uses a fixed blue when the answer is
 * invalid.
 */
#include "QVAppKit/views/goals/QXGoalColors.h"

#include "platform/ui/views/NamedColors.h"

QColor QXGoalColors::alternateSelectedControlColor()
{
    const QColor selection = qv::namedColor(QStringLiteral("selectedContentBackgroundColor"));
    return selection.isValid() ? selection : QColor::fromRgbF(0.0, 0.388, 0.882);
}
