// The outline editor's commands: colour labels and writing statuses of the selected items, the list of
// statuses and its sheet, the display toggles and row background, the outline menu (the action button's
// and, below the add submenu, the context menu's) and the validation of their items.

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/outline/QXOutlineTableCellView.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineFormatInspector.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineRowDelegate.h"
#include "QuorvelApp/editors/outlineeditor/QXStatusListController.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVWP/styles/QVWPColorExtensions.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/Color.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/popover/Popover.h"

namespace {

// The tag picks the label colour or the row background mode. A sender that is not a menu item, or
// a null one, fails the cast and gives 0, which means no label for setColor and mode 0 for the row
// background.
qint64 tagOf(QObject* sender)
{
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    return item ? item->tag() : 0;
}

} // namespace

// Binds the action names that the menu items carry to this controller's methods. The strings must
// match those in makeOutlineMenu and validateMenuItem letter for letter, since the name is the
// only link between an item and its handler.
void QXOutlineController::registerOutlineActions()
{
    addAction(QStringLiteral("setColor"), [this](QObject* sender) { setColorTag(tagOf(sender)); });
    // The status travels as the item's represented object and not as its tag, because the list is
    // the user's own text. The None item has no represented object set, so choosing it passes on
    // an unset value.
    addAction(QStringLiteral("setStatus"), [this](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        setStatus(item ? item->representedObject() : qv::Value());
    });
    addAction(QStringLiteral("editStatusList"), [this](QObject*) { editStatusList(); });
    addAction(QStringLiteral("toggleShowSummary"), [this](QObject*) { toggleShowSummary(); });
    addAction(QStringLiteral("toggleShowColor"), [this](QObject*) { toggleShowColor(); });
    addAction(QStringLiteral("toggleShowWordCount"), [this](QObject*) { toggleShowWordCount(); });
    addAction(QStringLiteral("toggleShowRating"), [this](QObject*) { toggleShowRating(); });
    addAction(QStringLiteral("toggleShowStatus"), [this](QObject*) { toggleShowStatus(); });
    addAction(QStringLiteral("rowBackgroundColorAction"), [this](QObject* sender) {
        outlineView()->setFocus();
        // The mode is unsigned, so a negative tag is raised to 0 before the cast; -1 would
        // otherwise turn into 18446744073709551615.
        setBackgroundMode(quint64(std::max<qint64>(0, tagOf(sender))));
    });
    addAction(QStringLiteral("revealInProjectView"), [this](QObject*) {
        const RDFResourceList objects = objectsForAction();
        // With several items selected, just the first one is revealed.
        if (QXHistoryViewController* pane = delegate(); pane && !objects.isEmpty())
            pane->revealObjectInProjectPane(qv::Value(objects.first()));
    });
    addAction(QStringLiteral("moveToEndOfDocument"), [this](QObject*) { moveToEndOfDocument(); });
    addAction(QStringLiteral("printDocument"), [this](QObject*) { printDocument(); });
}

// Colour labels ------------------------------------------------------------------------------------------

QString QXOutlineController::labelTitle(qint64 tag)
{
    // The position in this array is the tag, so the order must stay: tag 4 gives Green. The range
    // test runs before the array is read, and a tag such as -1 or 8 gives an empty string.
    static const char* const names[] = { "None", "Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray" };
    return tag >= 0 && tag <= 7 ? qv::localizedString(QString::fromLatin1(names[tag])) : QString();
}

// The stored label may be a colour object or a string that QColor can parse. Any other kind, or
// text QColor does not know, leaves the colour invalid and counts as tag 0, no label.
qint64 QXOutlineController::labelTagOf(const RDFResource& resource)
{
    const qv::Value value = resource.valueForKey(QStringLiteral("color"));
    QColor color;
    if (const auto* stored = dynamic_cast<const qv::Color*>(value.objectPointer()))
        color = stored->toQColor();
    else if (value.kind() == qv::Value::Kind::String)
        color = QColor(value.toString());
    // The stored value is a colour, not a tag, so the tag is looked up in the theme that is
    // current at the time of the call.
    return color.isValid() ? QXThemeRegistry::currentTheme().tagForThemeColor(color) : 0;
}

