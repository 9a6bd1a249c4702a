#pragma once

// What the placards of the outline editor and the storyboards have in common: the placard a status
// option names (made by the editor, sized to its title) and the words of two of them, the count of the
// items inside what is shown and the Ctrl keys of an add menu.

#include "platform/ui/Forward.h"

#include <QString>

#include <functional>

class QXPlacardView;

namespace QXOptionPlacards {

// An editor's placards; the kind placard is made anew at each request, as the bar is rebuilt.
struct Makers {
    std::function<QXPlacardView&()> stats;
    std::function<QXPlacardView&()> shortcuts;
    std::function<QXPlacardView&()> selection;
    std::function<QXPlacardView&()> kind;
};

// The placard of the option, sized to fit; null for QXStatusOptionNone and for an option nobody knows,
// which is logged as "Unknown file status option <option>".
QXPlacardView* placardForOption(const QString& option, const Makers& makers);

// "1 item", or "%@ items" with the count grouped as the user's locale groups digits ("1,234 items").
QString itemCountText(qint64 count);
// The add menu's items that have a key, as "Ctrl+<key> <title>" three spaces apart (Return shown as
// U+21B5); "Outlining not enabled" when none has one.
QString shortcutsText(const qv::Menu& addMenu);

} // namespace QXOptionPlacards
