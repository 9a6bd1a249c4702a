#include "plugins/CharacterController.h"

#include "QVAppKit/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/project/plugins/QVPlugin.h"
#include "QVAppKit/sheets/QVResourceObjectElement.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFQuorvelObject.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace {

const QString AddPointAction = QStringLiteral("addCharacterPoint");
const QString DeletePointAction = QStringLiteral("deleteCharacterPoint");
const QString MoveUpAction = QStringLiteral("moveCharacterPointUp");
const QString MoveDownAction = QStringLiteral("moveCharacterPointDown");
const QString OpenSectionAction = QStringLiteral("openSection");
const QString AssignSectionAction = QStringLiteral("assignSection");

} // namespace

CharacterController::CharacterController()
    : m_pointsMenu(std::make_unique<qv::Menu>())
    , m_sectionMenu(std::make_unique<qv::Menu>())
{
    m_pointsMenu->setObjectName(QStringLiteral("pointsMenu"));
    m_pointsMenu->setDelegate(this);
    const auto add = [this](qv::Menu& menu, const char* title, const QString& action) {
        qv::MenuItem* item = menu.addItem(qv::localizedString(QString::fromUtf8(title)), action);
        item->setTarget(this);
        return item;
    };
    add(*m_pointsMenu, "Add Point", AddPointAction);
    add(*m_pointsMenu, "Delete Point", DeletePointAction);
    m_pointsMenu->addSeparatorItem();
    add(*m_pointsMenu, "Move Up", MoveUpAction);
    add(*m_pointsMenu, "Move Down", MoveDownAction);

    m_sectionMenu->setObjectName(QStringLiteral("sectionMenu"));
    m_sectionMenu->setDelegate(this);
    add(*m_sectionMenu, "Open Section", OpenSectionAction)->setTag(1);
    m_sectionMenu->addSeparatorItem();
    m_sectionListMenu = new qv::Menu(qv::localizedString(QStringLiteral("Assign to Section")), m_sectionMenu.get());
    m_sectionListMenu->setObjectName(QStringLiteral("sectionListMenu"));
    m_sectionListMenu->setDelegate(this);
    m_sectionMenu->addSubmenu(m_sectionListMenu);

    addActionHandler(AddPointAction, [this](QObject* sender) { (void)addCharacterPoint(representedResource(sender)); });
    addActionHandler(DeletePointAction, [this](QObject* sender) {
        // Points are notes: anything else the item may carry is left alone.
        RDFResource* point = representedResource(sender);
        if (point && point->hasResourceType(QVCharacterPointClass))
            deleteCharacterPoint(*point);
    });
    const auto move = [this](QObject* sender, int direction) {
        RDFResource* point = representedResource(sender);
        if (!point || characterPoints().isEmpty()) {
            QApplication::beep();
            return;
        }
        (void)moveCharacterPoint(*point, direction);
    };
    addActionHandler(MoveUpAction, [move](QObject* sender) { move(sender, -1); });
    addActionHandler(MoveDownAction, [move](QObject* sender) { move(sender, 1); });
    addActionHandler(OpenSectionAction, [this](QObject* sender) {
        if (RDFResource* section = representedResource(sender))
            openItem(*section);
    });
    addActionHandler(AssignSectionAction, [this](QObject* sender) {
        if (m_currentMenuResource2)
            assignSection(*m_currentMenuResource2, representedResource(sender));
    });
}

CharacterController::~CharacterController() = default;

QString CharacterController::untitledTitle() const
{
    return qv::localizedString(QStringLiteral("Character"));
}

QList<qv::Ref<RDFResource>> CharacterController::characterPoints() const
{
    QList<qv::Ref<RDFResource>> points;
    if (!item())
        return points;
    for (const qv::Ref<RDFItem>& value : item()->valuesForProperty(QVCharacterPointProperty)) {
        if (auto* point = dynamic_cast<RDFResource*>(value.ptr()))
            points.append(*point);
    }
    return points;
}

void CharacterController::setCharacterPoints(const QList<qv::Ref<RDFResource>>& points)
{
    // The model keeps a property's values in the order they were added: the list is written anew.
    for (const qv::Ref<RDFResource>& point : characterPoints())
        item()->removeValue(point, QVCharacterPointProperty);
    for (const qv::Ref<RDFResource>& point : points)
        item()->addValue(point, QVCharacterPointProperty);
}

qv::RefPtr<RDFResource> CharacterController::addCharacterPoint(const RDFResource* after)
{
    if (!item() || !model())
        return nullptr;
    qv::Ref<RDFResource> point = model()->createResource(QString(), QVCharacterPointClass);
    QList<qv::Ref<RDFResource>> points = characterPoints();
    const auto found = std::find_if(points.begin(), points.end(), [&](const qv::Ref<RDFResource>& each) { return each.ptr() == after; });
    if (found == points.end()) {
        item()->addValue(point, QVCharacterPointProperty);
    } else {
        points.insert(found - points.begin() + 1, point);
        setCharacterPoints(points);
    }
    return qv::RefPtr<RDFResource>(point.ptr());
}

