// The folder view's menus and the ways it adds items: the add menu (the "+" button and a right click on
// empty space), the card menu (a right click on a card and the action button), and the adding actions
// they send, each ending in one undoable insertion after the selection.

#include "QuorvelApp/editors/folderview/QXFolderController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/templates/TemplateItems.h"

#include "QVAppKit/editors/cardlist/QXCardListItemView.h"
#include "QVRDF/RDFConstants.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/menu/MenuTable.h"

#include <QGuiApplication>
#include <QToolButton>

namespace {

using qv::MenuTableEntry;

// The menu of the table, its items sent to the folder view whichever view has the focus.
qv::Menu* makeMenu(QWidget* parent, QXFolderController& target, const QList<MenuTableEntry>& entries)
{
    qv::Menu* menu = qv::makeMenu(QString(), entries, parent);
    for (QAction* action : menu->actions()) {
        if (auto* item = dynamic_cast<qv::MenuItem*>(action))
            item->setTarget(&target);
    }
    return menu;
}

} // namespace

void QXFolderController::registerAddingActions()
{
    const auto addOfType = [this](const QString& type) {
        return [this, type](QObject*) { addItemOfType(type); };
    };
    addActionHandler(QStringLiteral("addNotebookEntry"), addOfType(QVNoteClass));
    addActionHandler(QStringLiteral("addCharacter"), addOfType(QVCharacterClass));
    addActionHandler(QStringLiteral("addPlotPoint"), addOfType(QVPlotPointClass));
    addActionHandler(QStringLiteral("addSetting"), addOfType(QVSettingClass));
    addActionHandler(QStringLiteral("addOutlineItemOfSameType"), [this](QObject*) { addOutlineItemOfSameType(); });
    addActionHandler(QStringLiteral("addTextFile"), [this](QObject*) { addFromTemplateChooser(1); });
    addActionHandler(QStringLiteral("addStorySheet"), [this](QObject*) { addFromTemplateChooser(2); });
    addActionHandler(QStringLiteral("openOutlineItem"), [this](QObject*) { openOutlineItem(); });
}

qv::Menu* QXFolderController::addMenu()
{
    if (!m_addMenu) {
        m_addMenu = makeMenu(m_view, *this,
            { MenuTableEntry::item("New Text File…", "addTextFile"), MenuTableEntry::item("New Story Sheet…", "addStorySheet"), MenuTableEntry::item("New Folder", "addFolder"),
                MenuTableEntry::separator(), MenuTableEntry::item("New Text", "addNotebookEntry"), MenuTableEntry::item("New Character", "addCharacter"),
                MenuTableEntry::item("New Setting", "addSetting"), MenuTableEntry::item("New Plot Point", "addPlotPoint") });
        m_addMenu->setObjectName(QStringLiteral("folderAddMenu"));
    }
    return m_addMenu;
}

qv::Menu* QXFolderController::cardMenu()
{
    if (!m_cardMenu) {
        m_cardMenu = makeMenu(m_view, *this,
            { MenuTableEntry::item("Open", "openOutlineItem"), MenuTableEntry::item("Rename", "editOutlineItem"), MenuTableEntry::item("Duplicate", "duplicateOutlineItem"),
                MenuTableEntry::item("Move to Trash", "deleteOutlineItem"), MenuTableEntry::separator(), MenuTableEntry::item("Reveal in Project View", "revealInProjectPane") });
        m_cardMenu->setObjectName(QStringLiteral("folderCardMenu"));
    }
    return m_cardMenu;
}

QMenu* QXFolderController::menuForEvent(QXCardList&, QContextMenuEvent&)
{
    // The card list has selected the card under the click, or cleared the selection on empty space.
    return selectedResources().isEmpty() ? addMenu() : cardMenu();
}

void QXFolderController::addButtonClicked(QToolButton& button)
{
    // With Alt held the button adds an item of the selected item's kind at once.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier)
        return addOutlineItemOfSameType();
    addMenu()->popup(button.mapToGlobal(QPoint(0, 0)) - QPoint(0, addMenu()->sizeHint().height()));
}

void QXFolderController::addItemOfType(const QString& type)
{
    if (m_document && container())
        addOutlineItemForResource(ProjectItemTypes::of(*m_document.get()).undoableResourceWithType(type));
}

void QXFolderController::addOutlineItemOfSameType()
{
    const RDFResourceList selected = selectedResources();
    if (selected.isEmpty())
        return addItem();
    const RDFResource& last = *selected.last();
    addItemOfType(ProjectItemTypes::resourceIsStyledTextObject(&last) ? QVNoteClass : last.resourceType());
}

void QXFolderController::addFromTemplateChooser(int mode)
{
    if (!m_document || !m_view)
        return;
    TemplateItems::chooseTemplate(*m_view->window(), mode, [self = qv::WeakPtr<QXFolderController>(this), mode](const TemplateRecord& chosen) {
        QXFolderController* folder = self.get();
        if (!folder || !folder->m_document)
            return;
        if (mode == 1 && chosen.type == QVNoteClass) {
            if (const qv::RefPtr<RDFResource> text = TemplateItems::makeTextItem(*folder->m_document.get(), QUrl::fromLocalFile(chosen.path), chosen.title, QUrl(), chosen.showOutline.value_or(false)))
                folder->addOutlineItemForResource(*text);
        } else if (mode == 2 && TemplateItems::isStorySheetType(chosen.type)) {
            folder->addItemOfType(chosen.type);
        }
    });
}

void QXFolderController::openOutlineItem()
{
    const RDFResourceList selected = selectedResources();
    if (!selected.isEmpty())
        if (QXCardListItemView* card = m_cardList->viewForResource(*selected.last()))
            didDoubleClickView(*m_cardList, *card);
}
