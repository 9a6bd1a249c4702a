/*
 * Builds the points menu and turns its actions into edits of the character's point list. A page
 * script's call or a click on a section field first records one or two current resources;
 * menuNeedsUpdate puts the first on the points menu's items, and the handlers and the validation
 * read it back from there. Adding, moving and assigning run inside performModelEdit, while
 * deleting goes through the plug-in. The point list is read anew for each operation, so no index
 * outlives the call that found it.
 */
#include "plugins/CharacterController.h"

#include "plugins/CharacterPointOrder.h"
#include "plugins/SheetMenus.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVAppKit/editors/sheets/QVResourceObjectElement.h"
#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"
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

} // namespace

CharacterController::CharacterController()
    : m_pointsMenu(std::make_unique<qv::Menu>())
{
    m_pointsMenu->setObjectName(QStringLiteral("pointsMenu"));
    m_pointsMenu->setDelegate(this);
    SheetMenus::addItem(*m_pointsMenu, "Add Point", AddPointAction, *this);
    SheetMenus::addItem(*m_pointsMenu, "Delete Point", DeletePointAction, *this);
    m_pointsMenu->addSeparatorItem();
    SheetMenus::addItem(*m_pointsMenu, "Move Up", MoveUpAction, *this);
    SheetMenus::addItem(*m_pointsMenu, "Move Down", MoveDownAction, *this);
    addSectionMenus();

    // An item that carries no point passes null, which addCharacterPoint takes as "at the end".
    addActionHandler(AddPointAction, [this](QObject* sender) { (void)addCharacterPoint(SheetMenus::representedResource(sender)); });
    addActionHandler(DeletePointAction, [this](QObject* sender) {
        // Points are notes: anything else the item may carry is left alone.
        RDFResource* point = SheetMenus::representedResource(sender);
        if (point && point->hasResourceType(QVCharacterPointClass))
            deleteCharacterPoint(*point);
    });
    // The beep is for a missing point or an empty list. A move refused at either end of the list
    // is silent, because the result is dropped.
    const auto move = [this](QObject* sender, int direction) {
        RDFResource* point = SheetMenus::representedResource(sender);
        if (!point || characterPoints().isEmpty()) {
            QApplication::beep();
            return;
        }
        (void)moveCharacterPoint(*point, direction);
    };
    addActionHandler(MoveUpAction, [move](QObject* sender) { move(sender, -1); });
    addActionHandler(MoveDownAction, [move](QObject* sender) { move(sender, 1); });
}

CharacterController::~CharacterController() = default;

QString CharacterController::untitledTitle() const
{
    return qv::localizedString(QStringLiteral("Character"));
}

qv::RefPtr<RDFResource> CharacterController::itemForIdentifier(const QString& identifier)
{
    qv::RefPtr<RDFResource> character = StorySheetController::itemForIdentifier(identifier);
    // The page lists the points as the model holds them: in their stored order.
    if (character)
        CharacterPointOrder::arrange(*character);
    return character;
}

// The list is a copy: callers insert and swap in it freely, and the model changes only when it is
// handed to setPoints.
QList<qv::Ref<RDFResource>> CharacterController::characterPoints() const
{
    return item() ? CharacterPointOrder::pointsOf(*item()) : QList<qv::Ref<RDFResource>>();
}

qv::RefPtr<RDFResource> CharacterController::addCharacterPoint(const RDFResource* after)
{
    if (!item() || !model())
        return nullptr;
    qv::RefPtr<RDFResource> added;
    // The new point leaves the edit through `added`, so this relies on the lambda having run by
    // the time performModelEdit returns.
    performModelEdit(qv::localizedString(QStringLiteral("Add Point")), [&](QVSheetModelEdit& edit) {
        qv::Ref<RDFResource> point = model()->createResource(QString(), QVCharacterPointClass);
        edit.noteMade(point.ptr());
        QList<qv::Ref<RDFResource>> points = characterPoints();
        const auto found = std::find_if(points.begin(), points.end(), [&](const qv::Ref<RDFResource>& each) { return each.ptr() == after; });
        // With points A, B, C and `after` = B, found - begin is 1 and the new point goes in at 2;
        // setPoints then numbers it 2 and C 3. A null or foreign `after` matches nothing and gives
        // the size, 3, so the point goes last.
        points.insert(found == points.end() ? points.size() : found - points.begin() + 1, point);
        CharacterPointOrder::setPoints(*item(), points, edit);
        added = qv::RefPtr<RDFResource>(point.ptr());
    });
    return added;
}

// Does nothing while the controller has no plug-in.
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
    // Only the sign of `direction` counts, and zero moves down. With three points, index 0 going
    // up gives -1 and index 2 going down gives 3, and both are refused.
    const qsizetype target = (found - points.begin()) + (direction < 0 ? -1 : 1);
    return target >= 0 && target < points.size();
}