void CharacterController::deleteCharacterPoint(RDFResource& point)
{
    if (QVPlugin* owner = plugin())
        owner->deleteResource(point);
}

bool CharacterController::canMoveCharacterPoint(const RDFResource& point, int direction) const
{
    const QList<qv::Ref<RDFResource>> points = characterPoints();
    const auto found = std::find_if(points.begin(), points.end(), [&](const qv::Ref<RDFResource>& each) { return each.ptr() == &point; });
    if (found == points.end())
        return false;
    const qsizetype target = (found - points.begin()) + (direction < 0 ? -1 : 1);
    return target >= 0 && target < points.size();
}

bool CharacterController::moveCharacterPoint(const RDFResource& point, int direction)
{
    if (!canMoveCharacterPoint(point, direction))
        return false;
    const QList<qv::Ref<RDFResource>> points = characterPoints();
    qsizetype index = 0;
    while (points[index].ptr() != &point)
        ++index;
    exchangeCharacterPoints(index, index + (direction < 0 ? -1 : 1));
    return true;
}

void CharacterController::exchangeCharacterPoints(qsizetype first, qsizetype second)
{
    QList<qv::Ref<RDFResource>> points = characterPoints();
    if (first < 0 || second < 0 || first >= points.size() || second >= points.size())
        return;
    points.swapItemsAt(first, second);
    setCharacterPoints(points);
}

void CharacterController::assignSection(RDFResource& point, RDFResource* section)
{
    const qv::RefPtr<RDFItem> old = point.valueForProperty(QVSectionProperty);
    point.replaceValue(old.get(), QVSectionProperty, section);
}

qv::RefPtr<RDFResource> CharacterController::findResource(const QString& uri) const
{
    return model() && !uri.isEmpty() ? model()->findResource(uri) : nullptr;
}

qv::Menu* CharacterController::menuNamed(const QString& name) const
{
    if (name == u"pointsMenu")
        return m_pointsMenu.get();
    if (name == u"sectionMenu")
        return m_sectionMenu.get();
    if (name == u"sectionListMenu")
        return m_sectionListMenu;
    return nullptr;
}

void CharacterController::menuNeedsUpdate(qv::Menu& menu)
{
    const qv::Value current = currentMenuResource() ? qv::Value(qv::Ref<RDFResource>(*currentMenuResource())) : qv::Value();
    if (&menu == m_pointsMenu.get()) {
        for (qv::MenuItem* item : menu.items())
            item->setRepresentedObject(current);
    } else if (&menu == m_sectionListMenu) {
        updateSectionListMenu();
    } else if (&menu == m_sectionMenu.get()) {
        if (qv::MenuItem* open = menu.itemWithTag(1))
            open->setRepresentedObject(current);
    }
}

void CharacterController::updateSectionListMenu()
{
    // The menu's own items with other actions stay after the sections.
    for (qsizetype index = m_sectionListMenu->indexOfItemWithAction(AssignSectionAction); index >= 0; index = m_sectionListMenu->indexOfItemWithAction(AssignSectionAction))
        m_sectionListMenu->removeItemAtIndex(index);
    RDFResource* current = currentMenuResource();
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

bool CharacterController::validateMenuItem(qv::MenuItem& item)
{
    const QString& action = item.action();
    if (action == OpenSectionAction || action == DeletePointAction)
        return !item.representedObject().isNull();
    if (action == AssignSectionAction || action == AddPointAction)
        return true;
    if (action == MoveUpAction || action == MoveDownAction) {
        const RDFResource* point = item.representedObject().object<RDFResource>();
        return point && canMoveCharacterPoint(*point, action == MoveUpAction ? -1 : 1);
    }
    return StorySheetController::validateMenuItem(item);
}

qv::Value CharacterController::invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments)
{
    if (name != u"popUpContextMenu" || arguments.isEmpty())
        return {};
    setCurrentMenuResource(arguments.size() > 1 ? findResource(arguments.at(1).toString()) : nullptr);
    m_currentMenuResource2 = arguments.size() > 2 ? findResource(arguments.at(2).toString()) : nullptr;
    qv::Menu* menu = arguments.at(0).kind() == qv::Value::Kind::String ? menuNamed(arguments.at(0).toString()) : nullptr;
    if (menu)
        popUpMenuAtLastClick(*menu);
    return {};
}

bool CharacterController::qvTextViewDoRightMouseDown(QXRolloverTextView& view, QMouseEvent* event)
{
    const qint64 index = view.characterIndexForInsertionAtPoint(view.viewPointFromViewport(event->position()));
    for (qv::RefPtr<QVXMLNode> node = nodeContainingLocation(index); node; node = node->parentNode()) {
        if (auto* field = dynamic_cast<QVResourceObjectElement*>(node.get())) {
            setCurrentMenuResource(findResource(field->getAttribute(QStringLiteral("section"))));
            m_currentMenuResource2 = findResource(field->getAttribute(QStringLiteral("point")));
            m_sectionMenu->popUpContextMenu(view.viewport(), event->position().toPoint());
            return true;
        }
    }
    return StorySheetController::qvTextViewDoRightMouseDown(view, event);
}
