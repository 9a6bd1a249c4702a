/*
 * Builds a window with help links on the left and recent projects on the right, and carries out
 * what the user picks. loadWindow makes the widgets; showWindow refills the list at each show,
 * with m_recentDocumentURLs and the rows in the same order, so that a row number finds its URL. A
 * double click or Return leads to openProject, while the links go out as named actions. Opening a
 * project goes through dismiss, which lets m_staysOpenWhile keep the window open.
 */
#include "QuorvelApp/shell/launch/QXWelcomeWindowController.h"

#include "QuorvelApp/shell/launch/LaunchPage.h"
#include "QuorvelApp/shell/launch/LaunchWindowChrome.h"
#include "QuorvelApp/window/main/ProjectDocumentCommands.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/views/StandardIcons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

struct HelpLink {
    QStyle::StandardPixmap icon;
    const char* title;
    const char* description;
};

// The order is tied to helpLinkChosen, which switches on the row number: moving or inserting an
// entry means changing its cases too. The texts are passed through localizedString when the list
// is built.
const HelpLink helpLinks[] = {
    { QStyle::SP_FileDialogNewFolder, "Create a New Quorvel Project", "Start a new project from a template." },
    { QStyle::SP_DialogHelpButton, "Open the Getting Started Guide", "Learn about Quorvel features." },
    { QStyle::SP_DriveNetIcon, "Visit the Quorvel Website", "Sample files, video tutorials, and more..." },
};

// The style draws some of its icons no larger than 16 pixels; each link's icon is centred in a square of
// the list's icon size so that every title starts at the same place.
QIcon squareIcon(const QIcon& icon, QSize size)
{
    QPixmap square(size);
    square.fill(Qt::transparent);
    const QPixmap own = icon.pixmap(size);
    QPainter painter(&square);
    // On a scaled screen the pixmap has more device pixels than the size it is drawn at, so the
    // centring uses the device-independent size: a 16-pixel icon in a 32-pixel square lands at (8,
    // 8).
    const QSize ownSize = own.deviceIndependentSize().toSize();
    painter.drawPixmap(QPoint((size.width() - ownSize.width()) / 2, (size.height() - ownSize.height()) / 2), own);
    return QIcon(square);
}

} // namespace

QXWelcomeWindowController::QXWelcomeWindowController(ProjectDocumentCommands& commands)
    : m_commands(commands)
{
}

QXWelcomeWindowController::~QXWelcomeWindowController() = default;

qv::Window* QXWelcomeWindowController::loadWindow()
{
    auto* window = new LaunchWindow(qv::localizedString("Welcome to Quorvel"));
    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(32, 32, 24, 24);
    leftLayout->addWidget(LaunchPage::heading(qv::localizedString("Welcome to Quorvel")));
    if (!QApplication::applicationVersion().isEmpty())
        leftLayout->addWidget(LaunchPage::paragraph(qv::localizedString("Version %1").arg(QApplication::applicationVersion())));
    leftLayout->addSpacing(12);
    leftLayout->addWidget(makeHelpLinks(), 1);
    columns->addWidget(left, 3);

    auto* right = new QWidget;
    right->setAutoFillBackground(true);
    QPalette palette = right->palette();
    // Automatic filling paints with the Window role, so that role takes the Base colour here and
    // the column matches the usual background of a list.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    right->setPalette(palette);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(16, 24, 16, 16);
    rightLayout->addWidget(new QLabel(qv::localizedString("Recent Projects")));
    m_recents = new QVTableView;
    m_recents->setObjectName(QStringLiteral("recents"));
    m_recentRows = new QStandardItemModel(m_recents);
    m_recents->setModel(m_recentRows);
    m_recents->setFrameShape(QFrame::NoFrame);
    m_recents->setIconSize(QSize(24, 24));
    m_recents->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recents->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recents->horizontalHeader()->hide();
    m_recents->horizontalHeader()->setStretchLastSection(true);
    m_recents->verticalHeader()->hide();
    m_recents->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Return in the list reaches qvTableViewDoEnter through this delegate.
    m_recents->setKeyDelegate(this);
    rightLayout->addWidget(m_recents, 1);
    m_openAnother = new QPushButton(qv::localizedString("Open Another Project…"));
    m_openAnother->setObjectName(QStringLiteral("openAnotherProject"));
    rightLayout->addWidget(m_openAnother);
    columns->addWidget(right, 2);

    // A child of the list but in no layout, so nothing sizes or places it: it gets its size here
    // and its position in showWindow.
    m_noRecents = new QLabel(qv::localizedString("No Recent Projects"), m_recents);
    m_noRecents->setObjectName(QStringLiteral("noRecents"));
    m_noRecents->setEnabled(false);
    m_noRecents->adjustSize();
    m_noRecents->hide();

    QObject::connect(m_recents, &QAbstractItemView::doubleClicked, m_recents, [this] { openProject(); });
    // Back to the list from the help links or the button.
    auto* toList = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Return), window);
    QObject::connect(toList, &QShortcut::activated, m_recents, [this] { m_recents->setFocus(Qt::ShortcutFocusReason); });
    QObject::connect(m_openAnother, &QPushButton::clicked, m_openAnother, [this] { openOtherProject(); });
    window->setContentView(content);
    window->resize(760, 440);
    return window;
}