// The reverse of labelTagOf. Tag 0 never reaches the theme and gives a null value, which is what
// clears a label; a tag for which the theme has no valid colour ends the same way.
qv::Value QXOutlineController::labelColorValue(qint64 tag)
{
    const QColor color = tag == 0 ? QColor() : QXThemeRegistry::currentTheme().themeColorForTag(tag);
    return color.isValid() ? qv::Value(qv::Color::colorWithQColor(color)) : qv::Value();
}

void QXOutlineController::setColorTag(qint64 tag)
{
    if (isReadOnly())
        return;
    // Worked out once before the loop, so all the items get the same colour value.
    const qv::Value value = labelColorValue(tag);
    for (const auto& object : objectsForAction())
        makeObjectSetColor(*object, value);
}

// The one place where a label is written, through ProjectItemEdits. It does not test for read-only
// itself: setColorTag and the overload for a plain object do so before they call it.
void QXOutlineController::makeObjectSetColor(RDFResource& resource, const qv::Value& color)
{
    if (QuorvelDocument* document = this->document())
        ProjectItemEdits::of(*document).makeObjectSetColor(resource, color);
}

void QXOutlineController::selectPaletteColor(int row, const QRect& rect)
{
    RDFResource* item = itemAtRow(row);
    if (!item)
        return;
    // The picker gets the item itself and not the row number, so a later change in the order of
    // the rows does not alter which item it stands for.
    qv::Ref<QXPaletteColorPicker> picker = QXPaletteColorPicker::create();
    picker->setDelegate(this);
    picker->setObject(qv::RefPtr<qv::Object>(item));
    // The member keeps the popover alive after this method returns. Assigning a new one destroys
    // the popover of an earlier call, so there is at most one at a time.
    m_colorPopover = std::make_unique<qv::Popover>();
    m_colorPopover->setBehavior(qv::PopoverBehavior::Transient);
    m_colorPopover->setContentViewController(picker);
    m_colorPopover->showRelativeToRect(rect, outlineView()->viewport(), qv::RectEdge::MaxY);
}

// Takes a bare object and a QColor. An object that is not an RDFResource is ignored, as is any
// call while the outline is read-only, and an invalid colour is turned into a null value, which
// removes the label.
void QXOutlineController::makeObjectSetColor(qv::Object* object, const QColor& color)
{
    if (auto* resource = dynamic_cast<RDFResource*>(object); resource && !isReadOnly())
        makeObjectSetColor(*resource, color.isValid() ? qv::Value(qv::Color::colorWithQColor(color)) : qv::Value());
}

// Gives the label items of the outline menu their coloured circles. Items that already have an
// icon are skipped, so the method can be called again on every validation without drawing the
// images anew.
void QXOutlineController::updateColorMenu()
{
    qv::MenuItem* colors = outlineMenu().itemWithTag(QXOutlineMenuTag::Color);
    qv::Menu* submenu = colors ? colors->submenu() : nullptr;
    if (!submenu)
        return;
    for (qv::MenuItem* item : submenu->items()) {
        // The circle shows the system colour for the tag, whereas the value stored on an item
        // comes from the theme through labelColorValue.
        const QColor system = QXOutlineTableCellView::systemColorForTag(item->tag());
        if (item->icon().isNull() && system.isValid())
            item->setIcon(QIcon(QPixmap::fromImage(QVWPExtensions::circleImageOfDiameter(qv::Color::colorWithQColor(system), 13))));
    }
}

// Statuses -----------------------------------------------------------------------------------------------

QStringList QXOutlineController::defaultStatusList()
{
    return { qv::localizedString(QStringLiteral("First Draft")), qv::localizedString(QStringLiteral("2nd Draft")), qv::localizedString(QStringLiteral("3rd Draft")),
        qv::localizedString(QStringLiteral("Final Draft")), qv::localizedString(QStringLiteral("Needs Revision")) };
}

