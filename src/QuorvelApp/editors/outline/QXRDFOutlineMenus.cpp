// The interface half of an outline over the story model: its actions, add menus, the book question, key
// equivalents, validation, the expanded rows kept in the workspace and the reaction to theme changes.

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"
#include "QuorvelApp/editors/templates/TemplateItems.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/SavePanel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>

// The user default that skips the book question.
static const QString suppressCreateBookMessageKey = QStringLiteral("QXSuppressProjectCreateBookMessage");

// Binds each action name to the code it runs. The menu rows built in addMenuItemsForResource and
// the tests in validateMenuItem refer to actions by these same strings, so a name changed here has
// to change there as well.
void QXRDFOutlineController::registerActions()
{
    // A sender that is not a user interface item counts as tag 0, the same tag that the menu row
    // for the first outline level carries.
    const auto tagOf = [](QObject* sender) -> qint64 {
        auto* item = dynamic_cast<qv::UserInterfaceItem*>(sender);
        return item ? item->tag() : 0;
    };
    addAction(QStringLiteral("addOutlineItem"), [this](QObject*) { addOutlineItem(); });
    addAction(QStringLiteral("addProjectItem"), [this](QObject*) { addOutlineItem(); });
    addAction(QStringLiteral("addOutlineGroup"), [this](QObject*) { addOutlineGroup(); });
    addAction(QStringLiteral("addOutlineItemOfSameType"), [this](QObject*) { addOutlineItemOfSameType(); });
    addAction(QStringLiteral("addStyledTextItem"), [this, tagOf](QObject* sender) { addStyledTextItem(tagOf(sender)); });
    addAction(QStringLiteral("addFolder"), [this](QObject*) { addFolder(); });
    addAction(QStringLiteral("addProjectCategory"), [this](QObject*) { addProjectCategory(); });
    addAction(QStringLiteral("addNotebookEntry"), [this](QObject*) { addProjectItemOfType(QVNoteClass); });
    addAction(QStringLiteral("addCharacter"), [this](QObject*) { addProjectItemOfType(QVCharacterClass); });
    addAction(QStringLiteral("addPlotPoint"), [this](QObject*) { addProjectItemOfType(QVPlotPointClass); });
    addAction(QStringLiteral("addSetting"), [this](QObject*) { addProjectItemOfType(QVSettingClass); });
    addAction(QStringLiteral("addSectionSheet"), [this](QObject*) { addProjectItemOfType(QVSectionSheetClass); });
    addAction(QStringLiteral("addSceneSheet"), [this](QObject*) { addProjectItemOfType(QVSceneSheetClass); });
    // The template comes from the menu row's represented object; any other kind of sender passes
    // an empty string on.
    addAction(QStringLiteral("addTextFileFromTemplate"), [this](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        addTextFileFromTemplate(item ? item->representedObject().toString() : QString());
    });
    addAction(QStringLiteral("addTextFile"), [this](QObject*) {
        if (!isReadOnly())
            addOutlineItemOfType(QVNoteClass);
    });
    // The add menus' "New Text File..." and "New Story Sheet...": the template chooser.
    addAction(QStringLiteral("addTextFileFromTemplateChooser"), [this](QObject*) {
        if (!isReadOnly())
            showAddMenuSheet(1);
    });
    addAction(QStringLiteral("addStorySheet"), [this](QObject*) {
        if (!isReadOnly())
            showAddMenuSheet(2);
    });
    addAction(QStringLiteral("addDigitalEdition"), [this](QObject* sender) { addDigitalEdition(sender); });
    // Goes straight to the book chooser, without the question that addDigitalEdition may ask
    // first.
    addAction(QStringLiteral("addDigitalEditionNoWarning"), [this](QObject*) { showAddMenuSheet(3); });
    addAction(QStringLiteral("duplicateOutlineItem"), [this](QObject*) { duplicateOutlineItem(); });
    addAction(QStringLiteral("deleteOutlineItem"), [this](QObject*) { deleteOutlineItem(); });
    addAction(QStringLiteral("renameOutlineItem"), [this](QObject*) { renameOutlineItem(); });
    // Does nothing when run: the name exists for the placeholder row of an outline that takes no
    // items, which validateMenuItem keeps disabled.
    addAction(QStringLiteral("notEnabled"), [](QObject*) {});
}

