/*
 * Builds the settings pane for update checks, the welcome window and the privacy policy, and keeps
 * the updater in step with the frequency popup. The popup speaks in tags 1 to 4, the updater in
 * seconds plus an on/off flag; checkIntervalForTag and tagForInterval translate between them.
 * loadView must run before viewDidLoad, which binds the popup that loadView creates. From then on
 * a choice travels from the binding through updateFrequencyPopupAction to the updater.
 */
#include "QuorvelApp/preferences/QuorvelUIPreferencePaneExtension.h"

#include "QuorvelApp/preferences/PreferenceBinding.h"
#include "QuorvelApp/shell/QuorvelDefaults.h"
#include "QuorvelApp/shell/QuorvelWebPages.h"
#include "QuorvelApp/shell/SoftwareUpdateService.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr double Day = 86400;
constexpr double Week = 604800;
constexpr double Month = 2592000;

} // namespace

QuorvelUIPreferencePaneExtension::QuorvelUIPreferencePaneExtension(qv::SoftwareUpdateService& updater)
    : m_updater(updater)
{
}

QIcon QuorvelUIPreferencePaneExtension::preferencePaneImage()
{
    return QIcon::fromTheme(QStringLiteral("preferences-system"), QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
}

double QuorvelUIPreferencePaneExtension::checkIntervalForTag(qint64 tag)
{
    // Daily (tag 2) shares the default with unknown tags, so an unexpected value means daily
    // checks, not none.
    switch (tag) {
    case 1:
        return 0;
    case 3:
        return Week;
    case 4:
        return Month;
    default:
        return Day;
    }
}

// Rounds an interval up to the nearest choice: 259200 seconds (three days) is above Day and within
// Week, so it gives 3. Switched-off checks give 1 whatever the interval; anything above Month has
// no tag.
std::optional<qint64> QuorvelUIPreferencePaneExtension::tagForInterval(double seconds, bool automaticallyChecks)
{
    if (seconds == 0 || !automaticallyChecks)
        return 1;
    if (seconds <= Day)
        return 2;
    if (seconds <= Week)
        return 3;
    if (seconds <= Month)
        return 4;
    return std::nullopt;
}

void QuorvelUIPreferencePaneExtension::loadView()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    auto* form = new QFormLayout;

    m_frequency = new QComboBox;
    m_frequency->setObjectName(QStringLiteral("updateFrequency"));
    // The tag is stored as the item's data, because the titles change with the language.
    const std::pair<const char*, qint64> choices[] = { { "Never", 1 }, { "Daily", 2 }, { "Weekly", 3 }, { "Monthly", 4 } };
    for (const auto& [title, tag] : choices)
        m_frequency->addItem(qv::localizedString(title), tag);
    auto* checkNow = new QPushButton(qv::localizedString("Check Now"));
    checkNow->setObjectName(QStringLiteral("checkForUpdates"));
    // The button is the connection's context, so the connection ends with it; this object must
    // live as long as the button can be clicked.
    QObject::connect(checkNow, &QPushButton::clicked, checkNow, [this] { checkForUpdates(); });
    auto* updates = new QHBoxLayout;
    updates->addWidget(m_frequency);
    updates->addWidget(checkNow);
    updates->addStretch();
    form->addRow(qv::localizedString("Check for updates:"), updates);
    m_checkResult = new QLabel;
    m_checkResult->setWordWrap(true);
    form->addRow(QString(), m_checkResult);

    auto* welcome = new QCheckBox(qv::localizedString("Show the welcome window when no project is open"));
    welcome->setObjectName(QStringLiteral("showWelcomeWindow"));
    PreferenceBinding::bindCheckBox(welcome, QXShowWelcomeWindow);
    form->addRow(qv::localizedString("At launch:"), welcome);
    // The form had no parent until now; joining the pane's layout makes the pane the parent of its
    // widgets.
    layout->addLayout(form);

    m_templateSection = new QVBoxLayout;
    layout->addLayout(m_templateSection);

    auto* privacy = new QPushButton(qv::localizedString("Privacy Policy…"));
    privacy->setObjectName(QStringLiteral("privacyPolicy"));
    QObject::connect(privacy, &QPushButton::clicked, privacy, [this] { showPrivacyPolicy(); });
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(privacy);
    layout->addStretch();
    layout->addLayout(footer);
    pane->setMinimumSize(520, 260);
    setView(pane);
}

void QuorvelUIPreferencePaneExtension::viewDidLoad()
{
    // Stored before the binding is made, so that the binding finds the updater's state under the
    // key. An interval without a tag leaves the stored value alone.
    if (const std::optional<qint64> tag = tagForInterval(m_updater.updateCheckInterval(), m_updater.automaticallyChecksForUpdates()))
        qv::UserDefaultsController::sharedUserDefaultsController().defaults().setInteger(*tag, BKSoftwareUpdateFrequencyKey);
    PreferenceBinding::bindPopUp(m_frequency, BKSoftwareUpdateFrequencyKey, [this](qint64 tag) { updateFrequencyPopupAction(tag); });
}

void QuorvelUIPreferencePaneExtension::updateFrequencyPopupAction(qint64 tag)
{
    // Tag 3 sets 604800 seconds and turns checks on; tag 1 sets 0 and turns them off.
    // tagForInterval maps both back to the same tags.
    const double interval = checkIntervalForTag(tag);
    m_updater.setUpdateCheckInterval(interval);
    m_updater.setAutomaticallyChecksForUpdates(interval != 0);
}

void QuorvelUIPreferencePaneExtension::checkForUpdates()
{
    const QString answer = m_updater.checkForUpdates();
    if (m_checkResult)
        m_checkResult->setText(answer);
}

void QuorvelUIPreferencePaneExtension::showPrivacyPolicy() { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::privacyPolicy())); }