QStringList QXOutlineController::statusList()
{
    QStringList list;
    // Entries that are not strings are passed over, so a damaged or foreign value in the defaults
    // does not become a blank status.
    for (const qv::Value& value : qv::UserDefaults::standardUserDefaults().arrayForKey(QVStatusListKey)) {
        if (value.kind() == qv::Value::Kind::String)
            list << value.toString();
    }
    return list;
}

// Rebuilds the names in the outline menu's Status submenu from the stored list. It has to run
// after every change of that list, because the menu keeps no link to the defaults.
void QXOutlineController::updateStatusMenu()
{
    qv::MenuItem* status = outlineMenu().itemWithTag(QXOutlineMenuTag::Status);
    qv::Menu* submenu = status ? status->submenu() : nullptr;
    if (!submenu)
        return;
    // Everything before the fixed tail goes; the tail stays once.
    while (submenu->numberOfItems() > 0 && submenu->itemAtIndex(0)->tag() != QXOutlineMenuTag::StatusTail)
        submenu->removeItemAtIndex(0);
    auto* none = new qv::MenuItem(qv::localizedString(QStringLiteral("None")), QStringLiteral("setStatus"), QString(), submenu);
    none->setTarget(this);
    submenu->insertItem(none, 0);
    // None sits at 0, so names start at 1. With two names they take 1 and 2, and the separator
    // goes in at 3, just above the tail.
    qsizetype index = 1;
    for (const QString& name : statusList()) {
        auto* item = new qv::MenuItem(name, QStringLiteral("setStatus"), QString(), submenu);
        // setStatus stores this value on the items, so it is the plain name as it stands in the
        // list.
        item->setRepresentedObject(name);
        item->setTarget(this);
        submenu->insertItem(item, index++);
    }
    // This separator lies before the tail, so the next rebuild removes it together with the names
    // and separators do not pile up.
    submenu->insertItem(qv::MenuItem::separatorItem(submenu), index);
}

void QXOutlineController::setStatus(const qv::Value& status)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    // A status set while its column is hidden would not be seen, so the column is switched on
    // first. The test is needed because the call is a toggle and would hide a column already
    // shown.
    if (!m_shouldShowStatus)
        toggleShowStatus();
    for (const auto& object : objectsForAction())
        ProjectItemEdits::of(*document).undoableSetValue(status, QStringLiteral("status"), *object);
}

void QXOutlineController::editStatusList()
{
    QWidget* window = outlineView()->window();
    auto* sheet = new QXStatusListController(window);
    sheet->setStatusStrings(statusList());
    // The handler runs later, when the controller may be gone. The weak pointer is tested before
    // anything of the controller is touched; the sheet is captured separately so that it can be
    // cleaned up either way.
    qv::beginSheet(window, sheet, [this, self = qv::WeakPtr<QXOutlineController>(this), sheet](int code) {
        if (code == qv::ModalResponseOK && self.get()) {
            qv::ValueArray list;
            for (const QString& name : sheet->statusStrings())
                list.append(name);
            // The list must be stored before the menu is updated, since updateStatusMenu reads the
            // names back from the defaults.
            qv::UserDefaults::standardUserDefaults().setObject(list, QVStatusListKey);
            updateStatusMenu();
        }
        // Runs for OK and for cancel alike. Deletion waits for the event loop, so the sheet
        // outlives this handler, which has just read its strings.
        sheet->deleteLater();
    });
}

// Display ------------------------------------------------------------------------------------------------

void QXOutlineController::toggleShowSummary()
{
    setShouldShowSummary(!m_shouldShowSummary);
}

void QXOutlineController::toggleShowColor()
{
    setShouldShowColor(!m_shouldShowColor);
}

void QXOutlineController::toggleShowWordCount()
{
    // An open row editor is closed before the columns change. The same order holds for the rating
    // and status toggles below.
    m_rowDelegate->endEditing(true);
    setShouldShowWordCount(!m_shouldShowWordCount);
    // The member is read again after the setter, so the default records the new state and not the
    // one before the toggle.
    qv::UserDefaults::standardUserDefaults().setBool(m_shouldShowWordCount, QXOutlineControllerShowWordCountKey);
}