// Returns without a chooser when there is no outline view, since the sheet needs that view's
// window. The choice arrives later through the callback, which holds the controller weakly because
// it may be gone by then.
void QXRDFOutlineController::showAddMenuSheet(int mode)
{
    if (!outlineView())
        return;
    // The chooser of text-file (1), story-sheet (2) or book (3) templates; the chosen one is added.
    TemplateItems::chooseTemplate(*m_outlineView->window(), mode, [self = qv::WeakPtr<QXRDFOutlineController>(this), mode](const TemplateRecord& chosen) {
        if (self)
            self->addItemFromTemplate(mode, chosen);
    });
}

// Adds the chosen template only if its type fits the mode the chooser was opened with; a mismatch,
// such as mode 1 with a book template, adds nothing. Modes 1 and 3 pass on the template's file and
// title, while mode 2 uses just its type.
void QXRDFOutlineController::addItemFromTemplate(int mode, const TemplateRecord& chosen)
{
    if (mode == 1 && chosen.type == QVNoteClass)
        addProjectItemFromTemplate(QUrl::fromLocalFile(chosen.path), chosen.title, QUrl(), chosen.showOutline.value_or(false));
    else if (mode == 2 && TemplateItems::isStorySheetType(chosen.type))
        addProjectItemOfType(chosen.type);
    else if (mode == 3 && chosen.type == QVBookClass)
        addBookFromTemplate(QUrl::fromLocalFile(chosen.path), chosen.title);
}

// Asks before opening the book chooser, unless the user default says to skip the question. The
// sheet answers through a callback, so this method returns before anything is chosen.
void QXRDFOutlineController::addDigitalEdition(QObject* sender)
{
    if (qv::UserDefaults::standardUserDefaults().boolForKey(suppressCreateBookMessageKey)) {
        showAddMenuSheet(3);
        return;
    }
    if (!outlineView())
        return;
    auto alert = std::make_shared<qv::Alert>();
    alert->setAlertStyle(qv::AlertStyle::Informational);
    alert->setShowsHelp(true);
    alert->setHelpHandler([] { static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::helpPage(QStringLiteral("creating-print-books")))); });
    alert->setShowsSuppressionButton(true);
    // Has to be added before Cancel: the handler below takes the first button's return code as
    // consent.
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Create")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Cancel")));
    alert->setMessageText(qv::localizedString(QStringLiteral("Add a New Book to the Project?")));
    alert->setInformativeText(qv::localizedString(QStringLiteral("Book items let you build print-ready PDFs that are suitable for online distribution or printing with a professional printing service.")));
    alert->beginSheetModalForWindow(m_outlineView->window(), [self = qv::WeakPtr<QXRDFOutlineController>(this), alert](int code) {
        // The checkbox is stored whichever button closed the sheet, so ticking it and then
        // pressing Cancel still skips the question next time.
        if (alert->suppressionButton()->isChecked())
            qv::UserDefaults::standardUserDefaults().setBool(true, suppressCreateBookMessageKey);
        else
            qv::UserDefaults::standardUserDefaults().removeObject(suppressCreateBookMessageKey);
        if (self && code == qv::AlertFirstButtonReturn)
            self->showAddMenuSheet(3);
    });
    static_cast<void>(sender);
}

