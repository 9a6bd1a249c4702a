#include "plugins/PlotPointController.h"

#include "QVAppKit/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/sheets/QVResourceObjectElement.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

#include <QMouseEvent>

namespace {

const QString OpenSectionAction = QStringLiteral("openSection");
const QString AssignSectionAction = QStringLiteral("assignSection");

} // namespace

PlotPointController::PlotPointController()
    : m_sectionMenu(std::make_unique<qv::Menu>())
{
    m_sectionMenu->setObjectName(QStringLiteral("sectionMenu"));
    m_sectionMenu->setDelegate(this);
    qv::MenuItem* open = m_sectionMenu->addItem(qv::localizedString(QStringLiteral("Open Section")), OpenSectionAction);
    open->setTarget(this);
    open->setTag(1);
    m_sectionMenu->addSeparatorItem();
    m_sectionListMenu = new qv::Menu(qv::localizedString(QStringLiteral("Assign to Section")), m_sectionMenu.get());
    m_sectionListMenu->setObjectName(QStringLiteral("sectionListMenu"));
    m_sectionListMenu->setDelegate(this);
    m_sectionMenu->addSubmenu(m_sectionListMenu);

    addActionHandler(OpenSectionAction, [this](QObject*) {
        if (RDFResource* shown = section())
            openItem(*shown);
    });
    addActionHandler(AssignSectionAction, [this](QObject* sender) { assignSection(representedResource(sender)); });
}

PlotPointController::~PlotPointController() = default;

QString PlotPointController::untitledTitle() const
{
    return qv::localizedString(QStringLiteral("Untitled Plot Point"));
}

RDFResource* PlotPointController::section() const
{
    const qv::RefPtr<RDFItem> value = item() ? item()->valueForProperty(QVSectionProperty) : nullptr;
    return dynamic_cast<RDFResource*>(value.get());
}

void PlotPointController::assignSection(RDFResource* section)
{
    if (!item())
        return;
    const qv::RefPtr<RDFItem> old = item()->valueForProperty(QVSectionProperty);
    if (old.get() != section)
        item()->replaceValue(old.get(), QVSectionProperty, section);
}

qv::Menu* PlotPointController::menuNamed(const QString& name) const
{
    if (name == u"sectionMenu")
        return m_sectionMenu.get();
    if (name == u"sectionListMenu")
        return m_sectionListMenu;
    return nullptr;
}

void PlotPointController::menuNeedsUpdate(qv::Menu& menu)
{
    if (&menu == m_sectionListMenu) {
        updateSectionListMenu();
    } else if (&menu == m_sectionMenu.get()) {
        // Open Section carries the assigned section, so it is enabled only with one.
        if (qv::MenuItem* open = menu.itemWithTag(1))
            open->setRepresentedObject(section() ? qv::Value(qv::Ref<RDFResource>(*section())) : qv::Value());
    }
}

void PlotPointController::updateSectionListMenu()
{
    // The menu's own items with other actions stay after the sections.
    for (qsizetype index = m_sectionListMenu->indexOfItemWithAction(AssignSectionAction); index >= 0; index = m_sectionListMenu->indexOfItemWithAction(AssignSectionAction))
        m_sectionListMenu->removeItemAtIndex(index);
    RDFResource* current = section();
    const auto insertFirst = [this](const QString& title, const qv::Value& section, bool checked) {
        auto* item = new qv::MenuItem(title, AssignSectionAction, {}, m_sectionListMenu);
        item->setTarget(this);
        item->setRepresentedObject(section);
        item->setState(checked ? qv::ControlState::On : qv::ControlState::Off);
        m_sectionListMenu->insertItem(item, 0);
    };
    const QList<qv::Ref<RDFResource>> all = sections();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!(*it)->title().isEmpty())
            insertFirst((*it)->title(), qv::Value(*it), it->ptr() == current);
    }
    insertFirst(qv::localizedString(QStringLiteral("Unassigned")), qv::Value(), !current);
}

bool PlotPointController::validateMenuItem(qv::MenuItem& item)
{
    if (item.action() == OpenSectionAction)
        return !item.representedObject().isNull();
    if (item.action() == AssignSectionAction)
        return true;
    return StorySheetController::validateMenuItem(item);
}

bool PlotPointController::qvTextViewDoRightMouseDown(QXRolloverTextView& view, QMouseEvent* event)
{
    const qint64 index = view.characterIndexForInsertionAtPoint(view.viewPointFromViewport(event->position()));
    for (qv::RefPtr<QVXMLNode> node = nodeContainingLocation(index); node; node = node->parentNode()) {
        if (dynamic_cast<QVResourceObjectElement*>(node.get())) {
            m_sectionMenu->popUpContextMenu(view.viewport(), event->position().toPoint());
            return true;
        }
    }
    return StorySheetController::qvTextViewDoRightMouseDown(view, event);
}
