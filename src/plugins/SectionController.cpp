/*
 * Runs the section sheet: it finds or creates the resource the page's identifier names, then
 * makes, links and unlinks plot points for it. A menu choice travels as an action name. The
 * constructor ties each name to a handler, menuNeedsUpdate puts the clicked point on the items as
 * the menu opens, and the handler reads that point back from the item that sent the action. Menu
 * names other than the plot points menu are passed to the character points object.
 */
#include "plugins/SectionController.h"

#include "plugins/SheetMenus.h"

#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

namespace {

// These strings are what joins a menu item to its handler and to its check in validateMenuItem, so
// all three places must use the same constant.
const QString OpenResourceAction = QStringLiteral("openResource");
const QString RemovePlotPointAction = QStringLiteral("removePlotPoint");
const QString AddPlotPointAction = QStringLiteral("addPlotPoint");

} // namespace

SectionController::SectionController()
    : m_plotPointsMenu(std::make_unique<qv::Menu>())
    , m_characterPoints(std::make_unique<SectionCharacterPoints>(*this))
{
    m_plotPointsMenu->setObjectName(QStringLiteral("plotPointsMenu"));
    m_plotPointsMenu->setDelegate(this);
    SheetMenus::addItem(*m_plotPointsMenu, "Open Plot Point", OpenResourceAction, *this);
    SheetMenus::addItem(*m_plotPointsMenu, "Remove from Section", RemovePlotPointAction, *this);
    m_plotPointsMenu->addSeparatorItem();
    SheetMenus::addItem(*m_plotPointsMenu, "New Plot Point", AddPlotPointAction, *this);

    addActionHandler(OpenResourceAction, [this](QObject* sender) {
        if (RDFResource* point = SheetMenus::representedResource(sender))
            openItem(*point);
    });
    addActionHandler(RemovePlotPointAction, [this](QObject* sender) {
        if (RDFResource* point = SheetMenus::representedResource(sender))
            removePlotPoint(*point);
    });
    addActionHandler(AddPlotPointAction, [this](QObject*) { (void)addPlotPoint(); });
}

SectionController::~SectionController() = default;

QString SectionController::untitledTitle() const
{
    return qv::localizedString(QStringLiteral("Untitled Section"));
}

// The base lookup comes first, so a resource that already exists is reused, and a section is
// created only when nothing was found. Without a model, or with an empty identifier, the result is
// null.
qv::RefPtr<RDFResource> SectionController::itemForIdentifier(const QString& identifier)
{
    if (qv::RefPtr<RDFResource> found = StorySheetController::itemForIdentifier(identifier))
        return found;
    if (!model() || identifier.isEmpty())
        return nullptr;
    return qv::RefPtr<RDFResource>(model()->createResource(identifier, QVSectionSheetClass).ptr());
}

qv::RefPtr<RDFResource> SectionController::addPlotPoint()
{
    if (!item())
        return nullptr;
    // The new plot point (in the plot's container) and its link here are one step.
    qv::RefPtr<RDFResource> added;
    performModelEdit(qv::localizedString(QStringLiteral("New Plot Point")), [&](QVSheetModelEdit& edit) {
        qv::RefPtr<RDFResource> point = makeResourceOfType(QVPlotPointClass);
        edit.noteMade(point.get());
        // Leaving here keeps `added` null, so the caller gets a point only when it has the right
        // type and its link was set.
        if (!point || !point->hasResourceType(QVPlotPointClass))
            return;
        point->replaceValue(point->valueForProperty(QVSectionProperty).get(), QVSectionProperty, item());
        added = point;
    });
    return added;
}

void SectionController::removePlotPoint(RDFResource& point)
{
    if (!item())
        return;
    performModelEdit(qv::localizedString(QStringLiteral("Remove from Section")), [&](QVSheetModelEdit& edit) {
        edit.watch(&point);
        // The value named for removal is this sheet's own item, not whatever section the point
        // holds.
        point.removeValue(*item(), QVSectionProperty);
    });
}

qv::Menu* SectionController::menuNamed(const QString& name) const
{
    if (name == u"plotPointsMenu")
        return m_plotPointsMenu.get();
    return m_characterPoints->menuNamed(name);
}

void SectionController::menuNeedsUpdate(qv::Menu& menu)
{
    // Every item acts on the plot point clicked (none from the list's heading).
    if (&menu == m_plotPointsMenu.get())
        SheetMenus::setRepresentedObject(menu, SheetMenus::objectValue(currentMenuResource()));
}

bool SectionController::validateMenuItem(qv::MenuItem& item)
{
    // Both actions need a point, so a null represented object turns them off. New Plot Point works
    // without one.
    if (item.action() == OpenResourceAction || item.action() == RemovePlotPointAction)
        return !item.representedObject().isNull();
    if (item.action() == AddPlotPointAction)
        return true;
    return StorySheetController::validateMenuItem(item);
}