// Builds the rows for one of three cases: a single disabled row when the root takes no items,
// project items when the resource is neither a heading nor has its outline shown here, and
// otherwise the outline levels of the text the resource belongs to. The add button's menu and the
// plain add menu both come from here and differ only in prefixWithAdd.
QList<qv::MenuItem*> QXRDFOutlineController::addMenuItemsForResource(const RDFResource* resource, bool prefixWithAdd, QObject* parent) const
{
    using qv::localizedString;
    QList<qv::MenuItem*> items;
    const auto item = [&](const char* newTitle, const char* plainTitle, const QString& action, const QString& key) {
        auto* made = new qv::MenuItem(localizedString(QString::fromUtf8(prefixWithAdd ? newTitle : plainTitle)), action, key, parent);
        items.append(made);
        return made;
    };
    // For names known only at run time: the pattern is localized first and the name put in
    // afterwards, so a translation can place it where its grammar needs it. With the prefix,
    // "Scene" becomes "New Scene" in English; without it, the name stays as it is.
    const auto newForm = [&](const QString& title) { return prefixWithAdd ? localizedString(QStringLiteral("New %@")).replace(QStringLiteral("%@"), title) : title; };

    RDFResource* root = rootContainer();
    if (root && isLeaf(*root)) {
        const char* title = root->resourceType() == QVNoteClass ? "Outlining not enabled" : "Outline not available";
        items.append(new qv::MenuItem(localizedString(QString::fromUtf8(title)), QStringLiteral("notEnabled"), QString(), parent));
        return items;
    }
    if (!isHeading(resource) && !showsOutlineOf(resource)) {
        items += TemplateItems::chooserMenuItems(prefixWithAdd, parent);
        item("New Folder", "Folder", QStringLiteral("addOutlineGroup"), QStringLiteral("/"));
        QString title;
        // Answers the type and fills in the title through the pointer. Both must be non-empty, or
        // neither the separator nor the row is added.
        const QString type = typeToAddForSelectedResource(resource, &title);
        if (!type.isEmpty() && !title.isEmpty()) {
            items.append(qv::MenuItem::separatorItem(parent));
            items.append(new qv::MenuItem(newForm(title), QStringLiteral("addOutlineItem"), QStringLiteral("\n"), parent));
        }
        return items;
    }
    // An outline whose root is not itself a text file also holds project items, so the chooser
    // rows and a folder row come before the levels. The folder row has no key here because "/"
    // goes to level 1 below.
    if (!isTextFile(root)) {
        items += TemplateItems::chooserMenuItems(prefixWithAdd, parent);
        item("New Folder", "Folder", QStringLiteral("addFolder"), QString());
        items.append(qv::MenuItem::separatorItem(parent));
    }
    QuorvelDocument* document = this->document();
    // The resource's URL is reduced to that of its text to find the open text object. Without a
    // document, a resource or a text, the rows gathered so far are the whole menu.
    qv::RefPtr<QXStyledTextObject> text = document && resource ? document->textObjects().styledTextObjectForURL(ProjectTextObjects::baseURLForURL(resource->URL())) : nullptr;
    if (!text)
        return items;
    const qv::ValueArray outlineTemplate = text->outlineTemplate();
    // Offers at most eleven levels, 0 to 10, and stops at the first one without a name. The text's
    // own template names the levels it covers and the stylesheet those beyond it. With two named
    // template entries and a stylesheet that names level 2 but not 3, the rows carry tags 0, 1 and
    // 2. An unnamed template entry ends the list too, without asking the stylesheet.
    for (qint64 level = 0; level <= 10; ++level) {
        QString name;
        if (level < outlineTemplate.size()) {
            name = outlineTemplate[level].toDictionary().value(QStringLiteral("displayName")).toString();
        } else if (QVStylesheet* sheet = text->stylesheet()) {
            if (qv::RefPtr<QVStyle> style = sheet->styleForHeaderLevel(quint64(level)))
                name = style->displayName();
        }
        if (name.isEmpty())
            break;
        const QString key = level == 0 ? QStringLiteral("\n") : level == 1 ? QStringLiteral("/")
                                                                           : QString();
        auto* made = new qv::MenuItem(newForm(name), QStringLiteral("addStyledTextItem"), key, parent);
        // The tag is how the level reaches addStyledTextItem: registerActions reads it back from
        // the sender.
        made->setTag(level);
        items.append(made);
    }
    return items;
}

