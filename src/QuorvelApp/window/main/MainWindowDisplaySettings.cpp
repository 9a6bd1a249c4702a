// The window-wide text display settings: read from the user defaults when the window is made, written
// back by their setters, and followed from the notices of the text pages shown in this window.

#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVAppKit/editors/pages/textpages/QVDisplayModeNotices.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/window/Window.h"

#include <algorithm>
#include <cmath>

void MainWindowController::readDisplaySettings()
{
    const qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    // Each setting has its own default while the key is absent; reading writes nothing back.
    m_zoomFactor = defaults.hasStoredValue(QVZoomFactorDefaultsKey) || !defaults.objectForKey(QVZoomFactorDefaultsKey).isNull() ? defaults.doubleForKey(QVZoomFactorDefaultsKey) : 1.0;
    if (m_zoomFactor <= 0 || !std::isfinite(m_zoomFactor))
        m_zoomFactor = 1.0;
    m_zoomMode = defaults.objectForKey(QVZoomModeDefaultsKey).isNull() ? 0 : quint64(std::max<qint64>(0, defaults.integerForKey(QVZoomModeDefaultsKey)));
    m_viewMode = defaults.objectForKey(QVViewModeDefaultsKey).isNull() ? 1 : quint64(std::max<qint64>(0, defaults.integerForKey(QVViewModeDefaultsKey)));
    m_rulerVisible = defaults.boolForKey(QVRulerModeDefaultsKey);
    m_pageGuidesVisible = defaults.boolForKey(QVPageGuideModeDefaultsKey);
}

void MainWindowController::setZoomFactor(double factor)
{
    m_zoomFactor = factor;
    qv::UserDefaults::standardUserDefaults().setObject(float(factor), QVZoomFactorDefaultsKey);
}

void MainWindowController::setZoomMode(quint64 mode)
{
    m_zoomMode = mode;
    qv::UserDefaults::standardUserDefaults().setObject(int(mode), QVZoomModeDefaultsKey);
}

void MainWindowController::setViewMode(quint64 mode)
{
    m_viewMode = mode;
    qv::UserDefaults::standardUserDefaults().setObject(int(mode), QVViewModeDefaultsKey);
}

void MainWindowController::setRulerVisible(bool visible)
{
    m_rulerVisible = visible;
    qv::UserDefaults::standardUserDefaults().setBool(visible, QVRulerModeDefaultsKey);
}

void MainWindowController::setPageGuidesVisible(bool visible)
{
    m_pageGuidesVisible = visible;
    qv::UserDefaults::standardUserDefaults().setBool(visible, QVPageGuideModeDefaultsKey);
}

void MainWindowController::observeDisplayModeNotices()
{
    // Every window's pages post these; a notice counts only when its view was in this window.
    auto follow = [this](const QString& key, std::function<void(const qv::Value&)> apply) {
        return [this, key, apply = std::move(apply)](const qv::Notification& notice) {
            if (!isWindowLoaded() || QVWindowNumberOfNotice(notice.userInfo) != window()->windowNumber())
                return;
            if (const qv::Value value = notice.userInfo.value(key); !value.isNull())
                apply(value);
        };
    };
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    center.addObserver(this, QVZoomModeDidChangeNotification, nullptr, follow(QVZoomModeKey, [this](const qv::Value& mode) {
        setZoomMode(quint64(std::max<qint64>(0, mode.toInteger())));
    }));
    center.addObserver(this, QVViewModeDidChangeNotification, nullptr, follow(QVViewModeKey, [this](const qv::Value& mode) {
        setViewMode(quint64(std::max<qint64>(0, mode.toInteger())));
    }));
    center.addObserver(this, QVRulerModeDidChangeNotification, nullptr, follow(QVRulersVisibleKey, [this](const qv::Value& visible) {
        setRulerVisible(visible.toBool());
    }));
    center.addObserver(this, QVPageGuideModeDidChangeNotification, nullptr, follow(QVShowPageGuidesKey, [this](const qv::Value& visible) {
        setPageGuidesVisible(visible.toBool());
    }));
}
