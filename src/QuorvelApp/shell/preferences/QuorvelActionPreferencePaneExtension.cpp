/*
 * Wraps the converters' own view in a pane without margins and has the converters update their
 * plugins before each display.
 */
#include "QuorvelApp/shell/preferences/QuorvelActionPreferencePaneExtension.h"

#include "QVAppKit/editors/actions/QVActionPreferencesController.h"
#include "platform/ui/views/StandardIcons.h"

#include <QStyle>
#include <QVBoxLayout>

QuorvelActionPreferencePaneExtension::QuorvelActionPreferencePaneExtension(QVActionPreferencesController& converters)
    : m_converters(converters)
{
}

QIcon QuorvelActionPreferencePaneExtension::preferencePaneImage()
{
    // The second icon is the fallback for a desktop theme that lacks the first.
    return QIcon::fromTheme(QStringLiteral("application-x-addon"), qv::standardIcon(QStyle::SP_FileDialogDetailedView));
}

void QuorvelActionPreferencePaneExtension::loadView()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes the pane its parent.
    layout->addWidget(m_converters->view());
    pane->setMinimumSize(560, 360);
    setView(pane);
}

void QuorvelActionPreferencePaneExtension::willDisplayPreferencePane() { m_converters->updatePlugins(); }
