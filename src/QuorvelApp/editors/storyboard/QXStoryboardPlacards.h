#pragma once

// The placards a storyboard puts into the window's status bar: how many items the shown container holds
// (all descendants), the add menu's shortcuts, what is selected and the kind of the shown container.
// The first three are kept and refreshed as the count and the selection change; the kind placard is made
// each time the bar asks.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QXPlacardView;
class QXStoryboardController;
class QXToolbarStatusView;

namespace qv {
class Menu;
}

class QXStoryboardPlacards {
public:
    explicit QXStoryboardPlacards(QXStoryboardController& storyboard);
    ~QXStoryboardPlacards();
    QXStoryboardPlacards(const QXStoryboardPlacards&) = delete;
    QXStoryboardPlacards& operator=(const QXStoryboardPlacards&) = delete;

    // The option list of the shown container's kind: a text or a heading, a folder, or a sheet.
    QStringList optionsForContainer() const;
    // The placard of one option; null for none (an unknown option also logs a line).
    QXPlacardView* placardForOption(const QString& option);

    QXPlacardView& statsPlacard();
    QXPlacardView& shortcutsPlacard();
    QXPlacardView& selectionPlacard();
    void updateStatsPlacard();
    void updateShortcutsPlacard();
    void updateSelectionPlacard();

private:
    QString kindText() const;
    QString selectionText() const;
    void observeStoryboard();

    QXStoryboardController& m_storyboard;
    std::unique_ptr<QXPlacardView> m_statsPlacard;
    std::unique_ptr<QXPlacardView> m_shortcutsPlacard;
    std::unique_ptr<QXPlacardView> m_selectionPlacard;
    std::unique_ptr<QXPlacardView> m_kindPlacard;
    qv::KeyValueObservation m_countObservation;
    qv::NotificationCenter::Token m_selectionObserver {};
};
