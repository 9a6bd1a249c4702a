// The window-wide text display settings: read from the user defaults when the window is made, written
// back by their setters, and followed from the text pages shown in this window's panes.

#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVAppKit/views/workspace/QVDisplayModeNotices.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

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

void MainWindowController::followDisplayModes(QXHistoryViewController& pane)
{
    // The pages shown in this window's panes, and no other window's.
    pane.displayModeChanged().connect(this, [this](const QString& key, const qv::Value& value) {
        if (value.isNull())
            return;
        if (key == QVZoomModeKey)
            setZoomMode(quint64(std::max<qint64>(0, value.toInteger())));
        else if (key == QVViewModeKey)
            setViewMode(quint64(std::max<qint64>(0, value.toInteger())));
        else if (key == QVRulersVisibleKey)
            setRulerVisible(value.toBool());
        else if (key == QVShowPageGuidesKey)
            setPageGuidesVisible(value.toBool());
    });
}
