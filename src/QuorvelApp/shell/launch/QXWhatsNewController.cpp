/*
 * Builds the window's content in code: a heading, one paragraph per news item, a link to the
 * release notes and, at the bottom right, the default button. The link leaves the window open,
 * while the button goes through closeAction, which writes the flag and then closes.
 */
#include "QuorvelApp/shell/launch/QXWhatsNewController.h"

#include "QuorvelApp/shell/launch/LaunchPage.h"
#include "QuorvelApp/shell/launch/LaunchWindowChrome.h"
#include "QuorvelApp/shell/app/QuorvelDefaults.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

qv::Window* QXWhatsNewController::loadWindow()
{
    auto* window = new LaunchWindow(qv::localizedString("What’s New in Quorvel"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(40, 32, 40, 20);
    layout->setSpacing(12);
    layout->addWidget(LaunchPage::heading(qv::localizedString("What’s New in Quorvel")));
    // Each literal is the text that localizedString looks up in the loop below. The bullet is put
    // in front after the lookup, so it is not part of the key.
    const char* news[] = {
        "Workspaces keep the arrangement of a project's windows and panes, with a picture of each.",
        "Templates: start a project or a text from a template, and save your own.",
        "Preferences for snippets, spelling and substitutions, and themes of your own.",
        "The status bar shows the placards you choose for texts, sheets, folders and images.",
    };
    for (const char* item : news)
        layout->addWidget(LaunchPage::paragraph(QStringLiteral("•  ") + qv::localizedString(item)));
    QPushButton* notes = LaunchPage::linkButton(qv::localizedString("Read the Release Notes…"), QStringLiteral("releaseNotes"));
    // The button is the connection's context, so the handler goes when the button does; the
    // captured controller has to live at least that long.
    QObject::connect(notes, &QPushButton::clicked, notes, [this] { showReleaseNotes(); });
    layout->addWidget(notes, 0, Qt::AlignLeft);
    // The stretch takes the spare height, which keeps the button row at the bottom when the window
    // grows.
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    m_close = new QPushButton(qv::localizedString("Continue"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    QObject::connect(m_close, &QPushButton::clicked, m_close, [this] { closeAction(); });
    window->setContentView(content);
    window->resize(560, 380);
    return window;
}

void QXWhatsNewController::closeAction()
{
    // Written before close(), so the flag is already set during whatever closing sets off.
    qv::UserDefaultsController::sharedUserDefaultsController().defaults().setBool(true, QXDidShowWhatsNew40);
    close();
}

void QXWhatsNewController::showReleaseNotes() { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::releaseNotes())); }
