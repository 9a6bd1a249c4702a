/*
 * Runs a window whose content follows one selected pane identifier. Panes are registered first;
 * loadWindow then builds the stack and the toolbar, and windowDidLoad picks the starting pane. The
 * toolbar asks this class, as its delegate, for one item per pane, and a click comes back through
 * toolbarItemAction. Clicks and the starting choice both end in setSelectedPaneIdentifier, which
 * updates the items, stores the choice, sizes the window and swaps the view.
 */
#include "QuorvelApp/shell/preferences/QXPreferencesController.h"

#include "platform/foundation/Assertions.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/window/Window.h"

#include <QActionGroup>
#include <QStackedWidget>

namespace {

qv::UserDefaultsController& defaultsController() { return qv::UserDefaultsController::sharedUserDefaultsController(); }

// A cross-cast between two unrelated base classes, so it needs the pane's real type at run time
// and gives null for a view controller that does not implement the protocol.
QXPreferencePaneProtocol* protocolOf(qv::ViewController& pane) { return dynamic_cast<QXPreferencePaneProtocol*>(&pane); }

} // namespace

QXPreferencesController::QXPreferencesController()
{
    // The name has to match the action string given to the items in toolbarItemForItemIdentifier,
    // as it ties a click to this handler.
    addActionHandler(QStringLiteral("toolbarItemAction"), [this](QObject* sender) { toolbarItemAction(sender); });
}

QXPreferencesController::~QXPreferencesController() = default;

void QXPreferencesController::addPreferencePaneExtension(const qv::Ref<qv::ViewController>& pane)
{
    QXPreferencePaneProtocol* protocol = protocolOf(*pane);
    QV_ASSERT_PARAMETER(protocol != nullptr);
    const QString identifier = protocol->preferencePaneIdentifier();
    // The list keeps the order of adding, used for the toolbar and for the fallback to the first
    // pane; the hash only finds panes. Identifiers must differ, because a repeated one would be
    // listed twice while the hash kept just the later pane.
    m_paneIdentifiers.append(identifier);
    m_panesByIndentifier.insert(identifier, pane);
}

QXPreferencePaneProtocol* QXPreferencesController::paneForIdentifier(const QString& identifier) const
{
    const auto found = m_panesByIndentifier.constFind(identifier);
    return found == m_panesByIndentifier.constEnd() ? nullptr : protocolOf(*found.value());
}

qv::Window* QXPreferencesController::loadWindow()
{
    auto* window = new qv::Window;
    window->setTitle(qv::localizedString("Preferences"));
    m_content = new QStackedWidget;
    m_emptyView = new QWidget;
    // The empty view is the first page, so the stack has something to show before a pane is
    // chosen.
    m_content->addWidget(m_emptyView);
    window->setContentView(m_content);
    m_selectableItems = new QActionGroup(window);
    m_selectableItems->setExclusive(true);

    auto* toolbar = new qv::Toolbar(ToolbarIdentifier);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setMovable(false);
    window->setToolbar(toolbar);
    // Set last: the items this delegate makes join m_selectableItems, which has to exist by then.
    toolbar->setDelegate(this);
    return window;
}

void QXPreferencesController::windowDidLoad()
{
    // The remembered pane when it is still offered, else the first.
    const QString remembered = defaultsController().valueForValuesKey(QXSelectedPreferencePaneIndentifier).toString();
    // With panes A and B and a remembered C, this gives A. With no panes it gives an empty string,
    // so nothing is selected below.
    const QString initial = m_paneIdentifiers.contains(remembered) ? remembered : m_paneIdentifiers.value(0);
    QXPreferencePaneProtocol* pane = paneForIdentifier(initial);
    resizeWindowToSize(pane ? pane->preferencePaneView()->sizeHint() : QSize(), false);
    // A selection that was already made is kept. setSelectedPaneIdentifier records its identifier
    // before it asks for the window, so a load started from there does not replace the caller's
    // choice.
    if (!initial.isEmpty() && m_selectedPaneIdentifier.isEmpty())
        setSelectedPaneIdentifier(initial);
    // Set only now, so the starting selection above never asks for an animated resize.
    m_loaded = true;
}

qv::ToolbarItem* QXPreferencesController::toolbarItemForItemIdentifier(qv::Toolbar&, const QString& identifier, bool)
{
    QXPreferencePaneProtocol* pane = paneForIdentifier(identifier);
    if (!pane)
        return nullptr;
    auto* item = new qv::ToolbarItem(identifier, pane->preferencePaneLabel(), QStringLiteral("toolbarItemAction"));
    item->setToolTip(pane->preferencePaneTooltip());
    item->setIcon(pane->preferencePaneImage());
    item->setTarget(this);
    item->setCheckable(true);
    item->setChecked(identifier == m_selectedPaneIdentifier);
    if (m_selectableItems)
        m_selectableItems->addAction(item);
    return item;
}

void QXPreferencesController::toolbarItemAction(QObject* sender)
{
    if (auto* item = dynamic_cast<qv::ToolbarItem*>(sender))
        setSelectedPaneIdentifier(item->itemIdentifier());
}

void QXPreferencesController::setSelectedPaneIdentifier(const QString& identifier)
{
    if (identifier == m_selectedPaneIdentifier)
        return;
    m_selectedPaneIdentifier = identifier;
    // An empty identifier only clears the record; the stored default and the view on screen stay
    // as they are.
    if (identifier.isEmpty())
        return;
    qv::Window* shown = window();
    if (qv::Toolbar* toolbar = shown->toolbar()) {
        for (qv::ToolbarItem* item : toolbar->items())
            item->setChecked(item->itemIdentifier() == identifier);
    }
    defaultsController().defaults().setObject(identifier, QXSelectedPreferencePaneIndentifier);
    // The old pane leaves before the window changes size. The empty view also stays up when no
    // pane has this identifier.
    showContent(m_emptyView);
    QXPreferencePaneProtocol* pane = paneForIdentifier(identifier);
    if (!pane)
        return;
    QWidget* view = pane->preferencePaneView();
    resizeWindowToSize(view->sizeHint(), m_loaded && shown->isVisible());
    pane->willDisplayPreferencePane();
    showContent(view);
}

void QXPreferencesController::showContent(QWidget* view)
{
    if (!m_content || !view)
        return;
    // A pane's view is added once and stays in the stack, so going back to it only changes the
    // current page.
    if (m_content->indexOf(view) < 0)
        m_content->addWidget(view);
    m_content->setCurrentWidget(view);
}

void QXPreferencesController::resizeWindowToSize(QSize size, bool)
{
    // Widgets resize at once here; the top-left corner stays where it is, as the window's top edge should.
    qv::Window* shown = window();
    int toolbarHeight = 0;
    if (qv::Toolbar* toolbar = shown->toolbar(); toolbar && toolbar->isShown())
        toolbarHeight = toolbar->sizeHint().height();
    // An invalid size, as passed when there is no pane, counts as zero.
    const QSize content = size.isValid() ? size : QSize(0, 0);
    // The minimum is dropped first, as it could hold the window larger than the new size. A 620 by
    // 480 view under a shown toolbar 50 high then asks for 620 by 530.
    shown->setMinimumSize(0, 0);
    shown->resize(content.width(), content.height() + toolbarHeight);
}
