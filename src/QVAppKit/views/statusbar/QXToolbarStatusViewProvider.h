#pragma once

// What the window status bar asks of the content controller it follows and of its host (the window
// controller).

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QXPlacardView;
class QXToolbarStatusView;

class QXToolbarStatusViewProvider {
public:
    virtual ~QXToolbarStatusViewProvider() = default;

    // The placards to show in slot order, or nothing to empty the bar. The provider owns them.
    virtual std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) = 0;
};

class QXToolbarStatusViewHost {
public:
    virtual ~QXToolbarStatusViewHost() = default;

    // Opens the placard editor for the bar.
    virtual void configureStatusView(QXToolbarStatusView& view) = 0;
    // The window's own placards, kept up to date and owned by the host (null when it has none).
    virtual QXPlacardView* projectWordCountPlacard() = 0;
    virtual QXPlacardView* projectProgressPlacard() = 0;
    virtual QXPlacardView* sessionWordCountPlacard() = 0;
    virtual QXPlacardView* sessionProgressPlacard() = 0;
};

// How providers build their placards: walk the option list of their kind of content, take the four
// project and session placards from the bar's host (none without a host) and the others from
// `makeOwn`; options that give no placard are left out, so a bar may hold fewer than three.
QList<QXPlacardView*> QXPlacardsForOptions(const QXToolbarStatusView& view, const QStringList& options,
    const std::function<QXPlacardView*(const QString& option)>& makeOwn);