bool CharacterController::moveCharacterPoint(const RDFResource& point, int direction)
{
    if (!canMoveCharacterPoint(point, direction))
        return false;
    const QList<qv::Ref<RDFResource>> points = characterPoints();
    qsizetype index = 0;
    // The loop needs no bound: canMoveCharacterPoint has just found this point in the same list.
    while (points[index].ptr() != &point)
        ++index;
    exchangeCharacterPoints(index, index + (direction < 0 ? -1 : 1));
    return true;
}

void CharacterController::exchangeCharacterPoints(qsizetype first, qsizetype second)
{
    QList<qv::Ref<RDFResource>> points = characterPoints();
    // This also covers a controller without an item: its list is empty, so every index is out of
    // range and the edit below never dereferences a null item.
    if (first < 0 || second < 0 || first >= points.size() || second >= points.size())
        return;
    // Swapping 0 and 1 in A, B, C gives B, A, C. setPoints compares that with the model's values,
    // rewrites them and renumbers B to 0 and A to 1; C is left alone if it already stores 2.
    points.swapItemsAt(first, second);
    performModelEdit(qv::localizedString(QStringLiteral("Move Point")), [&](QVSheetModelEdit& edit) { CharacterPointOrder::setPoints(*item(), points, edit); });
}

void CharacterController::assignSection(RDFResource& point, RDFResource* section)
{
    performModelEdit(qv::localizedString(QStringLiteral("Assign to Section")), [&](QVSheetModelEdit& edit) {
        // The point is named to the edit before its value changes; keep this order. Either side of
        // the replacement can be null: `old` when the point had no section, `section` when it is
        // to have none.
        edit.watch(&point);
        const qv::RefPtr<RDFItem> old = point.valueForProperty(QVSectionProperty);
        point.replaceValue(old.get(), QVSectionProperty, section);
    });
}

// A missing model or an empty URI gives null without a lookup, so callers can pass on whatever the
// page supplied.
qv::RefPtr<RDFResource> CharacterController::findResource(const QString& uri) const
{
    return model() && !uri.isEmpty() ? model()->findResource(uri) : nullptr;
}

qv::Menu* CharacterController::menuNamed(const QString& name) const
{
    if (name == u"pointsMenu")
        return m_pointsMenu.get();
    return StorySheetController::menuNamed(name);
}

void CharacterController::menuNeedsUpdate(qv::Menu& menu)
{
    // The point is put on the items when the menu updates, not when it is built, because one menu
    // serves every point on the page.
    if (&menu == m_pointsMenu.get())
        SheetMenus::setRepresentedObject(menu, SheetMenus::objectValue(currentMenuResource()));
}

void CharacterController::assignSectionFromMenu(RDFResource* section)
{
    // The second resource is the point to change. The first is the section that the field showed.
    if (m_currentMenuResource2)
        assignSection(*m_currentMenuResource2, section);
}

bool CharacterController::validateMenuItem(qv::MenuItem& item)
{
    const QString& action = item.action();
    // A represented object is enough to enable the item; the handler checks that it really is a
    // point before it deletes.
    if (action == DeletePointAction)
        return !item.representedObject().isNull();
    if (action == AddPointAction)
        return true;
    if (action == MoveUpAction || action == MoveDownAction) {
        const RDFResource* point = item.representedObject().object<RDFResource>();
        // The same test decides the move itself, so Move Up is off for the first point and Move
        // Down for the last.
        return point && canMoveCharacterPoint(*point, action == MoveUpAction ? -1 : 1);
    }
    return StorySheetController::validateMenuItem(item);
}

qv::Value CharacterController::invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments)
{
    if (name != u"popUpContextMenu" || arguments.isEmpty())
        return {};
    // Both resources are set before the menu pops up, since its update reads the first. An
    // argument left out clears its resource, so nothing is carried over from an earlier click: a
    // call with only a menu and an item leaves the second one null.
    setCurrentMenuResource(arguments.size() > 1 ? findResource(arguments.at(1).toString()) : nullptr);
    m_currentMenuResource2 = arguments.size() > 2 ? findResource(arguments.at(2).toString()) : nullptr;
    // A first argument that is not a string, or that names no menu, shows nothing, though the
    // current resources have been replaced by then.
    qv::Menu* menu = arguments.at(0).kind() == qv::Value::Kind::String ? menuNamed(arguments.at(0).toString()) : nullptr;
    if (menu)
        popUpMenuAtLastClick(*menu);
    return {};
}

void CharacterController::prepareSectionMenuForField(QVResourceObjectElement& field)
{
    // Both resources are replaced together, so the section shown and the point to be changed come
    // from the same field.
    setCurrentMenuResource(findResource(field.getAttribute(QStringLiteral("section"))));
    m_currentMenuResource2 = findResource(field.getAttribute(QStringLiteral("point")));
}
