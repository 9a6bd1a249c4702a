#pragma once

// A panel's Help button: a click sends "showHelpAnchor" along the responder chain with the button as its
// sender, the page's anchor in the button's "helpAnchor" property; the program's delegate opens that page
// of its help (a panel below the program's own layers cannot name the program's pages itself).

#include <QString>

class QAbstractButton;

namespace qv {

void connectHelpButton(QAbstractButton& button, const QString& anchor);

} // namespace qv
