#pragma once

// What the two style submenus of the Format menu list: Paragraph Styles one "applyStyle" item per style
// of the style list that has a display name (the first nine with Ctrl+Meta and a digit), Delete Style one
// "deleteStyle" item per style but the default style, each titled with the style's display name and
// holding the style as its represented object. The menu bar's items are validated on every focus change
// and shortcut, so the submenus are refilled only when what they list is no longer what they would list.

#include "platform/ui/Forward.h"

#include <QList>
#include <QString>

class QVStyle;

namespace QVStyleMenuItems {

// The styles of the style list, in its order, that the Paragraph Styles menu lists.
QList<QVStyle*> appliedStyles(qv::ArrayController& styleList);
// The styles of the style list, in its order, that the Delete Style menu lists.
QList<QVStyle*> deletableStyles(qv::ArrayController& styleList);

// Whether the menu's items are exactly one per style, in that order, each titled with its style's
// display name and sending `action` to `target` with the style as represented object.
bool menuListsStyles(const qv::Menu& menu, const QList<QVStyle*>& styles, const QString& action, const qv::Responder* target);

} // namespace QVStyleMenuItems