qv::Menu* QXRDFOutlineController::addMenuForSelection(QWidget* parent)
{
    auto* menu = new qv::Menu(qv::localizedString(QStringLiteral("Add Menu")), parent);
    for (qv::MenuItem* item : addMenuItemsForResource(targetOfAddAction(), false, menu))
        menu->addItem(item);
    return menu;
}

qv::Menu* QXRDFOutlineController::menuForAddButton(QWidget* parent)
{
    auto* menu = new qv::Menu(qv::localizedString(QStringLiteral("Add Menu")), parent);
    for (qv::MenuItem* item : addMenuItemsForResource(targetOfAddAction(), true, menu))
        menu->addItem(item);
    return menu;
}

// Actions not named here count as enabled, so a further condition, such as the read-only test of
// addTextFile, has to be checked when the action runs.
bool QXRDFOutlineController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (action == QStringLiteral("renameOutlineItem") || action == QStringLiteral("deleteOutlineItem") || action == QStringLiteral("openItemInNewWindow"))
        return !objectsForAction().isEmpty();
    if (action == QStringLiteral("duplicateOutlineItem"))
        return canDuplicateResources(objectsForAction());
    if (action == QStringLiteral("notEnabled"))
        return false;
    return true;
}

bool QXRDFOutlineController::performKeyEquivalent(const QKeyEvent& event)
{
    // Other modifier bits are masked out before the exact comparison. Enter on the keypad carries
    // Qt's keypad modifier and still matches with Control held, while Control+Shift+Return does
    // not.
    const Qt::KeyboardModifiers chord = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord != Qt::ControlModifier)
        return false;
    if (event.key() == Qt::Key_Slash) {
        addOutlineGroup();
        return true;
    }
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        addOutlineItem();
        return true;
    }
    return false;
}

// Stores expanded rows by their position among the visible rows, counted from the top. If A is
// expanded with two children and B after it is expanded too, the list is 0 and 3. An expanded item
// inside a collapsed one is not visited and so not stored. Without a view the list is written
// empty.
void QXRDFOutlineController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    qv::ValueArray rows;
    if (m_outlineView) {
        int row = 0;
        for (QModelIndex index = m_outlineView->model()->index(0, 0); index.isValid(); index = m_outlineView->indexBelow(index), ++row) {
            if (m_outlineView->isExpanded(index))
                rows.append(qint64(row));
        }
    }
    workspace.insert(QStringLiteral("expandedItems"), rows);
}

// Reverses encodeWorkspace and depends on its ascending order. For a saved 0 and 3 over two
// collapsed rows, expanding row 0 reveals its two children and moves the second item to row 3,
// where the next step finds it. Rows that are already expanded are not collapsed.
void QXRDFOutlineController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    if (!outlineView())
        return;
    // Ascending rows, expanded top-down, name the rows they named when saved.
    for (const qv::Value& stored : workspace.value(QStringLiteral("expandedItems")).toArray()) {
        const qint64 row = stored.toInteger();
        // The row count is read again on each pass because every expansion can raise it. Rows out
        // of range, as when the project now has fewer items, are skipped and the rest still tried.
        if (row < 0 || row >= numberOfRows())
            continue;
        if (RDFResource* item = itemAtRow(int(row)))
            m_outlineView->expandObject(item);
    }
}

// Reacts only to the two text file images and to a change of all keys; other theme changes leave
// the outline alone. The repaint is put off rather than done inside the notification.
void QXRDFOutlineController::themeDidChange(const qv::Notification& notification)
{
    const QString key = notification.userInfo.value(QXThemeChangedKeyKey).toString();
    if (key != QXThemeTextFileImageNameKey && key != QXThemeTextFileWithOutlineImageNameKey && key != QXThemeAllKeysChangedKey)
        return;
    performLater([](QXRDFOutlineController& controller) { controller.reloadData(); });
}

// Only schedules a repaint of the visible rows; the items, the selection and the expanded rows are
// not touched. The update goes to the viewport because that is the widget a Qt item view paints
// its rows on.
void QXRDFOutlineController::reloadData()
{
    if (m_outlineView)
        m_outlineView->viewport()->update();
}
