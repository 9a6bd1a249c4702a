/*
 * Builds the onboarding window as a stack of three pages above a Back and a Next button, and holds
 * the answer about reports in the check box until the end. loadWindow fills the pointers the other
 * methods use, so the button actions and updateButtons need a loaded window, while the two index
 * getters do without. Each move between pages ends in updateButtons, which derives the buttons
 * from the current index. The answer reaches the user defaults only through Next on the last page;
 * closing the window another way stores nothing here.
 */
#include "QuorvelApp/shell/launch/OnboardingController.h"

#include "QuorvelApp/shell/launch/LaunchPage.h"
#include "QuorvelApp/shell/launch/LaunchWindowChrome.h"
#include "QuorvelApp/shell/app/QuorvelDefaults.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/responder/Application.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

qv::UserDefaultsController& defaultsController() { return qv::UserDefaultsController::sharedUserDefaultsController(); }

// Stacks the widgets from top to bottom; the layout makes the new page their parent, so the page
// owns them. The stretch at the end takes the spare height and keeps the content at the top.
QWidget* page(std::initializer_list<QWidget*> widgets)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 32, 40, 16);
    layout->setSpacing(14);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return page;
}

} // namespace

OnboardingController::OnboardingController() = default;

qv::Window* OnboardingController::loadWindow()
{
    auto* window = new LaunchWindow(qv::localizedString("Welcome to Quorvel"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    m_pages = new QStackedWidget;
    // The order of these calls is the order of the pages. The stack makes the first page added the
    // current one, so the window opens at index 0.
    m_pages->addWidget(makeWelcomePage());
    m_pages->addWidget(makeDiagnosticsPage());
    m_pages->addWidget(makeWritingPage());
    layout->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    m_back = new QPushButton(qv::localizedString("Back"));
    m_back->setObjectName(QStringLiteral("backButton"));
    m_next = new QPushButton(qv::localizedString("Next"));
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_next->setDefault(true);
    buttons->addWidget(m_back);
    buttons->addStretch();
    buttons->addWidget(m_next);
    layout->addLayout(buttons);
    // The button is also the context object, so the connection ends with it. The controller is
    // captured bare and has to live for as long as the button can be clicked.
    QObject::connect(m_next, &QPushButton::clicked, m_next, [this] { nextButtonAction(); });
    QObject::connect(m_back, &QPushButton::clicked, m_back, [this] { backButtonAction(); });
    window->setContentView(content);
    window->resize(620, 420);
    // Comes after the pages and both buttons exist, since it reads the index and dereferences the
    // buttons.
    updateButtons();
    return window;
}

QWidget* OnboardingController::makeWelcomePage()
{
    return page({ LaunchPage::heading(qv::localizedString("Welcome to Quorvel")),
        LaunchPage::paragraph(qv::localizedString("Quorvel keeps a whole writing project in one place: the manuscript, its notes, "
                                                  "characters, settings and plot, and the research you gather for it.")),
        LaunchPage::paragraph(qv::localizedString("The next pages show a few things worth knowing before you start.")) });
}

QWidget* OnboardingController::makeDiagnosticsPage()
{
    // Kept in a member because the answer is read later, by Next on the last page, when this page
    // is no longer the current one.
    m_sendReports = new QCheckBox(qv::localizedString("Send crash and usage reports"));
    m_sendReports->setObjectName(QStringLiteral("sendCrashReports"));
    // An earlier answer shows; without one the box is off: nothing is sent unless the user agrees.
    m_sendReports->setChecked(defaultsController().valueForValuesKey(QXSendCrashReports).toBool());
    QPushButton* privacy = LaunchPage::linkButton(qv::localizedString("Privacy Policy…"), QStringLiteral("privacyInfo"));
    QObject::connect(privacy, &QPushButton::clicked, privacy, [this] { privacyInfoButtonAction(); });
    return page({ LaunchPage::heading(qv::localizedString("Crash and Usage Reports")),
        LaunchPage::paragraph(qv::localizedString("When Quorvel stops unexpectedly it can offer the crash log at the next start. "
                                                  "Nothing is ever sent without your say: each report is shown to you first.")),
        m_sendReports, privacy });
}

QWidget* OnboardingController::makeWritingPage()
{
    QPushButton* notes = LaunchPage::linkButton(qv::localizedString("Read the Release Notes…"), QStringLiteral("releaseNotes"));
    QObject::connect(notes, &QPushButton::clicked, notes, [this] { showReleaseNotes(); });
    return page({ LaunchPage::heading(qv::localizedString("Ready to Write")),
        LaunchPage::paragraph(qv::localizedString("Start a new project from a template, or open one you have. Your preferences, "
                                                  "themes and snippets are under Edit ▸ Preferences.")),
        notes });
}

// Without a stack there are 0 pages and the index is -1; the QPointer also turns null when the
// stack is destroyed.
qsizetype OnboardingController::numberOfPages() const { return m_pages ? m_pages->count() : 0; }

qsizetype OnboardingController::selectedIndex() const { return m_pages ? m_pages->currentIndex() : -1; }

void OnboardingController::updateButtons()
{
    // With three pages, index 0 hides Back, index 1 shows Back and Next, and index 2 shows Back
    // and turns Next into Close.
    m_back->setVisible(selectedIndex() > 0);
    const bool last = selectedIndex() == numberOfPages() - 1;
    m_next->setText(last ? qv::localizedString("Close") : qv::localizedString("Next"));
}

void OnboardingController::nextButtonAction()
{
    // From index 0 or 1 this moves on and returns. At index 2 the test 3 < 3 fails, and the answer
    // is stored below.
    if (selectedIndex() + 1 < numberOfPages()) {
        m_pages->setCurrentIndex(int(selectedIndex() + 1));
        updateButtons();
        return;
    }
    // The answer is stored, as a boolean, before the onboarding closes.
    defaultsController().defaults().setBool(m_sendReports->isChecked(), QXSendCrashReports);
    // Sent last, because the receiver may let this controller go;
    // LaunchWindows::closeOnboardingWindow delays that release until the click is over.
    qv::Application::shared().sendAction(QStringLiteral("closeOnboardingWindow"), nullptr, m_next);
}

void OnboardingController::backButtonAction()
{
    if (selectedIndex() > 0)
        m_pages->setCurrentIndex(int(selectedIndex() - 1));
    updateButtons();
}

void OnboardingController::showReleaseNotes() { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::releaseNotes())); }

void OnboardingController::privacyInfoButtonAction() { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::privacyPolicy())); }
