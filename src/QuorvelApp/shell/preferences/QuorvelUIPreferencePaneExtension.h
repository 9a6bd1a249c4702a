#pragma once

// The General preferences pane: how often the update service looks for updates (with a check now), the
// welcome window at launch, crash reports (whether they are offered, and the https address they go to),
// the template new projects start from, and the privacy policy.
//
// The update-frequency pop-up shows the tag stored under "BKSoftwareUpdateFrequencyKey" (1 never, 2 daily,
// 3 weekly, 4 monthly); choosing one gives the service its interval and switches its automatic checks on
// exactly when the interval is not 0. The service keeps the interval itself: when the view loads the tag
// is brought in line with it (an interval above 30 days leaves the tag as it was).

#include "QuorvelApp/shell/preferences/QXPreferencePaneProtocol.h"

#include "platform/ui/window/ViewController.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

class QWidget;

namespace qv {
class SoftwareUpdateService;
}

class QuorvelUIPreferencePaneExtension : public qv::ViewController, public QXPreferencePaneProtocol {
public:
    explicit QuorvelUIPreferencePaneExtension(qv::SoftwareUpdateService& updater);

    // The check interval, in seconds, for a pop-up tag (any unknown tag counts as daily).
    static double checkIntervalForTag(qint64 tag);
    // The tag that shows the service's settings; nothing when the interval is above 30 days.
    static std::optional<qint64> tagForInterval(double seconds, bool automaticallyChecks);

    void updateFrequencyPopupAction(qint64 tag);
    void checkForUpdates();
    void showPrivacyPolicy();
    // The template chooser as a sheet; a chosen template becomes the one new projects start from.
    void chooseTemplate();
    QLabel* templateName() const { return m_templateName; }

    QComboBox* updateFrequencyPopUp() const { return m_frequency; }
    QLabel* updateCheckResult() const { return m_checkResult; }

    QWidget* preferencePaneView() override { return view(); }
    QIcon preferencePaneImage() override;
    QString preferencePaneTooltip() override { return tooltipForTitle(preferencePaneTitle()); }
    QString preferencePaneIdentifier() override { return QStringLiteral("QuorvelUIPreferencePane"); }
    QString preferencePaneTitle() override { return qv::localizedString("General"); }
    QString preferencePaneLabel() override { return preferencePaneTitle(); }
    void willDisplayPreferencePane() override { }

    QString className() const override { return QStringLiteral("QuorvelUIPreferencePaneExtension"); }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QWidget* makeTemplateChoice();
    QWidget* makeCrashReportChoice();

    qv::SoftwareUpdateService& m_updater;
    QPointer<QComboBox> m_frequency;
    QPointer<QLabel> m_checkResult;
    QPointer<QLabel> m_templateName;
};
