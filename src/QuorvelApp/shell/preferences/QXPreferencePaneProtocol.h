#pragma once

// What the preferences window asks of each of its panes. A pane is a view controller that also answers
// this; the window shows one toolbar item per pane and the selected pane's view as its content.

#include "platform/foundation/LocalizedString.h"

#include <QIcon>
#include <QString>

class QWidget;

class QXPreferencePaneProtocol {
public:
    virtual ~QXPreferencePaneProtocol() = default;

    // The pane's content; its size decides the window's size.
    virtual QWidget* preferencePaneView() = 0;
    virtual QIcon preferencePaneImage() = 0;
    virtual QString preferencePaneTooltip() = 0;
    // Unique key of the pane: the toolbar item's identifier and the remembered selection.
    virtual QString preferencePaneIdentifier() = 0;
    virtual QString preferencePaneTitle() = 0;
    virtual QString preferencePaneLabel() = 0;
    // Called each time just before the pane's view becomes the window's content.
    virtual void willDisplayPreferencePane() = 0;

    // The tool tip every pane of the program gives its toolbar item.
    static QString tooltipForTitle(const QString& title)
    {
        return qv::localizedString("Open %1 Preference Pane").arg(title);
    }
};
