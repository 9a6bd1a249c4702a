/*
 * Stores the anchor on the button and makes clicks send showHelpAnchor, with no fixed target, so
 * the responder chain finds the receiver.
 */
#include "platform/ui/panels/HelpButton.h"

#include "platform/ui/responder/Application.h"

#include <QAbstractButton>

namespace qv {

void connectHelpButton(QAbstractButton& button, const QString& anchor)
{
    button.setProperty("helpAnchor", anchor);
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&button] {
        Application::shared().sendAction(QStringLiteral("showHelpAnchor"), nullptr, &button);
    });
}

} // namespace qv