void QXOutlineController::toggleShowRating()
{
    m_rowDelegate->endEditing(true);
    setShouldShowRating(!m_shouldShowRating);
    qv::UserDefaults::standardUserDefaults().setBool(m_shouldShowRating, QXOutlineControllerShowRatingKey);
}

void QXOutlineController::toggleShowStatus()
{
    m_rowDelegate->endEditing(true);
    setShouldShowStatus(!m_shouldShowStatus);
    qv::UserDefaults::standardUserDefaults().setBool(m_shouldShowStatus, QXOutlineControllerShowStatusKey);
}

// Menus --------------------------------------------------------------------------------------------------

qv::Menu* QXOutlineController::makeOutlineMenu(QWidget* parent)
{
    // Each call builds a separate menu, used for both the outline menu and the context menu. The
    // Status submenu holds only its tail at this point; the callers put the names in front of it.
    auto* menu = new qv::Menu(QString(), parent);
    // The title is passed as a lookup key and localized here. Setting the target sends the action
    // name to this controller.
    const auto add = [this](qv::Menu& into, const QString& title, const QString& action, qint64 tag = 0) {
        qv::MenuItem* item = into.addItem(qv::localizedString(title), action);
        item->setTag(tag);
        item->setTarget(this);
        return item;
    };
    auto* colors = new qv::Menu(qv::localizedString(QStringLiteral("Label")), menu);
    for (qint64 tag = 0; tag <= 7; ++tag)
        add(*colors, labelTitle(tag), QStringLiteral("setColor"), tag);
    qv::MenuItem* colorItem = menu->addItem(qv::localizedString(QStringLiteral("Label")));
    colorItem->setTag(QXOutlineMenuTag::Color);
    colorItem->setSubmenu(colors);
    auto* statuses = new qv::Menu(qv::localizedString(QStringLiteral("Status")), menu);
    // The tag marks where the fixed part of the submenu begins: updateStatusMenu removes items
    // from the top until it meets it.
    add(*statuses, QStringLiteral("Edit Status List…"), QStringLiteral("editStatusList"), QXOutlineMenuTag::StatusTail);
    qv::MenuItem* statusItem = menu->addItem(qv::localizedString(QStringLiteral("Status")));
    statusItem->setTag(QXOutlineMenuTag::Status);
    statusItem->setSubmenu(statuses);
    menu->addSeparatorItem();
    // The Hide titles are only starting texts; validateMenuItem replaces them according to the
    // current state.
    add(*menu, QStringLiteral("Hide Summaries"), QStringLiteral("toggleShowSummary"));
    add(*menu, QStringLiteral("Hide Item Colors"), QStringLiteral("toggleShowColor"));
    add(*menu, QStringLiteral("Word Count"), QStringLiteral("toggleShowWordCount"));
    add(*menu, QStringLiteral("Rating"), QStringLiteral("toggleShowRating"));
    add(*menu, QStringLiteral("Status"), QStringLiteral("toggleShowStatus"));
    menu->addSeparatorItem();
    // The tags 0 and 1 are the background modes themselves: the action passes them to
    // setBackgroundMode, and validation compares them with m_backgroundMode to set the check mark.
    add(*menu, QStringLiteral("Plain Rows"), QStringLiteral("rowBackgroundColorAction"), 0);
    add(*menu, QStringLiteral("Alternating Rows"), QStringLiteral("rowBackgroundColorAction"), 1);
    menu->addSeparatorItem();
    add(*menu, QStringLiteral("Reveal in Project View"), QStringLiteral("revealInProjectView"));
    return menu;
}