QWidget* QXWelcomeWindowController::makeHelpLinks()
{
    m_helpLinks = new QListWidget;
    m_helpLinks->setObjectName(QStringLiteral("helpLinks"));
    m_helpLinks->setFrameShape(QFrame::NoFrame);
    m_helpLinks->setIconSize(QSize(32, 32));
    m_helpLinks->setSpacing(6);
    m_helpLinks->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item:selected { background: transparent; }"));
    for (const HelpLink& link : helpLinks) {
        // Giving the list as parent appends the item, so its row equals its index in helpLinks.
        // Title and description are one text with a line break between them.
        auto* item = new QListWidgetItem(squareIcon(qv::standardIcon(link.icon), m_helpLinks->iconSize()),
            qv::localizedString(link.title) + QStringLiteral("\n") + qv::localizedString(link.description), m_helpLinks);
        item->setSizeHint(QSize(0, 48));
    }
    // A click on a link acts at once; the row does not stay selected.
    QObject::connect(m_helpLinks, &QListWidget::itemClicked, m_helpLinks, [this](QListWidgetItem* item) { helpLinkChosen(m_helpLinks->row(item)); });
    return m_helpLinks;
}

void QXWelcomeWindowController::showWindow(QObject* sender)
{
    // Called for its effect: the window has to be loaded before the lines below use the list, its
    // model and the empty-state label.
    window();
    m_recentDocumentURLs = QVDocumentController::shared().recentDocumentURLs();
    m_recentRows->clear();
    for (const QUrl& url : m_recentDocumentURLs) {
        // completeBaseName drops only the last suffix, so "Draft.v2.quorv" shows as "Draft.v2".
        // The tooltip's full path tells projects of the same name apart.
        auto* item = new QStandardItem(qv::standardIcon(QStyle::SP_FileIcon), QFileInfo(url.toLocalFile()).completeBaseName());
        item->setToolTip(QDir::toNativeSeparators(url.toLocalFile()));
        m_recentRows->appendRow(item);
    }
    if (m_recentDocumentURLs.isEmpty())
        installEmptyStateLabel();
    else
        removeEmptyStateLabel();
    // Clearing the model also cleared the selection. Selecting the first row again lets Return
    // open that project straight away.
    if (!m_recentDocumentURLs.isEmpty())
        m_recents->setCurrentIndex(m_recentRows->index(0, 0));
    qv::WindowController::showWindow(sender);
    m_recents->setFocus();
    // isVisible needs the window on screen, so this follows the base class's showWindow. In a list
    // 280 wide, a label 120 wide is moved to x = 80.
    if (m_noRecents->isVisible()) {
        // Centred in the list once the list has its size.
        m_noRecents->move((m_recents->width() - m_noRecents->width()) / 2, (m_recents->height() - m_noRecents->height()) / 2);
    }
}

void QXWelcomeWindowController::installEmptyStateLabel() { m_noRecents->show(); }

void QXWelcomeWindowController::removeEmptyStateLabel() { m_noRecents->hide(); }

void QXWelcomeWindowController::openProject()
{
    const QModelIndexList selected = m_recents->selectionModel()->selectedRows();
    // -1 stands for no selection; the check below returns for it and for a row beyond the stored
    // URLs.
    const int row = selected.isEmpty() ? -1 : selected.first().row();
    if (row < 0 || row >= m_recentDocumentURLs.size())
        return;
    // A copy, so the URL stays intact even if showWindow replaces the list while the project is
    // being opened.
    const QUrl url = m_recentDocumentURLs[row];
    // An open that fails is reported by the commands; the window closes either way.
    m_commands.openURL(url);
    dismiss();
}

// Return on a selected row does the same as a double click; the answer tells the list whether the
// key was used here.
bool QXWelcomeWindowController::qvTableViewDoEnter(QVTableView&)
{
    // Without a selection Return is the list's own (nothing happens).
    if (!m_recents->selectionModel()->hasSelection())
        return false;
    openProject();
    return true;
}

// The condition is asked afresh at each call, and without one the window closes.
void QXWelcomeWindowController::dismiss()
{
    if (!m_staysOpenWhile || !m_staysOpenWhile())
        close();
}

void QXWelcomeWindowController::openOtherProject()
{
    // The window goes before the panel runs. If runOpenPanel answers false, showWindow brings it
    // back with the recent projects read again.
    dismiss();
    if (!m_commands.runOpenPanel())
        showWindow();
}

void QXWelcomeWindowController::helpLinkChosen(int row)
{
    // Clearing the selection alone would leave the row current, so that is reset as well. `row`
    // was worked out by the caller beforehand and is not affected.
    m_helpLinks->clearSelection();
    m_helpLinks->setCurrentRow(-1);
    switch (row) {
    case 0:
        dismiss();
        qv::Application::shared().sendAction(QStringLiteral("newProjectFromTemplate"), nullptr, m_helpLinks);
        break;
    case 1:
        dismiss();
        qv::Application::shared().sendAction(QStringLiteral("showGettingStartedGuide"), nullptr, m_helpLinks);
        break;
    case 2:
        // No dismiss for this link: the welcome window stays open.
        qv::Application::shared().sendAction(QStringLiteral("visitWebsite"), nullptr, m_helpLinks);
        break;
    default:
        break;
    }
}
