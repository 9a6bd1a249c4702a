// New items on a container storyboard: the add submenu of the board's context menu, Ctrl+Return and
// Ctrl+/ on the board, the type of the next item and its place.

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"
#include "QuorvelApp/editors/templates/TemplateItems.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QKeyEvent>

namespace {

// The add submenu's item in the board's context menu.
constexpr qint64 AddMenuTag = 100;

// insertNewItem fills this in only when it is null, so a text that arrives with false keeps it.
const QString IncludeInProjectWordCountKey = QStringLiteral("includeInProjectWordCount");

} // namespace

// The title must already be localized, as only the pattern is translated here. The placeholder
// lets each language choose the word order; in English, "Folder" becomes "New Folder" with the
// prefix and stays "Folder" without it.
QString QXStoryboardController::newItemTitle(const QString& title, bool prefixWithAdd)
{
    return prefixWithAdd ? qv::localizedString(QStringLiteral("New %@")).replace(QStringLiteral("%@"), title) : title;
}

// Needs the board's context menu to exist and does nothing without it. It puts the submenu in
// place and binds the action names that the menu items carry to the methods that do the work.
void QXStoryboardController::addStoryboardMenuItems()
{
    qv::Menu* context = menu();
    if (!context)
        return;
    m_addMenu = new qv::Menu(qv::localizedString(QStringLiteral("Add")), context);
    m_addMenu->setTag(AddMenuTag);
    // Both insertions below go in front of this action, which gives the submenu, a separator, then
    // the old items. In an empty menu it is null, and Qt then appends instead.
    QAction* first = context->actions().isEmpty() ? nullptr : context->actions().first();
    context->insertMenu(first, m_addMenu);
    context->insertSeparator(first);
    // Built anew each time it opens: the selection decides what it offers.
    QObject::connect(m_addMenu, &QMenu::aboutToShow, m_addMenu, [this] { updateAddMenu(); });
    updateAddMenu();

    // These names must match the ones given to items in fillAddMenu and tested in
    // validateMenuItem. The calls are virtual, so a subclass that overrides addOutlineItem changes
    // what the menu and the key do together.
    addActionHandler(QStringLiteral("addOutlineItem"), [this](QObject*) { addOutlineItem(); });
    addActionHandler(QStringLiteral("addOutlineGroup"), [this](QObject*) { addOutlineGroup(); });
    addActionHandler(QStringLiteral("addTextFileFromTemplateChooser"), [this](QObject*) { addFromTemplateChooser(1); });
    addActionHandler(QStringLiteral("addStorySheet"), [this](QObject*) { addFromTemplateChooser(2); });
}

// The menu is emptied first, since fillAddMenu only appends and would otherwise double the items
// at each opening. Items that come with a target of their own keep it; the others are sent to this
// controller.
void QXStoryboardController::updateAddMenu()
{
    if (!m_addMenu)
        return;
    m_addMenu->removeAllItems();
    fillAddMenu(*m_addMenu, false);
    for (qv::MenuItem* item : m_addMenu->items())
        if (!item->target())
            item->setTarget(this);
}

void QXStoryboardController::fillAddMenu(qv::Menu& addMenu, bool prefixWithAdd)
{
    RDFResource* container = representedResourceContainer();
    if (!container) {
        // The action name matters as well as the disabling below: validateMenuItem answers false
        // for "notEnabled", so validation does not turn the item on again.
        qv::MenuItem* none = addMenu.addItem(qv::localizedString(QStringLiteral("Outline not available")), QStringLiteral("notEnabled"));
        none->setEnabled(false);
        return;
    }
    // Texts and sheets from templates, as in the sidebar's add menu.
    for (qv::MenuItem* item : TemplateItems::chooserMenuItems(prefixWithAdd, &addMenu))
        addMenu.addItem(item);
    // The keys the board answers (performKeyEquivalent), shown beside the items and in the status bar.
    addMenu.addItem(qv::localizedString(prefixWithAdd ? QStringLiteral("New Folder") : QStringLiteral("Folder")), QStringLiteral("addOutlineGroup"))
        ->setKeyEquivalent(QStringLiteral("/"), qv::EventModifierFlag::Command);
    QString title;
    // Fills both the type and the title. If either is empty, the separator is left out too, so the
    // menu does not end in a bare line.
    const QString type = typeToAddForSelection(&title);
    if (!type.isEmpty() && !title.isEmpty()) {
        addMenu.addSeparatorItem();
        addMenu.addItem(newItemTitle(title, prefixWithAdd), QStringLiteral("addOutlineItem"))->setKeyEquivalent(QStringLiteral("\n"), qv::EventModifierFlag::Command);
    }
}