qv::Menu& QXOutlineController::outlineMenu()
{
    if (!m_outlineMenu) {
        m_outlineMenu = makeOutlineMenu(view());
        m_outlineMenu->setObjectName(QStringLiteral("QXOutlineControllerMenu"));
        // Both updates call outlineMenu() again to find their submenus. That works because
        // m_outlineMenu is already set; run before the assignment, they would recurse without end.
        updateStatusMenu();
        updateColorMenu();
    }
    return *m_outlineMenu;
}

qv::Menu* QXOutlineController::makeContextMenu(QWidget* parent)
{
    // The add submenu of the clicked or selected item over the outline menu.
    qv::Menu* menu = makeOutlineMenu(parent);
    // The menu deletes itself when closed, so a caller needs a new one for each opening and must
    // not keep the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    qv::Menu* add = addMenuForSelection(menu);
    add->setTitle(qv::localizedString(QStringLiteral("Add")));
    auto* addItem = new qv::MenuItem(qv::localizedString(QStringLiteral("Add")), QString(), QString(), menu);
    addItem->setSubmenu(add);
    // Add goes to 0 and the separator to 1, which moves the outline menu's own items down to start
    // at 2.
    menu->insertItem(addItem, 0);
    menu->insertItem(qv::MenuItem::separatorItem(menu), 1);
    // The context menu's own Status submenu, built like the outline menu's.
    if (qv::MenuItem* status = menu->itemWithTag(QXOutlineMenuTag::Status); status && status->submenu()) {
        qv::Menu* submenu = status->submenu();
        qsizetype index = 0;
        for (const QString& name : QStringList { qv::localizedString(QStringLiteral("None")) } + statusList()) {
            auto* item = new qv::MenuItem(name, QStringLiteral("setStatus"), QString(), submenu);
            // Only the first entry, None, goes without a represented object. The test is on the
            // position and not on the text, so a user's status that happens to be called None
            // still stores its name.
            if (index > 0)
                item->setRepresentedObject(name);
            item->setTarget(this);
            submenu->insertItem(item, index++);
        }
    }
    return menu;
}

// Returns whether the item is enabled and, on the way, brings its check mark or title up to date.
// Actions not handled here go to the base class.
bool QXOutlineController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    const bool hasObjects = !objectsForAction().isEmpty();
    if (action == QStringLiteral("rowBackgroundColorAction")) {
        item.setState(item.tag() == qint64(m_backgroundMode) ? qv::ControlState::On : qv::ControlState::Off);
        return true;
    }
    if (action == QStringLiteral("setColor")) {
        updateColorMenu();
        return hasObjects;
    }
    if (action == QStringLiteral("revealInProjectView") || action == QStringLiteral("setStatus"))
        return hasObjects;
    if (action == QStringLiteral("toggleShowSummary")) {
        // The title names what a click will do, so it says Hide while the summaries are shown.
        item.setTitle(qv::localizedString(m_shouldShowSummary ? QStringLiteral("Hide Summaries") : QStringLiteral("Show Summaries")));
        return true;
    }
    if (action == QStringLiteral("toggleShowColor")) {
        item.setTitle(qv::localizedString(m_shouldShowColor ? QStringLiteral("Hide Item Colors") : QStringLiteral("Show Item Colors")));
        return true;
    }
    // The column toggles keep their titles and show their state as a check mark. They stay enabled
    // without a selection, since they act on the whole outline.
    const QList<std::pair<QString, bool>> columns { { QStringLiteral("toggleShowWordCount"), m_shouldShowWordCount },
        { QStringLiteral("toggleShowRating"), m_shouldShowRating }, { QStringLiteral("toggleShowStatus"), m_shouldShowStatus } };
    for (const auto& [name, shown] : columns) {
        if (action == name) {
            item.setState(shown ? qv::ControlState::On : qv::ControlState::Off);
            return true;
        }
    }
    if (action == QStringLiteral("editStatusList") || action == QStringLiteral("printDocument"))
        return true;
    // The same condition that moveToEndOfDocument tests, so the item is disabled when there is no
    // selected object to open.
    if (action == QStringLiteral("moveToEndOfDocument"))
        return !selectedObject().isNull();
    return QXRDFOutlineController::validateMenuItem(item);
}
