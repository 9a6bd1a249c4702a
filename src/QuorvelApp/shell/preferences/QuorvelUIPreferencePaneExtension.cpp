/*
 * Builds the General pane and ties its controls to the shared user defaults: a control writes its
 * key, and observers read the key back into the widgets. The update frequency lives in two places,
 * as a tag in the defaults and as seconds in the update service. Loading the view carries the
 * service's setting into the tag, and choosing in the pop-up carries the tag to the service.
 * loadView has to run before viewDidLoad, which binds the pop-up that loadView makes.
 */
#include "QuorvelApp/shell/preferences/QuorvelUIPreferencePaneExtension.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/shell/preferences/PreferenceBinding.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/shell/app/QuorvelDefaults.h"
#include "QuorvelApp/shell/app/QXCrashReporter.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"
#include "QuorvelApp/shell/app/SoftwareUpdateService.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/views/StandardIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// In seconds: 24 × 3600 for a day, 7 days for a week, and a flat 30 days for a month whatever the
// calendar says. tagForInterval uses them as rising upper bounds, so their order matters.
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
    // The desktop theme's icon is taken when the theme has one; the second argument is the
    // fallback for platforms and themes without it.
    return QIcon::fromTheme(QStringLiteral("preferences-system"), qv::standardIcon(QStyle::SP_ComputerIcon));
}