// The title is optional: addOutlineItem passes null because it needs only the type. Without a
// document the answer is a plain text, so callers still get a usable type and title.
QString QXStoryboardController::typeToAddForSelection(QString* title) const
{
    QuorvelDocument* document = this->document();
    if (!document) {
        if (title)
            *title = qv::localizedString(QStringLiteral("Text File"));
        return QVNoteClass;
    }
    return ProjectItemTypes::of(*document).typeToAddInContainer(representedResourceContainer(), title);
}

// Returns true once a key is recognised, even if nothing could be added, for instance in a
// read-only document; the key is then not handled a second time elsewhere. The mask drops the
// keypad flag, which lets Ctrl with the keypad's Enter work like Ctrl+Return.
bool QXStoryboardController::performKeyEquivalent(const QKeyEvent& event)
{
    // Ctrl alone: Shift, Alt or Meta with it leaves the key to the board.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers != Qt::ControlModifier)
        return false;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        addOutlineItem();
        return true;
    }
    if (event.key() == Qt::Key_Slash) {
        addOutlineGroup();
        return true;
    }
    return false;
}

void QXStoryboardController::addOutlineItem()
{
    const QString type = typeToAddForSelection(nullptr);
    if (!type.isEmpty())
        addItemOfType(type);
}

void QXStoryboardController::addOutlineGroup()
{
    addItemOfType(RDFSeqClass);
}

// Takes the type of the last selected card. With no selection it falls back to the container's
// default type, and to a text when the container has none.
void QXStoryboardController::addOutlineItemOfSameType()
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    if (const RDFResource* selected = lastSelectedResource())
        return addItemOfType(selected->resourceType());
    const QString type = ProjectItemTypes::of(*document).defaultItemTypeForContainer(representedResourceContainer());
    addItemOfType(type.isEmpty() ? QVNoteClass : type);
}

// The checks come before the item is made, although insertNewItem repeats them, because otherwise
// a refused insertion would leave behind an item that belongs to no container.
void QXStoryboardController::addItemOfType(const QString& type)
{
    QuorvelDocument* document = this->document();
    RDFResource* container = representedResourceContainer();
    if (!document || !container || document->isReadOnly())
        return;
    insertNewItem(ProjectItemTypes::of(*document).undoableResourceWithType(type));
}

// The common end of adding by type and from a text template: it finds the index, places the card,
// inserts the item and opens it for editing. The item must already be made but not yet be in the
// container.
void QXStoryboardController::insertNewItem(RDFResource& made)
{
    QuorvelDocument* document = this->document();
    RDFResource* container = representedResourceContainer();
    if (!document || !container || document->isReadOnly())
        return;
    qv::RefPtr<RDFResource> selected(lastSelectedResource());
    // Starts at the end and moves only if the selected item is directly in this container. With
    // five items and the third selected (index 2) the new one gets index 3; with no selection it
    // gets 5.
    qint64 index = container->itemCount();
    if (selected) {
        if (const qint64 at = container->indexOfItem(*selected); at != qv::NotFound)
            index = at + 1;
    }
    // A new text counts towards the project's words, as one added in the sidebar does.
    if (made.hasResourceType(QVNoteClass) && made.valueForKey(IncludeInProjectWordCountKey).isNull())
        made.setValueForKey(true, IncludeInProjectWordCountKey);
    // Stored before the insertion, so the frame is already there when the board first shows the
    // card.
    placeNewStack(made, selected.get());
    if (!ProjectItemEdits::of(*document).makeParentInsertTrashableChild(*container, made, index))
        return;
    selectAndEditResource(made);
}

