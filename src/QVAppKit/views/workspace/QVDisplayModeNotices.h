#pragma once

// The news of the text pages' display modes: "QVViewModeDidChange", "QVZoomModeDidChange",
// "QVRulerModeDidChange" (the scroll view) and "QVPageGuideModeDidChange" (the page view). The content
// controller whose view holds the view sends it as its `displayModeChanged` (key and new value), which
// the pane showing that controller passes on to its window, so that a project window follows its own
// pages and no other window's. The notices are posted too, with no sender object (the views are
// widgets); their user information carries the new value under the notice's own key and, while the view
// sits in a window, that window's number (qv::WindowNumberKey).

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/window/Window.h"

#include <QString>
#include <QWidget>

inline const QString QVViewModeKey = QStringLiteral("viewMode");
inline const QString QVZoomModeKey = QStringLiteral("zoomMode");
inline const QString QVRulersVisibleKey = QStringLiteral("rulersVisible");
inline const QString QVShowPageGuidesKey = QStringLiteral("showPageGuides");

// The page controller whose view holds `view` sends { key: value } as its `displayModeChanged`
// (QVPageControllerViewState.cpp); nothing when no page controller holds it.
void QVSendDisplayModeChange(const QWidget& view, const QString& key, const qv::Value& value);

// Sends the change for `view` and posts the notice `name` with { key: value } and the number of the
// view's window.
inline void QVPostDisplayModeNotice(const QWidget& view, const QString& name, const QString& key, qv::Value value)
{
    QVSendDisplayModeChange(view, key, value);
    qv::ValueDictionary userInfo { { key, std::move(value) } };
    if (const auto* window = dynamic_cast<const qv::Window*>(view.window()))
        userInfo.insert(qv::WindowNumberKey, window->windowNumber());
    qv::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// The number of the window a notice came from; 0 when its view was in no window.
inline qint64 QVWindowNumberOfNotice(const qv::ValueDictionary& userInfo)
{
    const qv::Value number = userInfo.value(qv::WindowNumberKey);
    return number.isNull() ? 0 : number.toInteger();
}