double QuorvelUIPreferencePaneExtension::checkIntervalForTag(qint64 tag)
{
    // Tag 2 has no case of its own and reaches Day through the default. The 0 for tag 1 is no real
    // interval: updateFrequencyPopupAction reads it as checks switched off.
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

std::optional<qint64> QuorvelUIPreferencePaneExtension::tagForInterval(double seconds, bool automaticallyChecks)
{
    // Switched-off checks win over the interval the service still holds: 604800 seconds with
    // checks off gives 1, not 3.
    if (seconds == 0 || !automaticallyChecks)
        return 1;
    // The bounds are inclusive and tested upwards, so an interval between two choices takes the
    // longer one: 86400 gives 2, while 90000 is past a day and gives 3.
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
    const std::pair<const char*, qint64> choices[] = { { "Never", 1 }, { "Daily", 2 }, { "Weekly", 3 }, { "Monthly", 4 } };
    // The tag is stored as the item's data, apart from the translated title, so it is the same in
    // every language.
    for (const auto& [title, tag] : choices)
        m_frequency->addItem(qv::localizedString(title), tag);
    auto* checkNow = new QPushButton(qv::localizedString("Check Now"));
    checkNow->setObjectName(QStringLiteral("checkForUpdates"));
    // The button is the connection's context, so the connection ends with the button. The lambda
    // holds a plain this, so the pane object has to live as long as the button can be clicked.
    QObject::connect(checkNow, &QPushButton::clicked, checkNow, [this] { checkForUpdates(); });
    auto* updates = new QHBoxLayout;
    updates->addWidget(m_frequency);
    updates->addWidget(checkNow);
    updates->addStretch();
    form->addRow(qv::localizedString("Check for updates:"), updates);
    // Empty until checkForUpdates puts the service's answer here; wrapping lets a long answer grow
    // downwards instead of widening the pane.
    m_checkResult = new QLabel;
    m_checkResult->setWordWrap(true);
    form->addRow(QString(), m_checkResult);

    auto* welcome = new QCheckBox(qv::localizedString("Show the welcome window when no project is open"));
    welcome->setObjectName(QStringLiteral("showWelcomeWindow"));
    PreferenceBinding::bindCheckBox(welcome, QXShowWelcomeWindow);
    form->addRow(qv::localizedString("At launch:"), welcome);
    form->addRow(qv::localizedString("Crash reports:"), makeCrashReportChoice());
    // Widgets made without a parent get one when their layout joins the pane's, so Qt deletes them
    // together with the pane.
    layout->addLayout(form);

    layout->addWidget(makeTemplateChoice());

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

QWidget* QuorvelUIPreferencePaneExtension::makeCrashReportChoice()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* send = new QCheckBox(qv::localizedString("Send crash and usage reports"));
    send->setObjectName(QStringLiteral("sendCrashReports"));
    // The checkbox and the address are bound to separate keys, so switching reports off leaves the
    // stored address alone.
    PreferenceBinding::bindCheckBox(send, QXSendCrashReports);
    auto* address = new QLineEdit;
    address->setObjectName(QStringLiteral("crashReportAddress"));
    address->setPlaceholderText(qv::localizedString("https://… (reports are sent only there)"));
    auto& values = qv::UserDefaultsController::sharedUserDefaultsController();
    // A change of the stored address is not shown while the field has the focus, as it would
    // overwrite what the user is typing.
    PreferenceBinding::observe(address, QXCrashReportURL, [address, &values] {
        if (!address->hasFocus())
            address->setText(values.valueForValuesKey(QXCrashReportURL).toString());
    });
    // Only an https address is kept: reports never travel in the clear.
    QObject::connect(address, &QLineEdit::editingFinished, address, [address, &values] {
        // Trimming comes first, so pasted spaces are neither stored nor make the address invalid.
        // An empty field then removes the key, an accepted address is stored as typed, and
        // anything else, such as an http address or https without a host, is replaced by the
        // stored value. QUrl lowers the scheme, so HTTPS in capitals passes as well.
        const QString text = address->text().trimmed();
        const QUrl url(text);
        if (text.isEmpty())
            values.defaults().removeObject(QXCrashReportURL);
        else if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
            values.defaults().setObject(text, QXCrashReportURL);
        else
            address->setText(values.valueForValuesKey(QXCrashReportURL).toString());
    });
    column->addWidget(send);
    column->addWidget(address);
    return box;
}

QWidget* QuorvelUIPreferencePaneExtension::makeTemplateChoice()
{
    auto* box = new QGroupBox(qv::localizedString("New Projects"));
    auto* grid = new QGridLayout(box);
    auto* ask = new QRadioButton(qv::localizedString("Start with a blank project"));
    ask->setObjectName(QStringLiteral("askForTemplate"));
    auto* use = new QRadioButton(qv::localizedString("Start from:"));
    use->setObjectName(QStringLiteral("useTemplate"));
    m_templateName = new QLabel;
    m_templateName->setObjectName(QStringLiteral("templateName"));
    auto* choose = new QPushButton(qv::localizedString("Choose…"));
    choose->setObjectName(QStringLiteral("chooseTemplate"));
    grid->addWidget(ask, 0, 0, 1, 3);
    grid->addWidget(use, 1, 0);
    grid->addWidget(m_templateName, 1, 1);
    grid->addWidget(choose, 1, 2);
    grid->setColumnStretch(1, 1);
    auto& values = qv::UserDefaultsController::sharedUserDefaultsController();
    PreferenceBinding::observe(box, QVDocumentTemplateOption, [ask, use, &values] {
        // Only the value 1 selects the template button; any other number shows the blank project.
        const bool usesTemplate = values.valueForValuesKey(QVDocumentTemplateOption).toInteger() == 1;
        ask->setChecked(!usesTemplate);
        use->setChecked(usesTemplate);
    });
    PreferenceBinding::observe(box, QVDocumentTemplateName, [this, &values] {
        const QString name = values.valueForValuesKey(QVDocumentTemplateName).toString();
        m_templateName->setText(name.isEmpty() ? qv::localizedString("No template chosen") : name);
    });
    // The clicked signal is not sent by setChecked, so the observer above can set both buttons
    // without writing the option back.
    QObject::connect(ask, &QRadioButton::clicked, ask, [&values] { values.defaults().setInteger(0, QVDocumentTemplateOption); });
    QObject::connect(use, &QRadioButton::clicked, use, [&values] { values.defaults().setInteger(1, QVDocumentTemplateOption); });
    QObject::connect(choose, &QPushButton::clicked, choose, [this] { chooseTemplate(); });
    return box;
}

void QuorvelUIPreferencePaneExtension::chooseTemplate()
{
    // Made without a parent and needed until the sheet ends, so the callback is what disposes of
    // it, whatever the ending code.
    auto* chooser = new QXTemplateController;
    chooser->setMode(0);
    qv::beginSheet(view()->window(), chooser, [chooser](int code) {
        // Name and path are written together, so the label and the file it stands for stay in
        // step. Any other code, or no chosen resource, leaves both keys as they were.
        if (code == 1 && chooser->templateResource()) {
            qv::UserDefaults& defaults = qv::UserDefaultsController::sharedUserDefaultsController().defaults();
            defaults.setObject(chooser->templateResource()->title, QVDocumentTemplateName);
            defaults.setObject(chooser->templateResource()->path, QVDocumentTemplatePath);
        }
        // Deletion waits for the event loop, because the callback runs while the chooser's sheet
        // is still being ended.
        chooser->deleteLater();
    });
}

void QuorvelUIPreferencePaneExtension::viewDidLoad()
{
    // The tag is corrected before the pop-up is bound, so the binding starts from what the service
    // really does and not from an outdated tag.
    if (const std::optional<qint64> tag = tagForInterval(m_updater.updateCheckInterval(), m_updater.automaticallyChecksForUpdates()))
        qv::UserDefaultsController::sharedUserDefaultsController().defaults().setInteger(*tag, BKSoftwareUpdateFrequencyKey);
    PreferenceBinding::bindPopUp(m_frequency, BKSoftwareUpdateFrequencyKey, [this](qint64 tag) { updateFrequencyPopupAction(tag); });
}

void QuorvelUIPreferencePaneExtension::updateFrequencyPopupAction(qint64 tag)
{
    // Tag 3 sets 604800 seconds and turns checks on; tag 1 sets 0 and turns them off, which
    // tagForInterval turns back into 1.
    const double interval = checkIntervalForTag(tag);
    m_updater.setUpdateCheckInterval(interval);
    m_updater.setAutomaticallyChecksForUpdates(interval != 0);
}

void QuorvelUIPreferencePaneExtension::checkForUpdates()
{
    const QString answer = m_updater.checkForUpdates();
    // The label is null before the view is loaded and after it is destroyed; the service is asked
    // all the same and its answer dropped.
    if (m_checkResult)
        m_checkResult->setText(answer);
}

void QuorvelUIPreferencePaneExtension::showPrivacyPolicy() { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::privacyPolicy())); }