// Mode 1 offers texts and mode 2 story sheets. The add menu's handlers pass these numbers, and the
// answer below is checked against the same mode.
void QXStoryboardController::addFromTemplateChooser(int mode)
{
    QuorvelDocument* document = this->document();
    if (!document || document->isReadOnly() || !representedResourceContainer() || !stackView())
        return;
    TemplateItems::chooseTemplate(*stackView()->window(), mode, [self = qv::WeakPtr<QXStoryboardController>(this), mode](const TemplateRecord& chosen) {
        // The chooser may answer after the storyboard has gone, so it is held weakly and its
        // document is fetched afresh. Whether the document can be changed is tested again by the
        // methods called below.
        QXStoryboardController* storyboard = self.get();
        QuorvelDocument* document = storyboard ? storyboard->document() : nullptr;
        if (!document)
            return;
        if (mode == 1 && chosen.type == QVNoteClass) {
            // A text is built from the template's file and title, and a template that does not say
            // whether to show an outline counts as false. For a story sheet only the type is used,
            // so it goes through addItemOfType like any other new item.
            if (qv::RefPtr<RDFResource> text = TemplateItems::makeTextItem(*document, QUrl::fromLocalFile(chosen.path), chosen.title, QUrl(), chosen.showOutline.value_or(false)))
                storyboard->insertNewItem(*text);
        } else if (mode == 2 && TemplateItems::isStorySheetType(chosen.type)) {
            storyboard->addItemOfType(chosen.type);
        }
    });
}

// Applies to the free-form style only; in other styles no frame is stored. The new card goes
// NewItemOffset right and down from the reference card's corner, or from the board's origin when
// nothing is selected, so it does not cover the reference exactly.
void QXStoryboardController::placeNewStack(const RDFResource& made, const RDFResource* reference)
{
    if (!stackView() || stackView()->stackViewStyle() != QVStackView::FreeFormStyle)
        return;
    const QPointF origin = reference ? storedFrameForStack(*reference).topLeft() : QPointF();
    // Only the origin is chosen: a size of 0 by 0 (not the invalid default, which no frame string
    // reads back) lets the board size the card itself.
    storeFrameForStack(QRectF(origin + QPointF(NewItemOffset, NewItemOffset), QSizeF(0, 0)), made);
}

// The reload must come first, because the new item's card has to be on the board before it can be
// selected. The focus is set before editing starts, so that it is not taken from the title being
// edited.
void QXStoryboardController::selectAndEditResource(RDFResource& resource)
{
    if (!stackView())
        return;
    stackView()->reloadData();
    stackView()->setFocus(Qt::OtherFocusReason);
    selectAndEditObject(resource);
}

// Decides whether an item is enabled and, for "toggleFreeStyle", also sets its check mark. Adding
// needs a writable document and a container, the same conditions addItemOfType tests. Actions not
// named here are left to the base class.
bool QXStoryboardController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (action == QLatin1String("addOutlineItem") || action == QLatin1String("addOutlineGroup") || action == QLatin1String("addTextFileFromTemplateChooser")
        || action == QLatin1String("addStorySheet")) {
        QuorvelDocument* document = this->document();
        return document && !document->isReadOnly() && representedResourceContainer();
    }
    if (action == QLatin1String("toggleFreeStyle")) {
        item.setState(isFreeStyle() ? qv::ControlState::On : qv::ControlState::Off);
        return stackView() != nullptr;
    }
    if (action == QLatin1String("notEnabled"))
        return false;
    if (action == QLatin1String("revealInProjectPane"))
        return lastSelectedResource() != nullptr;
    if (action == QLatin1String("printDocument"))
        return true;
    return QVStackViewController::validateMenuItem(item);
}
